// The server crashes while a save's COMMIT is on its way, and the saving workstation is told the
// save's true outcome once the server is back: "not saved" with nothing stored when the COMMIT
// had not been written, stored once and told nothing when it had, however the recovered server
// numbers the transactions that come next (it hands out again the ids of transactions whose
// records it lost).
//
// The crash ends every session of its cluster, so these cases run on a cluster of their own,
// durable as a shop's server is (a commit is answered once it is on disk).
#include <libpq-fe.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QThread>
#include <functional>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "rawsession.h"

namespace {

using Session = RawSession;

class CrashedServer : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        // Where the suite has a test server, it has what a cluster of the test's own needs.
        REQUIRE_TEST_SERVER();
        ASSERT_TRUE(tmp.isValid());
        // A short path: the socket's name must fit.
        char folder[] = "/tmp/zcrash.XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        cluster = QString::fromLatin1(folder);
        QProcess start;
        start.start(QStringLiteral(ZELVAR_PG_TEST_SERVER), {"start", cluster});
        if (!start.waitForFinished(120000) || start.exitCode() != 0) {
            const QString why = QString::fromLocal8Bit(start.readAllStandardError());
            QDir(cluster).removeRecursively();
            cluster.clear();
            GTEST_SKIP() << "no cluster of the test's own: " << why.toStdString();
        }
        conninfo = QStringLiteral("host=%1 user=postgres dbname=zelvartest").arg(cluster);
        {
            Session admin(conninfo);
            ASSERT_TRUE(admin.ok());
            for (const char* sql :
                 {"ALTER SYSTEM SET fsync = on", "ALTER SYSTEM SET synchronous_commit = on",
                  "ALTER SYSTEM SET full_page_writes = on", "SELECT pg_reload_conf()"})
                ASSERT_FALSE(admin.value(sql).startsWith("error")) << sql;
            if (const QString setting = ServerTestDatabase::IsolationSetting();
                !setting.isEmpty()) {
                ASSERT_FALSE(
                    admin.value("ALTER DATABASE zelvartest SET " + setting).startsWith("error"));
            }
        }
        dataFolder = tmp.path() + "/data";
        workFolder = tmp.path() + "/work";
        QDir().mkpath(workFolder);
        AliasConfig::SetConfigFile(tmp.path() + "/aliases.ini");
        AliasConfig::Add("ZELVAR", dataFolder);
        AliasConfig::SetAliasParams("ZELVAR", {{"SERVER", conninfo}});
        TDatabase::SetWorkFolder(workFolder);
        TDatabase::SetAutonomousTables({"LOGIN", "LOGINUSE"});
        TDatabase::SetBusyTimeout(1000);
        TDatabase::CreateServerDatabase(conninfo);
        createTable("SLIP", {{"NO", ftString, 10}, {"QTY", ftFloat}},
                    {IndexDef("", "NO", ixPrimary)});
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
        // Every document window has a work copy open on the saving session.
        db->Execute("CREATE TEMP TABLE WORK_SCRATCH (A INTEGER)");
        Session admin(conninfo);
        admin.value("CREATE TABLE other (x integer)");
    }
    void TearDown() override {
        zelvar::db::SetCommitAnswerLostForTesting({});
        db.reset();
        DbFixture::TearDown();
        if (!cluster.isEmpty()) {
            QProcess::execute(QStringLiteral(ZELVAR_PG_TEST_SERVER), {"stop", cluster});
            QDir(cluster).removeRecursively();
        }
    }

    int backend() {
        TQuery q;
        q.SetDatabaseName("ZELVAR1");
        q.SQL().Add("SELECT pg_backend_pid() AS PID");
        q.Open();
        return q.Fields()[0]->AsInteger();
    }
    // Waits until cond holds on a session of the test's (a new one at each look).
    bool waitFor(const std::function<bool(Session&)>& cond) {
        for (int i = 0; i < 3000; ++i) {
            Session s(conninfo);
            if (s.ok() && cond(s)) return true;
            QThread::msleep(10);
        }
        return false;
    }
    // The backend killed as a crash kills it: the server ends every session, recovers from its
    // log and takes connections again. Another workstation's transaction is then the first.
    void crash(int pid) {
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ASSERT_TRUE(waitFor([&](Session& s) {
            return s.value(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1")
                               .arg(pid)) == "0";
        }));
        ASSERT_TRUE(waitFor([](Session& s) {
            return !s.value("INSERT INTO other VALUES (1)").startsWith("error");
        }));
    }
    // The save: one slip in a transaction of the caller's.
    void save(const QString& no) {
        db->StartTransaction();
        try {
            db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1', 1)").arg(no));
            db->Commit();
        } catch (...) {
            if (db->InTransaction()) db->Rollback();
            throw;
        }
    }
    int stored(const QString& no) {
        Session s(conninfo);
        return s.value(QStringLiteral("SELECT count(*) FROM slip WHERE no = '%1'").arg(no)).toInt();
    }

    QString cluster, conninfo;
    std::unique_ptr<TDatabase> db;
};

TEST_F(CrashedServer, ACommitTheCrashStoppedIsToldNotSaved) {
    // The COMMIT waits in a deferred check for a lock the test holds until the crash.
    Session holder(conninfo);
    ASSERT_FALSE(holder
                     .value("CREATE FUNCTION waits() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN "
                            "PERFORM pg_advisory_xact_lock_shared(4242); RETURN NULL; END$$")
                     .startsWith("error"));
    ASSERT_FALSE(holder
                     .value("CREATE CONSTRAINT TRIGGER waits AFTER INSERT ON slip DEFERRABLE "
                            "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION waits()")
                     .startsWith("error"));
    ASSERT_FALSE(holder.value("SELECT pg_advisory_lock(4242)").startsWith("error"));
    const int pid = backend();
    int commits = 0;
    zelvar::db::SetCommitAnswerLostForTesting([&] {
        ++commits;
        EXPECT_TRUE(waitFor([&](Session& s) {
            return s.value(QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE "
                                          "pid = %1")
                               .arg(pid)) == "Lock";
        }));
        crash(pid);
        return false;
    });
    try {
        save("C1");
        ADD_FAILURE() << "told saved";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeConnectionLost);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("剛才的動作沒有存入")))
            << e.Message().toStdString();
    }
    zelvar::db::SetCommitAnswerLostForTesting({});
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(stored("C1"), 0);
    EXPECT_FALSE(db->InTransaction());
    // The workstation goes on, its work copy with it.
    Session(conninfo).value("DROP TRIGGER waits ON slip");
    EXPECT_NO_THROW(save("C2"));
    EXPECT_EQ(stored("C2"), 1);
    EXPECT_NO_THROW(db->Execute("INSERT INTO WORK_SCRATCH (A) VALUES (1)"));
}

TEST_F(CrashedServer, ACommitWrittenBeforeTheCrashIsToldSavedAndStoredOnce) {
    const int pid = backend();
    int commits = 0;
    zelvar::db::SetCommitAnswerLostForTesting([&] {
        ++commits;
        // Seen by another session: its commit is on disk.
        EXPECT_TRUE(waitFor([](Session& s) {
            return s.value("SELECT count(*) FROM slip WHERE no = 'S1'") == "1";
        }));
        crash(pid);
        return true;  // and its answer never came
    });
    EXPECT_NO_THROW(save("S1"));
    zelvar::db::SetCommitAnswerLostForTesting({});
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(stored("S1"), 1);
    EXPECT_FALSE(db->InTransaction());
    EXPECT_NO_THROW(save("S2"));
    EXPECT_EQ(stored("S2"), 1);
}

}  // namespace
