// A statement the server is still working on past the answer's bound (a year's statistics on a
// slow server): the engine asks the server whether it works on it and waits on, telling the
// seconds waited, and the server runs it once; a path that stops forwarding meanwhile is still
// told within its bound, as a read that failed; the clerk's stop cancels the statement on the
// server, and it fails as stopped, not as a lost connection.
#include <QElapsedTimer>
#include <memory>
#include <thread>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/server/serverwait.h"
#include "silentproxy.h"

namespace {

using namespace std::chrono_literals;
using zelvar::db::ServerWait;

class LongStatement : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        zelvar::db::ServerTimeouts t;
        t.connect = 1000ms;
        t.answer = 1000ms;
        t.reconnect = 1000ms;
        zelvar::db::SetServerTimeouts(t);
        DbFixture::SetUp();
        if (IsSkipped()) return;
        TDatabase::SetBusyTimeout(200);
        proxy = std::make_unique<SilentProxy>(server->conninfo(), 25s);
        AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", proxy->conninfo(server->conninfo())}});
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
    }
    void TearDown() override {
        zelvar::db::SetServerWaitObserver({});
        db.reset();
        TDatabase::ReleaseAll();
        proxy.reset();
        zelvar::db::SetServerTimeouts({});
        DbFixture::TearDown();
    }

    // A read the server computes for so many seconds (as a year's statistics would).
    void read(double seconds) {
        TQuery q;
        q.SetDatabaseName("ZELVAR1");
        q.SQL().Add(QStringLiteral("SELECT 1 AS N FROM pg_sleep(%1)").arg(seconds));
        q.Open();
        EXPECT_EQ(q.FieldByName("N")->AsInteger(), 1);
    }
    // Statements of the program's sessions the server is running.
    int running() {
        return server
            ->Column(
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                "state = 'active' AND pid <> pg_backend_pid()")
            .first()
            .toInt();
    }

    std::unique_ptr<SilentProxy> proxy;
    std::unique_ptr<TDatabase> db;
};

TEST_F(LongStatement, AStatementPastTheBoundIsWaitedForWhileThePathLivesAndCutWhenItDies) {
    struct Case {
        const char* what;
        bool pathDies;
    };
    for (const Case c : {Case{"a healthy path", false}, Case{"a path that stops", true}}) {
        SCOPED_TRACE(c.what);
        std::vector<ServerWait> told;
        zelvar::db::SetServerWaitObserver([&](const ServerWait& w) { told.push_back(w); });
        std::thread silencer;
        if (c.pathDies)
            silencer = std::thread([this] {
                std::this_thread::sleep_for(300ms);
                proxy->silence();
            });
        QElapsedTimer clock;
        clock.start();
        try {
            read(3.2);
            EXPECT_FALSE(c.pathDies) << "an answer through a silent path";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(c.pathDies) << e.Message().toStdString();
            EXPECT_EQ(e.Code(), dbeConnectionLost);
            // A read stored nothing, and is not told so.
            EXPECT_FALSE(e.Message().contains(QStringLiteral("存入"))) << e.Message().toStdString();
        }
        const qint64 took = clock.elapsed();
        if (silencer.joinable()) silencer.join();
        zelvar::db::SetServerWaitObserver({});
        bool working = false;
        for (const ServerWait& w : told) working = working || w.working;
        if (!c.pathDies) {
            // Told, once asked, with the seconds waited; the server ran it once, to its end.
            EXPECT_GE(took, 3200);
            EXPECT_LT(took, 6000);
            EXPECT_TRUE(working);
            EXPECT_EQ(db->SessionNumber(), 0);
        } else {
            // The answer's bound, the question's and the reconnection's, on a loaded machine.
            EXPECT_LT(took, 8000);
            EXPECT_FALSE(working);
        }
    }
    EXPECT_FALSE(proxy->cut());
}

TEST_F(LongStatement, TheClerksStopCancelsTheStatementOnTheServer) {
    bool stoppedWhileWorking = false;
    zelvar::db::SetServerWaitObserver([&](const ServerWait& w) {
        if (w.working && !w.stopping) {
            stoppedWhileWorking = true;
            zelvar::db::StopServerWait();
        }
    });
    QElapsedTimer clock;
    clock.start();
    try {
        read(30);
        ADD_FAILURE() << "a stopped read ended";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeStopped) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("停止"))) << e.Message().toStdString();
    }
    zelvar::db::SetServerWaitObserver({});
    EXPECT_TRUE(stoppedWhileWorking);
    EXPECT_LT(clock.elapsed(), 8000);
    // Ended on the server too, and the session goes on.
    EXPECT_EQ(running(), 0);
    read(0);
    EXPECT_EQ(db->SessionNumber(), 0);
}

}  // namespace
