// TmProgressWnd: shows a progress window centred on its owner around a long step and keeps the
// owner disabled meanwhile. One progress window exists at a time.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class TfrmProgress;

class TmProgressWnd : public QObject {
    Q_OBJECT
  public:
    explicit TmProgressWnd(QWidget* owner);
    ~TmProgressWnd() override;

    int Min() const { return min_; }
    void SetMin(int v) { min_ = v; }
    int Max() const { return max_; }
    void SetMax(int v) { max_ = v; }
    int Width() const { return width_; }
    void SetWidth(int v) { width_ = v; }
    QString Caption() const { return caption_; }
    // Open: only the window title changes (the stored caption stays for the next Show).
    void SetCaption(const QString& caption);

    // The proposed left and top; a handler may move them.
    std::function<void(int& left, int& top)> OnPositionWindow;

    void Show();
    // Ignored while closed.
    void SetPosition(int value);
    void Close();
    bool IsOpen() const { return open_; }
    // A window shown while cancellable offers "取消"; Cancelled tells whether it was pressed.
    void SetCancellable(bool v) { cancellable_ = v; }
    bool Cancelled() const;

    // The open progress window, or nullptr.
    static TfrmProgress* Window();

  private:
    QWidget* owner_;
    int min_ = 0;
    int max_ = 100;
    int width_ = 256;
    QString caption_ = QStringLiteral("Progress");
    bool open_ = false;
    bool cancellable_ = false;
};
