// The notice of a wait on the database server.
#include "platform/ui/serverwaitnotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>

#include "platform/db/server/serverwait.h"
#include "platform/ui/postedcall.h"

namespace {

// The single notice window with its label and stop button; a null QPointer makes show() build the
// window anew.
struct Notice {
    QPointer<QFrame> window;
    QLabel* text = nullptr;
    QPushButton* stop = nullptr;
};

Notice& notice() {
    static Notice n;
    return n;
}

// Whether an override cursor was pushed here, so over() restores it once and a repeated show()
// changes its shape instead of pushing a second one.
bool& cursorSet() {
    static bool set = false;
    return set;
}

// Set from the first show() of a wait until over(); ServerWaitTold reads it, and PostCall holds
// calls while it is set.
bool& told() {
    static bool t = false;
    return t;
}

// Repaints and the window system's own events only; while the server works on, the clicks of the
// notice too (every other window is blocked by it).
void repaint(bool withClicks) {
    // Socket notifiers and timers stay excluded in both cases, so no socket or timer handler runs
    // in the middle of a statement; posted events are still delivered, which is why PostCall holds
    // its calls.
    QEventLoop::ProcessEventsFlags flags =
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    if (!withClicks) flags |= QEventLoop::ExcludeUserInputEvents;
    QCoreApplication::processEvents(flags);
}

QFrame* makeWindow() {
    Notice& n = notice();
    // A frameless tool window kept on top that takes no focus, so the key focus stays with the
    // window below.
    n.window = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                       Qt::WindowDoesNotAcceptFocus);
    n.window->setAttribute(Qt::WA_ShowWithoutActivating);
    n.window->setFrameStyle(QFrame::Box | QFrame::Plain);
    n.window->setObjectName(QStringLiteral("serverWaitNotice"));
    auto* layout = new QHBoxLayout(n.window);
    layout->setContentsMargins(12, 12, 12, 12);
    n.text = new QLabel(n.window);
    n.text->setObjectName(QStringLiteral("serverWaitText"));
    layout->addWidget(n.text);
    // Only a click stops: a key typed for the window below (a scanner's Enter) never does.
    n.stop = new QPushButton(QStringLiteral("停止"), n.window);
    n.stop->setObjectName(QStringLiteral("serverWaitStop"));
    n.stop->setFocusPolicy(Qt::NoFocus);
    n.stop->setAutoDefault(false);
    n.stop->hide();
    layout->addWidget(n.stop);
    // The button disables itself at once so a second click asks nothing more; show() keeps it
    // disabled while the wait reports stopping.
    QObject::connect(n.stop, &QPushButton::clicked, [] {
        notice().stop->setEnabled(false);
        zelvar::db::StopServerWait();
    });
    return n.window;
}

// Hides the notice and drops its modality so the next wait starts non-modal, restores the cursor,
// repaints once without input, and only then clears told() and posts the held calls again.
void over() {
    Notice& n = notice();
    if (n.window) {
        n.window->hide();
        n.window->setWindowModality(Qt::NonModal);
        n.stop->hide();
    }
    if (cursorSet()) QGuiApplication::restoreOverrideCursor();
    cursorSet() = false;
    repaint(false);
    // What was held for the wait runs once the event loop is back.
    told() = false;
    PostHeldCalls();
}

void show(const zelvar::db::ServerWait& wait) {
    // Reports from another thread, or before the application object exists, show nothing.
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    if (wait.over) {
        over();
        return;
    }
    told() = true;
    QFrame* w = notice().window ? notice().window.data() : makeWindow();
    Notice& n = notice();
    n.text->setText(ServerWaitText(wait));
    // First report that the server is still working: the window is hidden and shown again
    // application-modal with the stop button; later reports find the button shown and skip this.
    if (wait.working && n.stop->isHidden()) {
        // Modal only now: a window's modality holds from its showing.
        w->hide();
        w->setWindowModality(Qt::ApplicationModal);
        n.stop->setEnabled(true);
        n.stop->show();
    }
    if (wait.stopping) n.stop->setEnabled(false);
    w->adjustSize();
    const QWidget* above = QApplication::activeWindow();
    // Centred over the active window unless that is the notice itself, else over the primary
    // screen's available area, else over an 800 by 600 area; placed only when not yet visible, so
    // later reports do not move it.
    const QRect area = above && above != w
                           ? above->frameGeometry()
                           : (QGuiApplication::primaryScreen()
                                  ? QGuiApplication::primaryScreen()->availableGeometry()
                                  : QRect(0, 0, 800, 600));
    if (!w->isVisible()) {
        w->move(area.center() - w->rect().center());
        w->show();
    }
    // The arrow beside the busy sign once the stop button may be clicked.
    const Qt::CursorShape shape = wait.working ? Qt::BusyCursor : Qt::WaitCursor;
    if (!cursorSet())
        QGuiApplication::setOverrideCursor(shape);
    else
        QGuiApplication::changeOverrideCursor(shape);
    cursorSet() = true;
    // User input is processed only while the stop button can be clicked: working and not yet
    // stopping.
    repaint(wait.working && !wait.stopping);
}

}  // namespace

QString ServerWaitText(const zelvar::db::ServerWait& wait) {
    using For = zelvar::db::ServerWait::For;
    // Whole units of 1000 counts, truncated: a count of 2999 gives 2.
    const qint64 waited = wait.waited.count() / 1000;
    if (wait.stopping) return QStringLiteral("正在停止剛才的動作…\n已經等了 %1 秒。").arg(waited);
    if (wait.working)
        return QStringLiteral(
                   "資料庫伺服器還在處理剛才的動作，已經等了 %1 秒。\n"
                   "要停止這個動作，請按「停止」。")
            .arg(waited);
    // Rounded up: a count of 1 or of 1000 gives 1 and 1001 gives 2, so 0 shows only when nothing
    // is left.
    const qint64 seconds = (wait.left.count() + 999) / 1000;
    // A bound already passed: the text is built as for zero left and cut at its first line break,
    // so only the line naming what is awaited shows, with no seconds.
    if (wait.left.count() < 0) {
        zelvar::db::ServerWait bounded = wait;
        bounded.left = std::chrono::milliseconds(0);
        const QString text = ServerWaitText(bounded);
        return text.left(text.indexOf(QLatin1Char('\n')));
    }
    switch (wait.what) {
        case For::Connect:
            return QStringLiteral("正在連線到資料庫伺服器…\n最多再等 %1 秒。").arg(seconds);
        case For::Answer:
            return QStringLiteral("正在等候資料庫伺服器回應…\n最多再等 %1 秒，之後視為連線中斷。")
                .arg(seconds);
        case For::Reconnect:
            return QStringLiteral("與資料庫伺服器的連線中斷，正在重新連線…\n最多再等 %1 秒。")
                .arg(seconds);
        case For::Outcome:
            return QStringLiteral(
                       "與資料庫伺服器的連線中斷，正在確認剛才的動作是否已經存入…\n"
                       "最多再等 %1 秒。")
                .arg(seconds);
    }
    // Reached only for a value outside the enumerators; the label is then empty.
    return {};
}

bool ServerWaitTold() { return told(); }

// From here on each wait report goes through show(), which keeps only those on the application's
// thread.
void InstallServerWaitNotice() { zelvar::db::SetServerWaitObserver(show); }
