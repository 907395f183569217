// A shop's server set otherwise than its defaults: a database (or role) whose transactions default
// to repeatable read or serializable, as an administrator may set database-wide, changes nothing
// of what a save stores or is told; and a session that can only read (a standby's, where the
// connection text allows one) never tells a lost COMMIT "not saved".
#include <libpq-fe.h>

#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/serverwait.h"
#include "rawsession.h"

namespace {

using Session = RawSession;

class ServerSettings : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createTable("SLIP", {{"NO", ftString, 10}, {"QTY", ftFloat}},
                    {IndexDef("", "NO", ixPrimary)});
        TDatabase::SetBusyTimeout(5000);
        timeouts_ = zelvar::db::serverTimeouts();
    }
    void TearDown() override {
        zelvar::db::SetCommitAnswerLostForTesting({});
        zelvar::db::SetServerTimeouts(timeouts_);
        db.reset();
        DbFixture::TearDown();
    }
    // The program's connection, made anew: its session takes the database's settings as they
    // are now.
    void openProgram(const QString& conninfo = QString()) {
        db.reset();
        TDatabase::ReleaseAll();
        if (!conninfo.isEmpty())
            for (const char* alias : {"ZELVAR", "ZelvarShare"})
                AliasConfig::SetAliasParams(alias, {{"SERVER", conninfo}});
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
        db->Execute("SELECT 1");
    }
    void setDatabase(const QString& setting) {
        server->Exec(QStringLiteral("ALTER DATABASE \"%1\" SET %2").arg(server->name(), setting));
    }
    double qty(const QString& no) {
        const QStringList v =
            server->Column(QStringLiteral("SELECT qty FROM slip WHERE no = '%1'").arg(no));
        return v.isEmpty() ? -1 : v.first().toDouble();
    }
    int stored(const QString& no) {
        return server->Column(QStringLiteral("SELECT count(*) FROM slip WHERE no = '%1'").arg(no))
            .first()
            .toInt();
    }
    // The slip's quantity raised by one, read and written back under the write lock.
    void raiseQty(const QString& no) {
        db->StartTransaction();
        try {
            zelvar::db::LightStatement read(*db, "SELECT QTY FROM SLIP WHERE NO = :NO");
            read.bind("NO", no);
            const double was = read.next() ? read.real(0) : 0;
            zelvar::db::LightStatement write(*db, "UPDATE SLIP SET QTY = :Q WHERE NO = :NO");
            write.bind("Q", was + 1);
            write.bind("NO", no);
            write.exec();
            db->Commit();
        } catch (...) {
            if (db->InTransaction()) db->Rollback();
            throw;
        }
    }
    // Runs `then` on another thread once a session of the database waits for the workstations'
    // write lock (the program, behind the other workstation).
    std::thread onceTheLockIsWaitedFor(std::function<void()> then) {
        const QString conninfo = server->conninfo();
        return std::thread([conninfo, then = std::move(then)] {
            Session look(conninfo);
            for (int i = 0; i < 2000; ++i) {
                if (look.value("SELECT count(*) FROM pg_stat_activity WHERE datname = "
                               "current_database() AND wait_event_type = 'Lock' AND query LIKE "
                               "'%7303117%'") != "0")
                    break;
                QThread::msleep(5);
            }
            then();
        });
    }

    std::unique_ptr<TDatabase> db;
    zelvar::db::ServerTimeouts timeouts_;
};

const char* const kLevels[] = {"repeatable read", "serializable"};

// What the last holder of the write lock stored is what the next one reads and changes: a read
// sent along the start of the write transaction, and a quantity two workstations raise one after
// the other, each behind the other's lock.
TEST_F(ServerSettings, AWriteUnderTheLockSeesTheLastHolderWhateverTheDefaultIsolation) {
    const QString lock = QString::fromLatin1(zelvar::db::PgConnection::writeLockSql());
    int round = 0;
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        setDatabase(QStringLiteral("default_transaction_isolation = '%1'").arg(level));
        openProgram();
        const QString no = QStringLiteral("A%1").arg(++round);
        db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1', 1)").arg(no));

        // The other workstation changes the slip while this one waits for the lock.
        Session other(server->conninfo());
        other.value("BEGIN; " + lock +
                    QStringLiteral("; UPDATE slip SET qty = 7 WHERE no = '%1'").arg(no));
        std::thread commit = onceTheLockIsWaitedFor([&] { other.value("COMMIT"); });
        zelvar::db::LightStatement along(*db, "SELECT QTY FROM SLIP WHERE NO = :NO");
        along.bind("NO", no);
        along.readAlongNextWrite();
        db->StartTransaction();
        commit.join();
        zelvar::db::LightStatement read(*db, "SELECT QTY FROM SLIP WHERE NO = :NO");
        read.bind("NO", no);
        EXPECT_EQ(read.next() ? read.real(0) : -1, 7);
        db->Commit();

        // Behind the other's raise, this one raises what the other stored.
        other.value("BEGIN; " + lock +
                    QStringLiteral("; UPDATE slip SET qty = qty + 1 WHERE no = '%1'").arg(no));
        commit = onceTheLockIsWaitedFor([&] { other.value("COMMIT"); });
        try {
            raiseQty(no);
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        commit.join();
        EXPECT_EQ(qty(no), 9);
    }
}

// A COMMIT whose answer the end of the session took, and that is still committing (a deferred
// check waits) while the new session waits for the write lock to ask how it ended: once it has
// committed, the save is told stored, and is stored once.
TEST_F(ServerSettings, ALostCommitsOutcomeIsReadAfterTheLockWhateverTheDefaultIsolation) {
    server->Exec(
        "CREATE FUNCTION waits() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_advisory_xact_lock_shared(4242); RETURN NULL; END$$");
    server->Exec(
        "CREATE CONSTRAINT TRIGGER waits AFTER INSERT ON slip DEFERRABLE INITIALLY DEFERRED FOR "
        "EACH ROW EXECUTE FUNCTION waits()");
    int round = 0;
    for (const char* level : kLevels) {
        SCOPED_TRACE(level);
        setDatabase(QStringLiteral("default_transaction_isolation = '%1'").arg(level));
        openProgram();
        const QString no = QStringLiteral("L%1").arg(++round);
        auto holder = std::make_shared<Session>(server->conninfo());
        ASSERT_EQ(holder->value("SELECT pg_advisory_lock(4242)"), "");
        std::thread release;
        int commits = 0;
        zelvar::db::SetCommitAnswerLostForTesting([&] {
            ++commits;
            // The deferred check holds the COMMIT until the outcome is asked behind its lock.
            release = onceTheLockIsWaitedFor(
                [holder] { holder->value("SELECT pg_advisory_unlock(4242)"); });
            return true;
        });
        try {
            db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1', 1)").arg(no));
        } catch (const EDatabaseError& e) {
            ADD_FAILURE() << "told " << e.Message().toStdString();
        }
        zelvar::db::SetCommitAnswerLostForTesting({});
        if (release.joinable()) release.join();
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(stored(no), 1);
        EXPECT_FALSE(db->InTransaction());
    }
}

// The COMMIT ends with its session uncommitted, and the session made to ask how it ended can only
// read (a standby's, behind the primary, where the connection text allows one; here the database
// is set read-only meanwhile): its "no such save" tells nothing, and the save is told that its
// outcome is unknown, never that it was not saved. Without the text's leave, the program asks for
// a session that may write, and tells the same once it finds none.
TEST_F(ServerSettings, ASessionThatOnlyReadsCannotTellALostCommitsOutcome) {
    server->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NULL; END$$");
    server->Exec(
        "CREATE CONSTRAINT TRIGGER ends AFTER INSERT ON slip DEFERRABLE INITIALLY DEFERRED FOR "
        "EACH ROW EXECUTE FUNCTION ends()");
    zelvar::db::ServerTimeouts quick = timeouts_;
    quick.reconnect = std::chrono::milliseconds(300);
    quick.outcome = std::chrono::milliseconds(1500);
    zelvar::db::SetServerTimeouts(quick);
    const struct {
        const char* what;
        const char* text;
        bool readsThere;  // a read runs on the read-only session the text allows
    } texts[] = {{"the text allows any session", " target_session_attrs=any", true},
                 {"the program's own choice", "", false}};
    int round = 0;
    for (const auto& t : texts) {
        SCOPED_TRACE(t.what);
        openProgram(server->conninfo() + QString::fromLatin1(t.text));
        setDatabase("default_transaction_read_only = on");
        const QString no = QStringLiteral("R%1").arg(++round);
        try {
            db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1', 1)").arg(no));
            ADD_FAILURE() << "told saved";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeOutcomeUnknown);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("無法確認剛才的動作是否已經存入")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(stored(no), 0);
        EXPECT_FALSE(db->InTransaction());
        if (t.readsThere) {
            EXPECT_NO_THROW(db->Execute("SELECT 1"));
        } else {
            EXPECT_THROW(db->Execute("SELECT 1"), EDatabaseError);
        }
        server->Exec(QStringLiteral("ALTER DATABASE \"%1\" RESET default_transaction_read_only")
                         .arg(server->name()));
    }
    server->Exec("DROP TRIGGER ends ON slip");
    openProgram(server->conninfo());
    EXPECT_NO_THROW(db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('R9', 1)"));
    EXPECT_EQ(stored("R9"), 1);
}

}  // namespace
