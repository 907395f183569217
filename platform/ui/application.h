// The application object: title, help file, hint, cursors, pending events, and the one exception
// path of every event handler.
//
// Exceptions must not cross Qt's event loop, so every handler runs inside Application::Guard (the
// layer wraps the handlers it connects; notify() is the net for the rest). What reaches the path:
//   EAbort          ends the action silently;
//   EDatabaseError  goes to OnDatabaseError first (the error recorder installs it), then its
//                   message is shown;
//   anything else   its message is shown; the program goes on.
#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

class EDatabaseError;

class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    ~Application() override;

    static Application* Instance();
    // Installs the toolkit's Traditional Chinese translations; false when they are not there.
    bool LoadToolkitTranslations();

    QString Title() const { return title_; }
    void SetTitle(const QString& title);
    QString HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& file) { helpFile_ = file; }

    // The current hint (menu item or tool button under the pointer); OnHint runs on each change.
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    std::function<void()> OnHint;

    // Runs before a database error's message is shown.
    std::function<void(const EDatabaseError& error)> OnDatabaseError;

    // The exception path; with no exception in flight it does nothing.
    void HandleException(std::exception_ptr error);
    // Shows the message of an error as the program's error box; inside a wait on the database
    // server, once the wait is over.
    void ShowException(const QString& message);

    // Runs fn through the exception path; false when it raised.
    static bool Guard(const std::function<void()>& fn);
    // fn wrapped for a signal connection.
    static std::function<void()> Guarded(std::function<void()> fn);

    // Lets pending events run (repaints, queued input) before long work goes on.
    static void ProcessMessages();

    // The screen cursor as a single setting, not a stack: the last assignment wins and
    // crDefault removes it.
    enum TCursor { crDefault, crHourGlass, crSQLWait };
    static void SetScreenCursor(TCursor cursor);
    static TCursor ScreenCursor();

    // The family used for the program's text: a Traditional Chinese font when one is installed.
    static QString ChooseUiFont();

    bool notify(QObject* receiver, QEvent* event) override;

  private:
    QString title_;
    QString helpFile_;
    QString hint_;
    int handling_ = 0;
};
