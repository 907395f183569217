// A network that stops forwarding (a till on Wi-Fi that drops, behind a router that keeps the
// path's TCP alive): every wait of the server engine ends at its bound (the answer's, then the
// question whether the server still works, which the silent path cannot carry either) with the
// lost-connection message, the wait is told with its time left meanwhile, and the server ends the
// silent workstation's transaction, so that another workstation's save gets the write lock.
#include <QElapsedTimer>
#include <QProcess>
#include <memory>
#include <vector>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/server/serverwait.h"
#include "silentproxy.h"

namespace {

using namespace std::chrono_literals;
using zelvar::db::ServerWait;

class SilentNetwork : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        zelvar::db::ServerTimeouts t;
        t.connect = 1000ms;
        t.answer = 1500ms;
        t.reconnect = 1000ms;
        t.outcome = 2000ms;
        t.idleInTransaction = 1000ms;
        zelvar::db::SetServerTimeouts(t);
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createTable("STOCK", {{"STOREID", ftFloat}, {"GOODSID", ftFloat}, {"STOCKQTY", ftFloat}});
        // The other workstation reads the aliases' file: it reaches the server directly.
        AliasConfig::Save();
        TDatabase::ReleaseAll();
        TDatabase::SetBusyTimeout(300);
        // A program that would wait forever is let go at last, and fails its bounds.
        proxy = std::make_unique<SilentProxy>(server->conninfo(), 25s);
        AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", proxy->conninfo(server->conninfo())}});
    }
    void TearDown() override {
        zelvar::db::SetServerWaitObserver({});
        db.reset();
        TDatabase::ReleaseAll();
        proxy.reset();
        zelvar::db::SetServerTimeouts({});
        DbFixture::TearDown();
    }

    void open() {
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
    }
    int stored(int store) {
        return server
            ->Column(QStringLiteral("SELECT count(*) FROM stock WHERE storeid = %1").arg(store))
            .first()
            .toInt();
    }

    std::unique_ptr<SilentProxy> proxy;
    std::unique_ptr<TDatabase> db;
};

// The first line the other workstation prints.
QByteArray lineOf(QProcess& p, int ms) {
    QElapsedTimer t;
    t.start();
    QByteArray out;
    while (!out.contains('\n') && t.elapsed() < ms) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
        if (p.state() == QProcess::NotRunning) out += p.readAllStandardOutput();
        if (p.state() == QProcess::NotRunning && !out.contains('\n')) break;
    }
    return out.trimmed();
}

TEST_F(SilentNetwork, TheClerkIsToldInABoundedTimeAndAnotherWorkstationSaves) {
    open();
    db->StartTransaction();
    db->Execute("INSERT INTO STOCK VALUES (1, 1, 1)");
    proxy->silence();
    // The other workstation waits for the write lock at most its busy timeout.
    QProcess other;
    other.start(ZELVAR_DB_HELPER, {AliasConfig::ConfigFile(), "write", "8000"});
    ASSERT_TRUE(other.waitForStarted(5000));
    QElapsedTimer waited;
    waited.start();
    try {
        db->Commit();
        ADD_FAILURE() << "told saved through a silent network";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeOutcomeUnknown) << e.Message().toStdString();
    }
    // The answer's bound, then the outcome's, with room for a loaded machine.
    EXPECT_LT(waited.elapsed(), 12000);
    // As every caller does after a failed commit.
    if (db->InTransaction()) EXPECT_NO_THROW(db->Rollback());
    EXPECT_EQ(lineOf(other, 20000), "OK");
    other.waitForFinished(5000);
    EXPECT_EQ(stored(9), 1);
    EXPECT_EQ(stored(1), 0);
    EXPECT_FALSE(proxy->cut());
}

TEST_F(SilentNetwork, TheWaitIsToldWithItsTimeLeftAndEndsInAPlainMessage) {
    open();
    db->Execute("INSERT INTO STOCK VALUES (2, 2, 2)");
    struct Told {
        ServerWait wait;
        qint64 at;
    };
    std::vector<Told> told;
    QElapsedTimer clock;
    zelvar::db::SetServerWaitObserver([&](const ServerWait& w) {
        told.push_back({w, clock.elapsed()});
    });
    proxy->silence();
    clock.start();
    try {
        db->Execute("UPDATE STOCK SET STOCKQTY = 3");
        ADD_FAILURE() << "written through a silent network";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeConnectionLost);
        // In the program's words; libpq's reason goes to the error record only.
        EXPECT_EQ(e.Message(), QStringLiteral("與資料庫伺服器的連線中斷，無法重新連線。\n"
                                              "請確認網路與資料庫伺服器後再試一次。"));
        EXPECT_FALSE(e.Detail().isEmpty());
    }
    const qint64 took = clock.elapsed();
    zelvar::db::SetServerWaitObserver({});
    EXPECT_LT(took, 12000);
    ASSERT_FALSE(told.empty());
    // The answer's wait first, told once it lasted a moment, its time left counting down from
    // its bound (the answer's, the busy timeout's and the question's whether the server still
    // works on it); the session made again after it.
    const Told& first = told.front();
    EXPECT_EQ(first.wait.what, ServerWait::For::Answer);
    EXPECT_FALSE(first.wait.over);
    EXPECT_GE(first.at, zelvar::db::kServerWaitShown.count() - 50);
    EXPECT_GT(first.wait.left.count(), 0);
    EXPECT_LE(first.wait.left.count() + first.at, 1800 + 1000 + 500);
    bool reconnecting = false;
    for (size_t i = 1; i < told.size(); ++i) {
        const Told& a = told[i - 1];
        const Told& b = told[i];
        if (b.wait.over) continue;
        reconnecting = reconnecting || b.wait.what == ServerWait::For::Reconnect;
        if (!a.wait.over && a.wait.what == b.wait.what)
            EXPECT_LE(b.wait.left.count(), a.wait.left.count()) << i;
        EXPECT_GE(b.wait.left.count(), 0);
    }
    EXPECT_TRUE(reconnecting);
    EXPECT_TRUE(told.back().wait.over);
    // The statement was never written, and the proxy never had to let the program go.
    EXPECT_FALSE(proxy->cut());
}

TEST_F(SilentNetwork, MakingAConnectionEndsAtItsBoundOrTheConnectionTextsOwn) {
    proxy->silence();
    struct Case {
        const char* extra;
        qint64 atLeast, below;
    };
    const Case cases[] = {{"", 900, 3000}, {" connect_timeout=3", 2900, 6000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        AliasConfig::SetAliasParams("ZELVAR",
                                    {{"SERVER", proxy->conninfo(server->conninfo()) + c.extra}});
        TDatabase::ReleaseAll();
        QElapsedTimer t;
        t.start();
        try {
            open();
            ADD_FAILURE() << "connected through a silent network";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("無法連線到資料庫伺服器：%1@127.0.0.1").arg(server->name()));
            EXPECT_EQ(e.Detail(), QStringLiteral("timeout expired"));
        }
        EXPECT_GE(t.elapsed(), c.atLeast);
        EXPECT_LT(t.elapsed(), c.below);
        db.reset();
    }
    EXPECT_FALSE(proxy->cut());
}

}  // namespace
