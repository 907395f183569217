// The application object and the exception path of event handlers.
#include "platform/ui/application.h"

#include <QCursor>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTranslator>
#include <QWidget>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/postedcall.h"
#include "platform/ui/processmemory.h"
#include "platform/ui/serverwaitnotice.h"
#include "platform/ui/tform.h"

namespace {
Application::TCursor g_cursor = Application::crDefault;

// A box that ignores every key looks like it: a read-only line edit, wherever it is made, takes
// the window's background instead of the white of a box that can be typed in.
class ReadOnlyLook : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange)
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                QPalette p = edit->palette();
                p.setBrush(QPalette::Base,
                           QApplication::palette(edit).brush(edit->isReadOnly() ? QPalette::Window
                                                                                : QPalette::Base));
                edit->setPalette(p);
            }
        return false;
    }
};
}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    KeepFreedMemory();
    const QString family = ChooseUiFont();
    if (!family.isEmpty()) {
        QFont f = font();
        f.setFamily(family);
        setFont(f);
    }
    LoadToolkitTranslations();
    installEventFilter(new ReadOnlyLook(this));
    InstallServerWaitNotice();
}

bool Application::LoadToolkitTranslations() {
    // The toolkit's own dialogs (save file, print, page set-up, font, colour) speak the
    // program's language; the files come with the system's toolkit translations.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    bool any = false;
    for (const char* file : {"qtbase_zh_TW", "qt_zh_TW"}) {
        auto* t = new QTranslator(this);
        if (t->load(QString::fromLatin1(file), dir) && installTranslator(t)) {
            any = true;
            break;  // qt_zh_TW only gathers the modules' files, qtbase among them
        }
        delete t;
    }
    return any;
}

Application::~Application() {
    // Forms are owned by the application: those still open go with it, before Qt tears down.
    while (!TForm::Forms().isEmpty()) TForm::Forms().first()->Free();
}

Application* Application::Instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

void Application::SetTitle(const QString& title) {
    // Not the display name: the window system would append it to every window's caption
    // ("使用者登錄 — Merivo"), and the captions are the program's own texts.
    title_ = title;
}

void Application::SetHint(const QString& hint) {
    if (hint == hint_) return;
    hint_ = hint;
    if (OnHint) Guard(OnHint);
}

void Application::ShowException(const QString& message) {
    // Inside a wait on the server (something its repaint let run failed) a box's own loop would
    // run everything the wait holds back: the box comes once the wait is over.
    if (ServerWaitTold()) {
        PostCall(this, [this, message] { ShowException(message); });
        return;
    }
    MessageBox(message, title_.isEmpty() ? applicationName() : title_, MB_OK | MB_ICONERROR);
}

void Application::HandleException(std::exception_ptr error) {
    if (!error) return;
    // A failure inside the handler itself (a recorder that cannot write) must not loop.
    if (handling_ > 2) return;
    ++handling_;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const EDatabaseError& e) {
        if (OnDatabaseError) {
            try {
                OnDatabaseError(e);
            } catch (...) {
            }
        }
        if (!e.Told()) ShowException(e.Message());
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QStringLiteral("發生未知的錯誤"));
    }
    --handling_;
}

bool Application::Guard(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (...) {
        if (Application* app = Instance()) app->HandleException(std::current_exception());
        return false;
    }
}

std::function<void()> Application::Guarded(std::function<void()> fn) {
    return [fn = std::move(fn)] { Guard(fn); };
}

void Application::ProcessMessages() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::SetScreenCursor(TCursor cursor) {
    if (cursor == g_cursor) return;
    const bool had = g_cursor != crDefault;
    g_cursor = cursor;
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        return;
    }
    const QCursor c(cursor == crHourGlass ? Qt::WaitCursor : Qt::BusyCursor);
    if (had)
        QGuiApplication::changeOverrideCursor(c);
    else
        QGuiApplication::setOverrideCursor(c);
}

Application::TCursor Application::ScreenCursor() { return g_cursor; }

QString Application::ChooseUiFont() {
    const QStringList families = QFontDatabase::families();
    for (const char* wanted : {"Noto Sans CJK TC", "Noto Sans TC", "Noto Serif CJK TC",
                               "AR PL UMing TW", "WenQuanYi Zen Hei"})
        if (families.contains(QString::fromLatin1(wanted))) return QString::fromLatin1(wanted);
    for (const QString& f : families)
        if (QFontDatabase::writingSystems(f).contains(QFontDatabase::TraditionalChinese)) return f;
    return QString();
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return true;
    }
}
