// The server ends a session while the program works: a COMMIT whose answer is lost ends as the
// server ended it (stored once and told nothing, or told "not saved" with nothing stored), and a
// session found ended by a transaction's first words is made again without a word.
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"

namespace {

class ServerSessionLost : public DbFixture {
  protected:
    Engine engine() const override { return Engine::Server; }

    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createTable("SLIP", {{"NO", ftString, 10}, {"QTY", ftFloat}},
                    {IndexDef("", "NO", ixPrimary)});
        TDatabase::SetBusyTimeout(300);
        db = std::make_unique<TDatabase>("ZELVAR1", "ZELVAR");
        db->Open();
        db->Execute("SELECT 1");  // the session stands before the server ends it
    }
    void TearDown() override {
        zelvar::db::SetCommitAnswerLostForTesting({});
        zelvar::db::SetSessionEndUnseenForTesting(false);
        db.reset();
        DbFixture::TearDown();
    }

    // One slip stored by a caller's transaction or by one statement of its own.
    void store(bool callersTransaction, const QString& no) {
        const QString insert =
            QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1', 1)").arg(no);
        if (!callersTransaction) {
            db->Execute(insert);
            return;
        }
        db->StartTransaction();
        try {
            db->Execute(insert);
            db->Execute(QStringLiteral("UPDATE SLIP SET QTY = QTY + 1 WHERE NO = '%1'").arg(no));
            db->Commit();
        } catch (...) {
            if (db->InTransaction()) db->Rollback();
            throw;
        }
    }
    int stored(const QString& no) {
        return server->Column(QStringLiteral("SELECT count(*) FROM slip WHERE no = '%1'").arg(no))
            .first()
            .toInt();
    }
    // A read to its end: the end of its cursor (and of its own transaction outside the caller's)
    // is sent without waiting for the answer.
    void readToItsEnd() {
        TQuery q;
        q.SetDatabaseName("ZELVAR1");
        q.SQL().Add("SELECT NO FROM SLIP");
        q.Open();
        q.Close();
    }
    void endSessions() {
        if (!server->EndOtherSessions()) ADD_FAILURE() << "the sessions did not end";
    }
    // The messages of work that wait for the server's answer, as libpq sends them.
    int roundTrips(const std::function<void()>& work) {
        auto& connection =
            dynamic_cast<zelvar::db::PgConnection&>(db->store()->main().connection());
        char* text = nullptr;
        size_t size = 0;
        FILE* f = open_memstream(&text, &size);
        connection.traceForTesting(f);
        work();
        connection.traceForTesting(nullptr);
        fclose(f);
        int n = 0;
        for (const QString& line : QString::fromUtf8(text, qsizetype(size)).split('\n')) {
            const QStringList fields = line.split('\t');
            if (fields.size() > 2 && fields[0] == "F" &&
                (fields[2] == "Query" || fields[2] == "Sync"))
                ++n;
        }
        free(text);
        return n;
    }

    std::unique_ptr<TDatabase> db;
};

struct Way {
    const char* what;
    bool callersTransaction;
};
const Way kWays[] = {{"a caller's transaction", true}, {"one write of its own", false}};

TEST_F(ServerSessionLost, ACommitWhoseAnswerIsLostButThatCommittedIsTheSave) {
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        const QString no = way.callersTransaction ? "T1" : "W1";
        int commits = 0;
        zelvar::db::SetCommitAnswerLostForTesting([&] { return ++commits == 1; });
        EXPECT_NO_THROW(store(way.callersTransaction, no));
        zelvar::db::SetCommitAnswerLostForTesting({});
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(stored(no), 1);
        EXPECT_FALSE(db->InTransaction());
        // The connection goes on, on a new session.
        EXPECT_NO_THROW(store(way.callersTransaction, no + "b"));
        EXPECT_EQ(stored(no + "b"), 1);
    }
    EXPECT_EQ(db->SessionNumber(), 2);
}

TEST_F(ServerSessionLost, ACommitTheSessionsEndStoppedIsToldNotSavedAndStoresNothing) {
    // The session ends while the COMMIT runs its deferred checks, before anything is committed.
    server->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN PERFORM "
        "pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); RETURN NULL; END$$");
    server->Exec(
        "CREATE CONSTRAINT TRIGGER ends AFTER INSERT ON slip DEFERRABLE INITIALLY DEFERRED FOR "
        "EACH ROW EXECUTE FUNCTION ends()");
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.what);
        const QString no = way.callersTransaction ? "T2" : "W2";
        try {
            store(way.callersTransaction, no);
            ADD_FAILURE() << "saved";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeConnectionLost);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("剛才的動作沒有存入")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(stored(no), 0);
        EXPECT_FALSE(db->InTransaction());
    }
    server->Exec("DROP TRIGGER ends ON slip");
    EXPECT_NO_THROW(store(true, "T3"));
    EXPECT_EQ(stored("T3"), 1);
}

// A read the end of its session broke half-way stored nothing, and is told as a read that failed.
TEST_F(ServerSessionLost, AReadTheEndBrokeIsToldAsAReadNotAsSomethingNotStored) {
    db->StartTransaction();
    for (int i = 0; i < 300; ++i)
        db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('R%1', 1)").arg(i));
    db->Commit();
    TQuery q;
    q.SetDatabaseName("ZELVAR1");
    q.SQL().Add("SELECT NO FROM SLIP");
    q.Open();
    endSessions();
    try {
        for (; !q.Eof(); q.Next()) {
        }
        ADD_FAILURE() << "read to its end from an ended session";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeConnectionLost);
        EXPECT_EQ(e.Message(), QStringLiteral("與資料庫伺服器的連線中斷，資料沒有讀完。\n"
                                              "連線會在下一個動作時重新建立，請再做一次。"));
    }
    EXPECT_EQ(stored("R0"), 1);
}

// However late the program looks at its socket, a transaction that meets the end of its session
// at its BEGIN runs on a new one; so too when the end of the last read was still on its way (the
// ended session's unknown state is no transaction of the caller's).
TEST_F(ServerSessionLost, TheFirstTransactionAfterTheEndRunsOnANewSession) {
    zelvar::db::SetSessionEndUnseenForTesting(true);
    int round = 0;
    const std::function<void()> transactions[] = {
        [&] { store(true, QStringLiteral("B%1").arg(round)); },
        [&] { store(false, QStringLiteral("B%1").arg(round)); },
        [&] {
            db->StartReadTransaction();
            db->Execute("SELECT 1");
            db->Commit();
            store(true, QStringLiteral("B%1").arg(round));
        }};
    for (const bool readBefore : {false, true})
        for (const auto& transaction : transactions) {
            SCOPED_TRACE(round);
            if (readBefore) readToItsEnd();
            endSessions();
            EXPECT_NO_THROW(transaction());
            EXPECT_EQ(stored(QStringLiteral("B%1").arg(round)), 1);
            EXPECT_FALSE(db->InTransaction());
            ++round;
        }
}

// A caller's transaction whose session ended while a read's end was on its way is rolled back
// without a word, whether a statement met the end first or the rollback itself does; the next
// transaction runs on a new session.
TEST_F(ServerSessionLost, ATransactionEndedUnderAReadsEndRollsBackQuietly) {
    zelvar::db::SetSessionEndUnseenForTesting(true);
    for (const bool writeFirst : {true, false}) {
        SCOPED_TRACE(writeFirst ? "a write met the end" : "the rollback meets the end");
        db->StartTransaction();
        db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('U1', 1)");
        readToItsEnd();
        endSessions();
        if (writeFirst) {
            EXPECT_THROW(db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('U2', 1)"),
                         EDatabaseError);
        }
        EXPECT_TRUE(db->InTransaction());
        EXPECT_NO_THROW(db->Rollback());
        EXPECT_FALSE(db->InTransaction());
        EXPECT_EQ(stored("U1"), 0);
        const QString next = writeFirst ? "U3" : "U4";
        EXPECT_NO_THROW(store(true, next));
        EXPECT_EQ(stored(next), 1);
    }
}

// A form's work copy is made once per session and only emptied for each document after that;
// made again on a new session (the old one's end took it), it holds the lines typed before and
// numbers the next ones after them.
TEST_F(ServerSessionLost, AWorkCopyIsMadeOnceAndNumbersItsLinesOnANewSession) {
    createTable("LINES", {{"SQNO", ftAutoInc}, {"NO", ftString, 10}, {"QTY", ftFloat}},
                {IndexDef("", "SQNO", ixPrimary)});
    int made = 0;
    zelvar::db::SetStatementHookForTesting([&](const QString& sql, const QStringList&) {
        if (sql.contains("CREATE TEMP TABLE", Qt::CaseInsensitive)) ++made;
    });
    const auto typeLine = [&](const QString& no) {
        zelvar::db::LightStatement s(*db, "INSERT INTO WORK_LINES (NO, QTY) VALUES (:NO, 1)");
        s.bind("NO", no);
        s.exec();
    };
    const auto lines = [&] {
        return db->Execute("UPDATE WORK_LINES SET QTY = QTY WHERE SQNO IS NOT NULL");
    };
    for (int document = 0; document < 2; ++document) {
        db->PrepareWorkCopy("LINES", "WORK_LINES");
        typeLine("A");
        typeLine("B");
        EXPECT_EQ(lines(), 2);
    }
    EXPECT_EQ(made, 1);
    // The session ends while a document is typed: its next line goes on the work copy made
    // again, after the two typed before.
    const int session = db->SessionNumber();
    endSessions();
    typeLine("C");
    typeLine("D");
    EXPECT_EQ(db->SessionNumber(), session + 1);
    EXPECT_EQ(lines(), 4);
    TQuery q;
    q.SetDatabaseName("ZELVAR1");
    q.SQL().Add("SELECT NO, SQNO FROM WORK_LINES ORDER BY SQNO");
    q.Open();
    QString typed;
    qint64 last = 0;
    for (; !q.Eof(); q.Next()) {
        typed += q.Fields()[0]->AsString();
        EXPECT_GT(q.Fields()[1]->AsLargeInt(), last);
        last = q.Fields()[1]->AsLargeInt();
    }
    q.Close();
    EXPECT_EQ(typed, "ABCD");
    db->PrepareWorkCopy("LINES", "WORK_LINES");
    typeLine("E");
    EXPECT_EQ(lines(), 1);
    zelvar::db::SetStatementHookForTesting({});
    EXPECT_EQ(made, 1);
}

// A transaction writes a form's work copy beside a stored table, and its COMMIT's answer is lost:
// the new session asks how it ended before anything else, and the work copy comes back as that
// says, with the transaction's writes when it was stored and without them when it was not.
TEST_F(ServerSessionLost, AWorkCopyComesBackAsTheLostCommitEnded) {
    createTable("LINES", {{"SQNO", ftAutoInc}, {"NO", ftString, 10}, {"QTY", ftFloat}},
                {IndexDef("", "SQNO", ixPrimary)});
    server->Exec(
        "CREATE FUNCTION ends() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN IF NEW.no LIKE 'E%' "
        "THEN PERFORM pg_terminate_backend(pg_backend_pid()); PERFORM pg_sleep(5); END IF; "
        "RETURN NULL; END$$");
    server->Exec(
        "CREATE CONSTRAINT TRIGGER ends AFTER INSERT ON slip DEFERRABLE INITIALLY DEFERRED FOR "
        "EACH ROW EXECUTE FUNCTION ends()");
    db->PrepareWorkCopy("LINES", "WORK_LINES");
    db->Execute("INSERT INTO WORK_LINES (NO, QTY) VALUES ('A', 1)");
    db->Execute("INSERT INTO WORK_LINES (NO, QTY) VALUES ('B', 1)");
    const auto copy = [&] {
        TQuery q;
        q.SetDatabaseName("ZELVAR1");
        q.SQL().Add("SELECT NO, QTY FROM WORK_LINES ORDER BY SQNO");
        q.Open();
        QString all;
        for (; !q.Eof(); q.Next())
            all += q.Fields()[0]->AsString() + q.Fields()[1]->AsString() + ' ';
        return all;
    };
    const int lost = db->RowsLost("WORK_LINES");
    const struct {
        const char* what;
        const char* slip;  // 'E': the session ends inside the COMMIT, before it is stored
        bool stored;
        const char* after;
    } ends[] = {{"stored", "S", true, "A5 B1 C1 "}, {"not stored", "E", false, "A5 B1 C1 "}};
    int round = 0;
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        ++round;
        int commits = 0;
        zelvar::db::SetCommitAnswerLostForTesting([&] { return ++commits == 1 && end.stored; });
        db->StartTransaction();
        db->Execute(QStringLiteral("UPDATE WORK_LINES SET QTY = QTY + %1 WHERE NO = 'A'")
                        .arg(end.stored ? 4 : 100));
        db->Execute(end.stored ? "INSERT INTO WORK_LINES (NO, QTY) VALUES ('C', 1)"
                               : "DELETE FROM WORK_LINES WHERE NO = 'B'");
        db->Execute(QStringLiteral("INSERT INTO SLIP (NO, QTY) VALUES ('%1%2', 1)")
                        .arg(QString::fromLatin1(end.slip))
                        .arg(round));
        try {
            db->Commit();
            EXPECT_TRUE(end.stored) << "told stored";
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(end.stored) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("剛才的動作沒有存入")))
                << e.Message().toStdString();
            if (db->InTransaction()) db->Rollback();
        }
        zelvar::db::SetCommitAnswerLostForTesting({});
        EXPECT_EQ(commits, 1);
        EXPECT_EQ(stored(QStringLiteral("%1%2").arg(QString::fromLatin1(end.slip)).arg(round)),
                  end.stored ? 1 : 0);
        EXPECT_EQ(copy(), QString::fromLatin1(end.after));
        EXPECT_EQ(db->RowsLost("WORK_LINES"), lost);
    }
    EXPECT_EQ(db->SessionNumber(), 2);
}

// A WITH that writes is a write like any other: it waits for another workstation's write.
using ServerWrites = ServerSessionLost;

TEST_F(ServerWrites, AWithThatWritesTakesTheWriteLock) {
    // The test's own session stands for the other workstation.
    server->Exec("BEGIN; " + QString::fromLatin1(zelvar::db::PgConnection::writeLockSql()));
    const QString with =
        "WITH X AS (SELECT 'W9' AS NO) INSERT INTO SLIP (NO, QTY) SELECT NO, 1 FROM X";
    try {
        db->Execute(with);
        ADD_FAILURE() << "written beside another workstation's write";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeLocked) << e.Message().toStdString();
    }
    server->Exec("ROLLBACK");
    EXPECT_EQ(stored("W9"), 0);
    db->Execute(with);
    EXPECT_EQ(stored("W9"), 1);
}

// A save costs the round trips it is designed for: the transaction and the write lock, each
// write (with its savepoint), and the COMMIT with its token; a write of its own one fewer.
// Counted in the messages that wait for the server's answer, as libpq sends them.
TEST_F(ServerWrites, ASaveCostsItsDesignedRoundTrips) {
    int no = 0;
    const auto write = [&] {
        zelvar::db::LightStatement s(*db, "INSERT INTO SLIP (NO, QTY) VALUES (:NO, 1)");
        s.bind("NO", QStringLiteral("R%1").arg(++no));
        s.exec();
    };
    const auto save = [&] {
        db->StartTransaction();
        write();
        write();
        db->Commit();
    };
    save();  // its statements prepared
    write();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(roundTrips(save), 4);
        EXPECT_EQ(roundTrips(write), 3);
    }
    EXPECT_EQ(stored("R8"), 1);
}

// A new session asks the catalog once for each table a statement names, not once for each of
// its columns: a form's first read of a wide table costs the round trips of a narrow one's.
TEST_F(ServerWrites, ANewSessionAsksTheCatalogOncePerTable) {
    std::vector<FieldDef> wide{{"NO", ftString, 10}};
    for (int i = 1; i <= 12; ++i) wide.push_back({QStringLiteral("A%1").arg(i), ftFloat});
    createTable("WIDE", wide, {IndexDef("", "NO", ixPrimary)});
    const auto firstRead = [&](const char* table) {
        endSessions();
        db->Execute("SELECT 1");  // the session made again, nothing of the table asked yet
        return roundTrips([&] {
            TQuery q;
            q.SetDatabaseName("ZELVAR1");
            q.SQL().Add(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            q.Open();
            q.Close();
        });
    };
    EXPECT_EQ(firstRead("WIDE"), firstRead("SLIP"));
}

// A read sent along the start of a write transaction runs under its lock, in the same round
// trip: it sees what the workstation that held the lock stored meanwhile. A read that fails
// there leaves the transaction begun as asked, and fails when it is run.
TEST_F(ServerWrites, AReadAlongTheWriteStartIsReadUnderItsLock) {
    const QString lock = QString::fromLatin1(zelvar::db::PgConnection::writeLockSql());
    const auto along = [&](const char* sql, const char* no) {
        zelvar::db::LightStatement s(*db, sql);
        s.bind("NO", QString::fromLatin1(no));
        s.readAlongNextWrite();
    };
    const char* qty = "SELECT QTY FROM SLIP WHERE NO = :NO";
    const char* failing = "SELECT QTY FROM SLIP WHERE NO = :NO AND 1 / (QTY - QTY) = 1";
    double read = 0;
    const auto readQty = [&] {
        zelvar::db::LightStatement s(*db, qty);
        s.bind("NO", QStringLiteral("A1"));
        read = s.next() ? s.real(0) : -1;
    };
    readQty();  // prepared
    // The other workstation stores A1 while this one waits for the lock.
    server->Exec("BEGIN; " + lock + "; INSERT INTO slip (no, qty) VALUES ('A1', 7)");
    std::thread other([&] {
        QThread::msleep(100);
        server->Exec("COMMIT");
    });
    along(qty, "A1");
    const int begin = roundTrips([&] { db->StartTransaction(); });
    other.join();
    EXPECT_EQ(begin, 1);
    EXPECT_EQ(roundTrips(readQty), 0);
    EXPECT_EQ(read, 7);
    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('A2', 1)");
    db->Commit();

    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('A3', 1)");
    along(failing, "A3");
    db->StartTransaction();
    db->Execute("UPDATE SLIP SET QTY = 2 WHERE NO = 'A3'");
    db->Commit();
    EXPECT_EQ(server->Column("SELECT qty FROM slip WHERE no = 'A3'").first().toDouble(), 2);
    db->StartTransaction();
    zelvar::db::LightStatement s(*db, failing);
    s.bind("NO", QStringLiteral("A3"));
    EXPECT_THROW(s.next(), EDatabaseError);
    db->Rollback();
    EXPECT_EQ(stored("A2"), 1);
}

// A read sent along the next read goes in its round trip, and is taken only by the very next
// statement: a write between them has it read again. Inside a transaction its failure fails
// only itself.
TEST_F(ServerWrites, AReadAlongTheNextReadCostsNoRoundTripOfItsOwn) {
    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('B1', 1)");
    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('B2', 2)");
    const char* first = "SELECT QTY FROM SLIP WHERE NO = 'B1'";
    const char* second = "SELECT QTY FROM SLIP WHERE NO = :NO";
    const char* failing = "SELECT QTY FROM SLIP WHERE NO = :NO AND 1 / (QTY - QTY) = 1";
    const auto qty = [&](const char* sql, const char* no) {
        zelvar::db::LightStatement s(*db, sql);
        if (no) s.bind("NO", QString::fromLatin1(no));
        return s.next() ? s.real(0) : -1;
    };
    const auto along = [&](const char* sql, const char* no) {
        zelvar::db::LightStatement s(*db, sql);
        s.bind("NO", QString::fromLatin1(no));
        s.readAlongNextRead();
    };
    qty(first, nullptr);  // prepared
    qty(second, "B2");
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction ? "in a transaction" : "alone");
        if (inTransaction) db->StartTransaction();
        along(second, "B2");
        double a = 0, b = 0;
        EXPECT_EQ(roundTrips([&] { a = qty(first, nullptr); }), 1);
        EXPECT_EQ(roundTrips([&] { b = qty(second, "B2"); }), 0);
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 2);
        // A write after the read along: the rows it brought are older than the write.
        along(second, "B2");
        qty(first, nullptr);
        db->Execute("UPDATE SLIP SET QTY = QTY + 10 WHERE NO = 'B2'");
        EXPECT_EQ(qty(second, "B2"), 12);
        db->Execute("UPDATE SLIP SET QTY = 2 WHERE NO = 'B2'");
        // A read along that fails costs the read it went with nothing.
        along(failing, "B2");
        EXPECT_EQ(qty(first, nullptr), 1);
        db->Execute("UPDATE SLIP SET QTY = 3 WHERE NO = 'B1'");
        if (inTransaction) db->Commit();
        EXPECT_EQ(server->Column("SELECT qty FROM slip WHERE no = 'B1'").first().toDouble(), 3);
        db->Execute("UPDATE SLIP SET QTY = 1 WHERE NO = 'B1'");
    }
}

// A form's work copy is a temporary table of the session, holding one document's lines: read
// whole in one round trip, where a read that may reach stored tables (or a long scratch table)
// goes through a cursor in a transaction of its own (and pays its end).
TEST_F(ServerWrites, AWorkCopyIsReadWholeInOneRoundTrip) {
    db->PrepareWorkCopy("SLIP", "WORK_SLIP");
    db->Execute("CREATE TEMP TABLE SCRATCH (NO VARCHAR(10))");
    for (int i = 0; i < 100; ++i)
        db->Execute(QStringLiteral("INSERT INTO WORK_SLIP (NO, QTY) VALUES ('N%1', %2)")
                        .arg(i, 3, 10, QLatin1Char('0'))
                        .arg(i));
    db->Execute("INSERT INTO SCRATCH SELECT NO FROM WORK_SLIP");
    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('N007', 1)");
    struct Case {
        const char* sql;
        int rows;
        bool whole;
    };
    const Case cases[] = {
        {"SELECT NO, QTY FROM WORK_SLIP ORDER BY NO", 100, true},
        {"SELECT W.NO FROM temp.WORK_SLIP W WHERE W.QTY >= 50 ORDER BY W.NO, W.QTY", 50, true},
        {"SELECT NO FROM WORK_SLIP WHERE NO IN (SELECT NO FROM SLIP)", 1, false},
        {"SELECT W.NO FROM WORK_SLIP W JOIN SLIP S ON S.NO = W.NO", 1, false},
        {"SELECT W.NO FROM WORK_SLIP W, SLIP S WHERE S.NO = W.NO", 1, false},
        {"SELECT NO FROM SLIP", 1, false},
        // A report's scratch table may be long: read as it is shown.
        {"SELECT NO FROM SCRATCH", 100, false},
    };
    int rows = 0;
    const auto read = [&](const char* sql) {
        return [&rows, sql] {
            TQuery q;
            q.SetDatabaseName("ZELVAR1");
            q.SQL().Add(QString::fromLatin1(sql));
            q.Open();
            rows = 0;
            for (; !q.Eof(); q.Next()) ++rows;
        };
    };
    for (const Case& c : cases) {
        read(c.sql)();  // prepared
        const int trips = roundTrips(read(c.sql));
        EXPECT_EQ(rows, c.rows) << c.sql;
        if (c.whole)
            EXPECT_EQ(trips, 1) << c.sql;
        else
            EXPECT_GT(trips, 1) << c.sql;
    }
    // Read whole inside a caller's transaction too, which goes on.
    db->StartTransaction();
    db->Execute("INSERT INTO SLIP (NO, QTY) VALUES ('N200', 1)");
    EXPECT_EQ(roundTrips(read(cases[0].sql)), 1);
    db->Execute("UPDATE SLIP SET QTY = 2 WHERE NO = 'N200'");
    db->Commit();
    EXPECT_EQ(rows, 100);
    EXPECT_EQ(stored("N200"), 1);
}

// A temporary table that cannot be made again on a new session (here: a function it calls is
// gone; a server still recovering does the same) is no table to go on with: the action is told
// the lost connection and writes nothing, and the next one makes the session again, whole.
TEST_F(ServerSessionLost, ATemporaryTableNotMadeAgainIsALostSession) {
    server->Exec("CREATE FUNCTION seven() RETURNS integer LANGUAGE sql AS 'SELECT 7'");
    db->Execute("CREATE TEMP TABLE WORK_SEVEN (A INTEGER DEFAULT (seven()), B INTEGER)");
    endSessions();
    server->Exec("DROP FUNCTION seven()");
    for (int action = 0; action < 2; ++action) {
        try {
            store(action == 0, QStringLiteral("L%1").arg(action));
            ADD_FAILURE() << "stored beside a session made in part";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeConnectionLost) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("剛才的動作沒有存入")))
                << e.Message().toStdString();
        }
        EXPECT_EQ(stored(QStringLiteral("L%1").arg(action)), 0);
        EXPECT_FALSE(db->InTransaction());
    }
    server->Exec("CREATE FUNCTION seven() RETURNS integer LANGUAGE sql AS 'SELECT 7'");
    EXPECT_NO_THROW(store(true, "L2"));
    EXPECT_EQ(stored("L2"), 1);
    EXPECT_EQ(db->Execute("INSERT INTO WORK_SEVEN (B) VALUES (1)"), 1);
    TQuery q;
    q.SetDatabaseName("ZELVAR1");
    q.SQL().Add("SELECT A FROM WORK_SEVEN");
    q.Open();
    EXPECT_EQ(q.Fields()[0]->AsInteger(), 7);
}

}  // namespace
