// The notice of a wait on a silent server: it says how long the program may still wait while the
// windows are repainted, and no timer of the program runs meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/server/serverwait.h"
#include "platform/ui/serverwaitnotice.h"
#include "servertestdatabase.h"
#include "silentproxy.h"

namespace {

using namespace std::chrono_literals;

const QLabel* shownNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("serverWaitNotice") && w->isVisible())
            return qobject_cast<const QLabel*>(w);
    return nullptr;
}

// A window that notes, at each of its repaints, the notice shown then and whether the timer ran.
class Watched : public QWidget {
  public:
    bool* timerRan = nullptr;
    QStringList seen;
    bool timerRanBeforeAPaint = false;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), Qt::white);
        if (const QLabel* notice = shownNotice()) seen << notice->text();
        timerRanBeforeAPaint = timerRanBeforeAPaint || *timerRan;
    }
};

TEST(ServerWaitNotice, ASilentServersWaitShowsItsTimeLeftAndRepaintsWithoutRunningTimers) {
    REQUIRE_TEST_SERVER();
    zelvar::db::ServerTimeouts t;
    t.connect = 500ms;
    t.answer = 2000ms;
    t.reconnect = 500ms;
    zelvar::db::SetServerTimeouts(t);
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
    TDatabase::SetWorkFolder(tmp.path());
    TDatabase::SetBusyTimeout(100);
    ServerTestDatabase server;
    TDatabase::CreateServerDatabase(server.conninfo());
    SilentProxy proxy(server.conninfo(), 25s);
    AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", proxy.conninfo(server.conninfo())}});
    auto db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
    db->Open();
    db->Execute("CREATE TABLE T (A INTEGER)");

    bool timerRan = false;
    Watched window;
    window.timerRan = &timerRan;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] { timerRan = true; });
    timer.start();
    window.seen.clear();
    proxy.silence();
    window.update();
    try {
        db->Execute("INSERT INTO T VALUES (1)");
        ADD_FAILURE() << "written through a silent network";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeConnectionLost);
    }
    ASSERT_FALSE(window.seen.isEmpty());
    EXPECT_TRUE(window.seen.first().contains(QStringLiteral("正在等候資料庫伺服器回應")))
        << window.seen.first().toStdString();
    EXPECT_TRUE(window.seen.first().contains(QStringLiteral("最多再等 2 秒")) ||
                window.seen.first().contains(QStringLiteral("最多再等 1 秒")))
        << window.seen.first().toStdString();
    EXPECT_FALSE(window.timerRanBeforeAPaint);
    EXPECT_FALSE(timerRan);
    // The wait over, the notice goes and the program's timers run again.
    EXPECT_EQ(shownNotice(), nullptr);
    for (int i = 0; i < 100 && !timerRan; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_TRUE(timerRan);
    db.reset();
    TDatabase::ReleaseAll();
    zelvar::db::SetServerTimeouts({});
}

}  // namespace
