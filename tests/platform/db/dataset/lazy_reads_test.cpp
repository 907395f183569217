// Statements read as their rows are asked for: read to the end they give the whole result, and
// other statements run on the same connection half-way (reads, writes with or without a
// transaction, a failing read) leave their rows right and every write where it belongs.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/store.h"

namespace {

using zelvar::db::Handle;
using zelvar::db::PgConnection;
using zelvar::db::Stmt;

constexpr int kRows = 3000;
const QString kRead =
    "SELECT GOODSID, GOODSNO, GOODSNAME, PRICE FROM GOODS WHERE GOODSID > ? ORDER BY GOODSID";

class LazyReads : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        createTable("NOTES", {{"NOTEID", ftInteger}, {"NOTE", ftString, 20}},
                    {IndexDef("", "NOTEID", ixPrimary)});
        TDatabase* db = TDatabase::ForName("ZELVAR");
        db->StartTransaction();
        // Every tenth name is blank, so NULLs travel too.
        exec(QString("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM c WHERE i < %1) "
                     "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, PRICE) SELECT i, 'G' || i, "
                     "CASE WHEN i % 10 = 0 THEN NULL ELSE '品名 ' || i END, i * 0.5 FROM c")
                 .arg(kRows));
        db->Commit();
    }

    Handle& handle() { return TDatabase::ForName("ZELVAR")->ensureStore()->main(); }

    // A second connection to the same database, as another workstation has.
    std::unique_ptr<Handle> otherConnection() {
        if (onServer())
            return std::make_unique<Handle>(
                std::make_unique<PgConnection>(server->conninfo(), QString(), QString()));
        return std::make_unique<Handle>(dataFolder + "/" + TDatabase::DatabaseFileName(), false);
    }

    static QStringList row(const Stmt& s) {
        return {QString::number(s.int64(0)), s.text(1), s.isNull(2) ? "<null>" : s.text(2),
                QString::number(s.real(3))};
    }

    // Every row of the read from `after` on, read whole.
    QList<QStringList> whole(int after = 0) {
        Stmt s(handle(), kRead);
        s.bind(1, after);
        QList<QStringList> rows;
        while (s.step()) rows << row(s);
        return rows;
    }
};

}  // namespace

TEST_P(LazyReads, ReadToItsEndAResultEqualsTheWholeOne) {
    const QList<QStringList> expected = whole();
    ASSERT_EQ(expected.size(), kRows);
    // First batches smaller than one later batch, than the rest, and than the whole result.
    for (int first : {1, 7, 40, kRows, kRows + 1}) {
        SCOPED_TRACE(first);
        Stmt s(handle(), kRead);
        s.bind(1, 0);
        s.readLazily(first);
        QList<QStringList> rows;
        while (s.step()) rows << row(s);
        EXPECT_EQ(rows, expected);
        // Reset, it runs again from the start with the same values.
        s.reset();
        ASSERT_TRUE(s.step());
        EXPECT_EQ(row(s), expected.first());
    }
    // An empty result, and a read stopped early and dropped, leave the connection as it was.
    {
        Stmt s(handle(), kRead);
        s.bind(1, kRows);
        s.readLazily(40);
        EXPECT_FALSE(s.step());
    }
    {
        Stmt s(handle(), kRead);
        s.bind(1, 0);
        s.readLazily(40);
        for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.step());
    }
    EXPECT_FALSE(handle().inTransaction());
    EXPECT_EQ(whole(), expected);
}

// The other statement runs in the middle of a read that has given 10 rows; the read goes on. The
// read is left live on its handle, as the datasets leave theirs (anything else on the handle
// reads its rest first), and on the server also not (the connection reads its rest first).
TEST_P(LazyReads, OtherStatementsHalfWayLeaveTheRowsRightAndTheWritesWhereTheyBelong) {
    const QList<QStringList> expected = whole(100);
    TDatabase* db = TDatabase::ForName("ZELVAR");
    auto insert = [](Handle& h, int id) {
        Stmt w(h, "INSERT INTO NOTES (NOTEID, NOTE) VALUES (?, ?)");
        w.bindAll({id, "寫入"});
        w.step();
    };
    struct Case {
        const char* name;
        std::function<void(Handle&, int id)> between;
        int written;  // NOTES rows it adds for another connection to see
    };
    const std::vector<Case> cases{
        {"another read", [this](Handle&, int) { EXPECT_EQ(whole(2990).size(), 10); }, 0},
        {"a write on its own",
         [&](Handle& h, int id) {
             insert(h, id);
             EXPECT_FALSE(h.inTransaction());
         },
         1},
        {"a transaction that commits",
         [&](Handle& h, int id) {
             db->StartTransaction();
             insert(h, id);
             db->Commit();
         },
         1},
        {"a transaction that rolls back",
         [&](Handle& h, int) {
             db->StartTransaction();
             h.exec("DELETE FROM NOTES");
             db->Rollback();
         },
         0},
        {"a failing write",
         [&](Handle& h, int id) {
             insert(h, id);
             EXPECT_THROW(insert(h, id), EDatabaseError);
             EXPECT_FALSE(h.inTransaction());
         },
         1},
    };
    int id = 0, notes = 0;
    for (bool live : {true, false}) {
        if (!live && !onServer()) continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (live ? ", live" : ", not live"));
            Handle& h = handle();
            Stmt s(h, kRead);
            s.bind(1, 100);
            s.readLazily(5);
            QList<QStringList> rows;
            bool done = false;
            auto readOn = [&] {
                while (!done && s.step()) rows << row(s);
                done = true;
            };
            for (int i = 0; i < 10 && s.step(); ++i) rows << row(s);
            if (live) h.setLiveStatement(&s, readOn);
            // Reading holds no transaction that the program could see or commit.
            EXPECT_FALSE(h.inTransaction());
            c.between(h, ++id);
            notes += c.written;
            readOn();
            h.setLiveStatement(nullptr);
            EXPECT_EQ(rows, expected);
            EXPECT_FALSE(h.inTransaction());
            auto other = otherConnection();
            Stmt count(*other, "SELECT COUNT(*) FROM NOTES");
            ASSERT_TRUE(count.step());
            EXPECT_EQ(count.int64(0), notes);
        }
    }
}

// Inside a transaction a read goes on past the transaction's own writes, which stay the
// transaction's until it ends.
TEST_P(LazyReads, InsideATransactionTheReadAndTheWritesKeepTheirMeaning) {
    const QList<QStringList> expected = whole();
    TDatabase* db = TDatabase::ForName("ZELVAR");
    Handle& h = handle();
    db->StartTransaction();
    Stmt s(h, kRead);
    s.bind(1, 0);
    s.readLazily(40);
    QList<QStringList> rows;
    for (int i = 0; i < 40 && s.step(); ++i) rows << row(s);
    {
        Stmt w(h, "INSERT INTO NOTES (NOTEID, NOTE) VALUES (?, ?)");
        w.bindAll({7, "交易中"});
        w.step();
    }
    while (s.step()) rows << row(s);
    EXPECT_EQ(rows, expected);
    EXPECT_TRUE(h.inTransaction());
    auto other = otherConnection();
    {
        Stmt count(*other, "SELECT COUNT(*) FROM NOTES");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.int64(0), 0);  // not committed yet
    }
    db->Commit();
    Stmt count(*other, "SELECT COUNT(*) FROM NOTES");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.int64(0), 1);
}

// A read the server refuses half-way raises at the step that meets it, and leaves the
// connection with no transaction and ready for the next statement.
TEST_P(LazyReads, AReadFailingHalfWayLeavesTheConnectionUsable) {
    if (!onServer()) GTEST_SKIP() << "the file divides by zero without an error";
    Handle& h = handle();
    Stmt s(h, "SELECT GOODSID, 1 / (GOODSID - 500) FROM GOODS ORDER BY GOODSID");
    s.readLazily(40);
    int read = 0;
    EXPECT_THROW(
        {
            while (s.step()) ++read;
        },
        EDatabaseError);
    EXPECT_LT(read, 500);
    EXPECT_FALSE(h.inTransaction());
    EXPECT_EQ(whole().size(), kRows);
}

// A read refused in its first rows (on the server the cursor, the transaction it opens and its
// first rows go out together) raises at its first step and leaves no transaction of its own;
// inside a caller's transaction, the caller's is what stays, to be rolled back.
TEST_P(LazyReads, AReadRefusedInItsFirstRowsLeavesNothingOpen) {
    if (!onServer()) GTEST_SKIP() << "the file divides by zero without an error";
    TDatabase* db = TDatabase::ForName("ZELVAR");
    Handle& h = handle();
    for (const bool callers : {false, true}) {
        SCOPED_TRACE(callers ? "in a caller's transaction" : "on its own");
        if (callers) db->StartTransaction();
        {
            Stmt s(h, "SELECT GOODSID, 1 / (GOODSID - 5) FROM GOODS ORDER BY GOODSID");
            s.readLazily(40);
            EXPECT_THROW(s.step(), EDatabaseError);
        }
        EXPECT_EQ(h.inTransaction(), callers);
        if (callers) db->Rollback();
        EXPECT_FALSE(h.inTransaction());
        EXPECT_EQ(whole().size(), kRows);
        EXPECT_EQ(whole(kRows - 10).size(), 10);
    }
}

// A grid's first screen read from the server holds its table until the program has waited for
// its user a moment; then another workstation can take the table whole (a change of structure, a
// restore), and the grid still reads on right.
TEST_P(LazyReads, AGridLeftWaitingForItsUserHoldsItsTableOnlyAMoment) {
    if (!onServer()) GTEST_SKIP() << "a reader of the file holds no lock a writer waits for";
    int argc = 1;
    char program[] = "lazy_reads_test";
    char* argv[] = {program, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    ASSERT_EQ(t.FieldByName("GOODSID")->AsInteger(), 1);
    PgConnection other(server->conninfo(), QString(), QString());
    auto takeWhole = [&] {
        other.execNative("BEGIN");
        bool taken = true;
        try {
            other.execNative("LOCK TABLE goods IN ACCESS EXCLUSIVE MODE NOWAIT");
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeLocked);
            taken = false;
        }
        other.execNative("ROLLBACK");
        return taken;
    };
    EXPECT_FALSE(takeWhole());
    QEventLoop wait;
    QTimer::singleShot(Handle::kIdleReleaseMs + 300, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_TRUE(takeWhole());
    int rows = 1;
    for (t.Next(); !t.Eof(); t.Next()) ASSERT_EQ(t.FieldByName("GOODSID")->AsInteger(), ++rows);
    EXPECT_EQ(rows, kRows);
}

ZELVAR_ON_BOTH_ENGINES(LazyReads);
