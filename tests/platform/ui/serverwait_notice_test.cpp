// The notice of a wait on the database server: it says how long the program may still wait while
// the windows are repainted, and nothing else runs meanwhile (no timer; what the program posted
// and an error's box wait until the statement is over); once the server says it still works on a
// statement past the answer's bound, it tells the seconds waited, and its stop button, the only
// thing the clerk can click then, cancels the statement on the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/query.h"
#include "platform/db/server/serverwait.h"
#include "platform/ui/postedcall.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "platform/ui/serverwaitnotice.h"
#include "servertestdatabase.h"
#include "silentproxy.h"

namespace {

using namespace std::chrono_literals;

const QLabel* shownNotice() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("serverWaitNotice") && w->isVisible())
            return w->findChild<const QLabel*>(QStringLiteral("serverWaitText"));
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
        timerRanBeforeAPaint = timerRanBeforeAPaint || (timerRan && *timerRan);
    }
};

// A company database on the test server, reached through a proxy that can go silent.
class ServerWaitNotice : public ::testing::Test {
  protected:
    void SetUp() override {
        REQUIRE_TEST_SERVER();
        ASSERT_TRUE(tmp.isValid());
        AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
        TDatabase::SetWorkFolder(tmp.path());
        TDatabase::SetBusyTimeout(100);
        server = std::make_unique<ServerTestDatabase>();
        TDatabase::CreateServerDatabase(server->conninfo());
        proxy = std::make_unique<SilentProxy>(server->conninfo(), 25s);
        AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", proxy->conninfo(server->conninfo())}});
    }
    void TearDown() override {
        db.reset();
        TDatabase::ReleaseAll();
        proxy.reset();
        server.reset();
        zelvar::db::SetServerTimeouts({});
    }

    void open(const zelvar::db::ServerTimeouts& t) {
        zelvar::db::SetServerTimeouts(t);
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
    }
    // A read the server computes for so many seconds.
    static void read(double seconds) {
        TQuery q;
        q.SetDatabaseName("ZELVAR1");
        q.SQL().Add(QStringLiteral("SELECT 1 AS N FROM pg_sleep(%1)").arg(seconds));
        q.Open();
    }
    static void processEventsFor(int ms, const std::function<bool()>& until) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !until()) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    }

    QTemporaryDir tmp;
    std::unique_ptr<ServerTestDatabase> server;
    std::unique_ptr<SilentProxy> proxy;
    std::unique_ptr<TDatabase> db;
};

TEST_F(ServerWaitNotice, ASilentServersWaitShowsItsTimeLeftAndRepaintsWithoutRunningTimers) {
    zelvar::db::ServerTimeouts t;
    t.connect = 500ms;
    t.answer = 2000ms;
    t.reconnect = 500ms;
    open(t);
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
    proxy->silence();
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
    processEventsFor(1000, [&] { return timerRan; });
    EXPECT_TRUE(timerRan);
}

TEST_F(ServerWaitNotice, WhatWasPostedRunsAfterTheStatementAndNoBoxOpensMeanwhile) {
    zelvar::db::ServerTimeouts t;
    t.answer = 10000ms;
    open(t);
    Watched window;
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    ScriptedMessageBoxes boxes;
    bool inStatement = false;
    struct Ran {
        bool ran = false;
        bool insideTheStatement = false;
        bool read = false;
    } posted;
    // A form's deferred step that reads the database, posted as the program posts them.
    PostCall(&window, [&] {
        posted.ran = true;
        posted.insideTheStatement = inStatement;
        read(0);
        posted.read = true;
    });
    // One posted the plain way reaches the database inside the wait: it is refused, and its
    // error's box waits too.
    QTimer::singleShot(0, &window, [] { read(0); });
    inStatement = true;
    read(1.6);
    inStatement = false;
    EXPECT_FALSE(posted.ran);
    EXPECT_EQ(boxes.Count(), 0) << boxes.Texts().join('|').toStdString();
    processEventsFor(2000, [&] { return posted.read && boxes.Count() > 0; });
    EXPECT_TRUE(posted.ran);
    EXPECT_FALSE(posted.insideTheStatement);
    EXPECT_TRUE(posted.read);
    EXPECT_EQ(boxes.Texts(),
              QStringList{QStringLiteral("資料庫伺服器還在處理前一個動作，請稍候再試一次。")});
}

// The clerk, who clicks the notice's stop button once it shows it.
class Clerk : public QObject {
  public:
    bool clicked = false;
    bool modal = false;
    QStringList texts;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || clicked ||
            o->objectName() != QLatin1String("serverWaitStop"))
            return false;
        auto* stop = static_cast<QPushButton*>(o);
        if (!stop->isVisible() || !stop->isEnabled()) return false;
        clicked = true;
        modal = stop->window()->windowModality() == Qt::ApplicationModal;
        if (const QLabel* text = shownNotice()) texts << text->text();
        const QPointF at = stop->rect().center();
        const QPointF global = stop->mapToGlobal(at);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                stop,
                new QMouseEvent(type, at, global, Qt::LeftButton,
                                type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                Qt::NoModifier));
        return false;
    }
};

TEST_F(ServerWaitNotice, TheStopButtonOfAStatementTheServerWorksOnCancelsIt) {
    zelvar::db::ServerTimeouts t;
    t.connect = 1000ms;
    t.answer = 1000ms;
    open(t);
    Clerk clerk;
    qApp->installEventFilter(&clerk);
    QElapsedTimer clock;
    clock.start();
    try {
        read(30);
        ADD_FAILURE() << "a stopped read ended";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeStopped) << e.Message().toStdString();
    }
    qApp->removeEventFilter(&clerk);
    EXPECT_LT(clock.elapsed(), 8000);
    ASSERT_TRUE(clerk.clicked);
    // Told with the seconds waited, modal so that nothing else takes a click; gone after.
    ASSERT_FALSE(clerk.texts.isEmpty());
    EXPECT_TRUE(clerk.texts.first().contains(QStringLiteral("已經等了")))
        << clerk.texts.first().toStdString();
    EXPECT_TRUE(clerk.modal);
    EXPECT_EQ(shownNotice(), nullptr);
    EXPECT_EQ(server
                  ->Column("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                           "current_database() AND state = 'active' AND pid <> pg_backend_pid()")
                  .first(),
              QStringLiteral("0"));
}

}  // namespace
