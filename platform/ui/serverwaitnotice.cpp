// The notice of a wait on the database server.
#include "platform/ui/serverwaitnotice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QThread>

#include "platform/db/server/serverwait.h"

namespace {

QPointer<QLabel>& notice() {
    static QPointer<QLabel> label;
    return label;
}

bool& cursorSet() {
    static bool set = false;
    return set;
}

bool& repainting() {
    static bool on = false;
    return on;
}

// Repaints and the window system's own events only.
void repaint() {
    repainting() = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
    repainting() = false;
}

void show(const zelvar::db::ServerWait& wait) {
    if (!qApp || QThread::currentThread() != qApp->thread()) return;
    if (wait.over) {
        if (notice()) notice()->hide();
        if (cursorSet()) QGuiApplication::restoreOverrideCursor();
        cursorSet() = false;
        repaint();
        return;
    }
    if (!notice()) {
        notice() = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint |
                                           Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        notice()->setAttribute(Qt::WA_ShowWithoutActivating);
        notice()->setFrameStyle(QFrame::Box | QFrame::Plain);
        notice()->setMargin(12);
        notice()->setObjectName(QStringLiteral("serverWaitNotice"));
    }
    QLabel* n = notice();
    n->setText(ServerWaitText(wait));
    n->adjustSize();
    const QWidget* over = QApplication::activeWindow();
    const QRect area = over ? over->frameGeometry()
                            : (QGuiApplication::primaryScreen()
                                   ? QGuiApplication::primaryScreen()->availableGeometry()
                                   : QRect(0, 0, 800, 600));
    n->move(area.center() - n->rect().center());
    if (!n->isVisible()) n->show();
    if (!cursorSet()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    cursorSet() = true;
    repaint();
}

}  // namespace

QString ServerWaitText(const zelvar::db::ServerWait& wait) {
    using For = zelvar::db::ServerWait::For;
    const qint64 seconds = (wait.left.count() + 999) / 1000;
    if (wait.left.count() < 0) {
        QString text = ServerWaitText({wait.what, std::chrono::milliseconds(0), false});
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
    return {};
}

bool ServerWaitRepainting() { return repainting(); }

void InstallServerWaitNotice() { zelvar::db::SetServerWaitObserver(show); }
