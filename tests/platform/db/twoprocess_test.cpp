// Two workstations on one folder: a bounded wait for the lock, then a clear engine error; a
// workstation that goes away mid-transaction leaves nothing half-written.
#include <QElapsedTimer>
#include <QProcess>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"

namespace {

// Each test starts with one STOCK row (store 1, quantity 10), so later counts of 2 mean the helper
// process added exactly one row.
class TwoProcesses : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        // The helper reads the aliases' file named as its first argument, so the file is saved
        // before any helper starts; otherwise it could open another database.
        AliasConfig::Save();
        createTable("STOCK", {{"STOREID", ftFloat}, {"GOODSID", ftFloat}, {"STOCKQTY", ftFloat}});
        exec("INSERT INTO STOCK VALUES (1, 1, 10)");
    }

    void startHelper(QProcess& p, const QString& mode, int ms) {
        p.start(ZELVAR_DB_HELPER, {AliasConfig::ConfigFile(), mode, QString::number(ms)});
        ASSERT_TRUE(p.waitForStarted(5000));
    }

    // Output is gathered across reads, so a text split over two reads still matches. Polls in 100
    // ms steps for at most 10 s, and gives up early once the process has ended without printing
    // it.
    static bool waitForLine(QProcess& p, const QByteArray& text) {
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000) {
            p.waitForReadyRead(100);
            out += p.readAllStandardOutput();
            if (out.contains(text)) return true;
            if (p.state() == QProcess::NotRunning) break;
        }
        return false;
    }
};

}  // namespace

TEST_P(TwoProcesses, AWriterWaitsABoundedTimeThenGetsAClearError) {
    QProcess other;
    startHelper(other, "hold", 2500);
    // The write below is timed only after READY, so it meets the other workstation's open
    // transaction and not the helper's start-up.
    ASSERT_TRUE(waitForLine(other, "READY"));
    // The bounds below bracket this 500 ms: at least 400 shows the write waited, and under 2000
    // shows it gave up before the helper's 2500 ms ended.
    TDatabase::SetBusyTimeout(500);
    QElapsedTimer timer;
    timer.start();
    try {
        exec("UPDATE STOCK SET STOCKQTY = 0");
        FAIL() << "the write should have been refused";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeLocked);
        EXPECT_TRUE(e.Message().contains(QString::fromUtf8("鎖定")));
    }
    EXPECT_GE(timer.elapsed(), 400);
    EXPECT_LT(timer.elapsed(), 2000);
    // Reading is not blocked by the other workstation's transaction, and does not see its row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 1);
    other.waitForFinished(10000);
    // It went away without committing: nothing of its transaction remains; our rows are intact.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 1);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 10.0);
    // The integrity check runs only on the file engine, where a process ending mid-transaction
    // could damage the file.
    if (!onServer()) {  // the file after a workstation went away
        EXPECT_EQ(scalar("SELECT integrity_check FROM pragma_integrity_check()").toString(), "ok");
    }
    // Once the helper has finished, the same update succeeds, so its lock did not outlive it.
    exec("UPDATE STOCK SET STOCKQTY = 0");
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 0.0);
}

TEST_P(TwoProcesses, TheUsageLogDoesNotWaitForTheOtherWorkstation) {
    createTable("LOGINUSE", {{"SQNO", ftAutoInc}, {"FORMID", ftString, 30}},
                {IndexDef("", "SQNO", ixPrimary)}, "ZELVARSHARE");
    QProcess other;
    startHelper(other, "hold", 2500);
    ASSERT_TRUE(waitForLine(other, "READY"));
    QElapsedTimer timer;
    timer.start();
    exec("INSERT INTO LOGINUSE (FORMID) VALUES ('x')", "ZELVARSHARE");
    // The usage log's insert goes to the ZELVARSHARE alias and finishes in under 1000 ms, well
    // inside the helper's 2500 ms hold.
    EXPECT_LT(timer.elapsed(), 1000);
    other.waitForFinished(10000);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOGINUSE", "ZELVARSHARE").toInt(), 1);
}

TEST_P(TwoProcesses, AWriterWithinTheTimeoutWaitsAndSucceeds) {
    QProcess other;
    startHelper(other, "commit", 700);
    ASSERT_TRUE(waitForLine(other, "READY"));
    // 5000 ms outlasts the helper's 700 ms, so the update waits for the helper's commit rather
    // than failing.
    TDatabase::SetBusyTimeout(5000);
    exec("UPDATE STOCK SET STOCKQTY = 3 WHERE STOREID = 1");
    other.waitForFinished(10000);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 2);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1").toDouble(), 3.0);
}

// The first helper, bounded at 500 ms, meets this open transaction and must print LOCKED. After
// the commit, a second helper must print OK, and the single added row is its own.
TEST_P(TwoProcesses, TheOtherWorkstationWaitsForOurTransaction) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    exec("UPDATE STOCK SET STOCKQTY = 5");
    QProcess other;
    startHelper(other, "write", 500);
    ASSERT_TRUE(other.waitForFinished(20000));
    const QByteArray first = other.readAllStandardOutput();
    EXPECT_TRUE(first.startsWith("LOCKED"))
        << first.toStdString() << other.readAllStandardError().toStdString();
    company.Commit();
    QProcess again;
    startHelper(again, "write", 500);
    ASSERT_TRUE(again.waitForFinished(20000));
    const QByteArray second = again.readAllStandardOutput();
    EXPECT_TRUE(second.startsWith("OK"))
        << second.toStdString() << again.readAllStandardError().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 2);
}

ZELVAR_ON_BOTH_ENGINES(TwoProcesses);
