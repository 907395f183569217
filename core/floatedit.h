// TFloatEdit: a number edit with a range and a fixed number of decimals (print margins, paper
// sizes). Keys that would make the text no number of that form are refused as they are typed; on
// leaving, a text out of range goes back to the value the edit had on entry.
#pragma once

#include <QLineEdit>
#include <functional>

class TFloatEdit : public QLineEdit {
    Q_OBJECT
  public:
    static inline const QString kNoText = QStringLiteral("[No Text]");

    explicit TFloatEdit(QWidget* parent = nullptr);

    int Digits() const { return digits_; }
    void SetDigits(int digits);
    // The text as a number within Min..Max ("", "-" and the separator alone read as 0).
    double Value() const;
    // Out of range: Max or Min, after ErrorMessage unless it is "[No Text]".
    void SetValue(double value);
    double Min() const { return min_; }
    void SetMin(double v);
    double Max() const { return max_; }
    void SetMax(double v);
    QString ErrorMessage() const { return errorMessage_; }
    void SetErrorMessage(const QString& m) { errorMessage_ = m; }
    QChar DecimalSeparator() const { return separator_; }

    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    std::function<void(QChar& key)> OnKeyPress;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void setBound(double& bound, double v, double other, bool lower, const QString& crossed);
    QString withoutSelection() const;
    QString typedIn(QChar c) const;
    bool parse(const QString& text, double& value) const;
    QString format(double value) const;
    void showError() const;
    // Whether the character c, put in place of the selection, is refused.
    bool refused(QChar c) const;

    int digits_ = 1;
    double min_ = 0;
    double max_ = 99999999.9;
    QString errorMessage_ = kNoText;
    QChar separator_;
    double entryValue_ = 0;
};
