// THelpViewer: the program's help, HTML pages kept in the program's resources and shown in a
// browser window: the contents, the keyword index and the topic of each form's help context.
#pragma once

#include <QWidget>

class QTextBrowser;

class THelpViewer : public QWidget {
    Q_OBJECT
  public:
    explicit THelpViewer(QWidget* parent = nullptr);

    static void ShowContents();
    static void ShowIndex();
    static void ShowContext(int context);
    // The one viewer of the program (made on first use).
    static THelpViewer* Instance();
    // The page address of a help context ("qrc:/help/topic-23.html"), empty for none.
    static QString ContextUrl(int context);

    QTextBrowser* Browser() const { return browser_; }
    void Open(const QString& url);

  private:
    QTextBrowser* browser_;
};
