// Transactions: one per connection; the shared-alias connection works inside the company
// connection's transaction; the usage log and work tables stay out of it.
#include <QElapsedTimer>
#include <thread>
#include <utility>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/store.h"

namespace {

class Transactions : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        createTable("STOCK", {{"STOREID", ftFloat}, {"GOODSID", ftFloat}, {"STOCKQTY", ftFloat}},
                    {IndexDef("", "STOREID;GOODSID", ixPrimary)});
        createTable("LOGINUSE",
                    {{"SQNO", ftAutoInc},
                     {"LOGINID", ftFloat},
                     {"FORMID", ftString, 30},
                     {"RUNTIME", ftString, 22}},
                    {IndexDef("", "SQNO", ixPrimary)}, "ZELVARSHARE");
        createTable("TEMPGOODS", {{"GOODSNO", ftString, 13}, {"QTY", ftFloat}}, {}, "");
        exec("INSERT INTO STOCK VALUES (1, 1, 10)");
    }
};

}  // namespace

TEST_P(Transactions, OneTransactionPerConnectionAndPerFolder) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    EXPECT_TRUE(company.InTransaction());
    try {
        company.StartTransaction();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeInTransaction);
    }
    // The shared alias names the same folder: its connection shares the transaction.
    TDatabase* shared = TDatabase::ForName("ZELVARSHARE");
    EXPECT_THROW(shared->StartTransaction(), EDatabaseError);
    company.Commit();
    EXPECT_FALSE(company.InTransaction());
    EXPECT_THROW(company.Commit(), EDatabaseError);
}

TEST_P(Transactions, RollbackUndoesRowsWrittenThroughBothConnections) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    TTable goods;
    goods.SetDatabaseName("ZELVAR");
    goods.SetTableName("GOODS");
    goods.Open();
    goods.Append();
    goods.FieldByName("GOODSID")->SetAsInteger(1);
    goods.FieldByName("GOODSNO")->SetAsString("N1");
    goods.Post();
    // The shared statement runner: sees the posted row, and its own update is in the transaction.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS", "ZELVARSHARE").toInt(), 1);
    EXPECT_EQ(exec("UPDATE STOCK SET STOCKQTY = STOCKQTY - 3 WHERE GOODSID = 1", "ZELVARSHARE"), 1);
    EXPECT_EQ(exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (2, 'N2')", "ZELVARSHARE"), 1);
    company.Rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 0);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 10.0);
    goods.Refresh();
    EXPECT_TRUE(goods.IsEmpty());
}

TEST_P(Transactions, OnlyTheConnectionThatStartedItEndsTheTransaction) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    exec("UPDATE STOCK SET STOCKQTY = 4");
    TDatabase* shared = TDatabase::ForName("ZELVARSHARE");
    EXPECT_TRUE(shared->InTransaction());  // its statements are part of the document's
    for (auto end : {&TDatabase::Commit, &TDatabase::Rollback}) {
        try {
            (shared->*end)();
            ADD_FAILURE() << "the shared connection ended the document's transaction";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeNoTransaction);
        }
    }
    EXPECT_TRUE(company.InTransaction());
    company.Rollback();
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 10.0);
    EXPECT_FALSE(shared->InTransaction());
}

TEST_P(Transactions, UsageLogAndWorkTablesSurviveARollbackAndDoNotWait) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    exec("UPDATE STOCK SET STOCKQTY = 0");  // the company file is now write-locked by the
                                            // transaction
    QElapsedTimer timer;
    timer.start();
    TTable log;
    log.SetDatabaseName("ZELVARSHARE");
    log.SetTableName("LOGINUSE");
    log.Open();
    log.Append();
    log.FieldByName("LOGINID")->SetAsInteger(1);
    log.FieldByName("FORMID")->SetAsString(QString::fromUtf8("進貨單"));
    log.Post();
    EXPECT_EQ(log.FieldByName("SQNO")->AsInteger(), 1);
    TTable work;
    work.SetTableName("TEMPGOODS");
    work.Open();
    work.AppendRecord({"G1", 5});
    // A scratch fill by insert-select into an autonomous table reads the committed company rows.
    exec("INSERT INTO LOGINUSE (LOGINID, FORMID) SELECT STOCKQTY, 'x' FROM STOCK", "ZELVARSHARE");
    EXPECT_LT(timer.elapsed(), 2000);
    company.Rollback();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOGINUSE", "ZELVARSHARE").toInt(), 2);
    EXPECT_EQ(scalar("SELECT LOGINID FROM LOGINUSE WHERE FORMID = 'x'", "ZELVARSHARE").toInt(), 10);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TEMPGOODS", "").toInt(), 1);
    // Joins still see the log.
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM LOGINUSE L, STOCK S WHERE L.LOGINID = S.STOREID").toInt(), 1);
}

TEST_P(Transactions, ClosingTheConnectionRollsBackItsTransaction) {
    {
        TDatabase company("ZELVAR", "ZELVAR1");
        company.Open();
        company.StartTransaction();
        exec("DELETE FROM STOCK");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK").toInt(), 1);
}

// Inside a transaction a statement that fails undoes itself alone: what was written before and
// after it is kept to the commit, and each statement counts the rows it changed.
TEST_P(Transactions, AFailingStatementUndoesOnlyItself) {
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    company.StartTransaction();
    EXPECT_EQ(exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'N1'), (2, 'N2')"), 2);
    const std::pair<const char*, TDbErrorCode> failing[] = {
        {"INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (3, 'N1')", dbeKeyViolation},
        {"UPDATE GOODS SET GOODSNO = 'N2' WHERE GOODSID = 1", dbeKeyViolation},
        {"UPDATE GOODS SET GOODSTYPE = 'XY' WHERE GOODSID = 1", dbeValueTooLong},
    };
    // The code of the error a statement meets; 0 when it runs.
    const auto refusal = [this](const char* sql) {
        try {
            exec(sql);
        } catch (const EDatabaseError& e) {
            return int(e.Code());
        }
        return 0;
    };
    for (const auto& [sql, code] : failing) {
        EXPECT_EQ(refusal(sql), int(code)) << sql;
        EXPECT_EQ(exec("UPDATE STOCK SET STOCKQTY = STOCKQTY + 1 WHERE GOODSID = 1"), 1) << sql;
    }
    EXPECT_EQ(exec("UPDATE GOODS SET PRICE = 5"), 2);
    company.Commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS WHERE PRICE = 5").toInt(), 2);
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS WHERE GOODSID = 1").toString(), "N1");
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 13.0);
}

// A read that fails inside a caller's transaction fails the transaction on both engines: its
// commit is refused, nothing of it is stored, and it stays open until it is rolled back; a
// savepoint older than the failure makes it usable again.
TEST_P(Transactions, AFailingReadFailsTheTransactionAlikeOnBothEngines) {
    exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (1, 'N1'), (2, 'N2')");
    const char* failingReads[] = {
        "SELECT NOSUCHCOLUMN FROM GOODS",            // refused as it is prepared
        "SELECT (SELECT GOODSID FROM GOODS) AS ID",  // refused as it runs
    };
    const auto failingRead = [this](const char* sql) {
        try {
            scalar(sql);
            ADD_FAILURE() << "read: " << sql;
        } catch (const EDatabaseError&) {
        }
    };
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    int qty = 10;
    for (const char* read : failingReads) {
        SCOPED_TRACE(read);
        company.StartTransaction();
        exec("UPDATE STOCK SET STOCKQTY = 99");
        failingRead(read);
        try {
            company.Commit();
            ADD_FAILURE() << "committed";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeSqlError) << e.Message().toStdString();
        }
        EXPECT_TRUE(company.InTransaction());
        company.Rollback();
        EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toInt(), qty);

        zelvar::db::Handle& h = company.store()->main();
        company.StartTransaction();
        h.savepoint("before");
        failingRead(read);
        h.rollbackTo("before");
        exec("UPDATE STOCK SET STOCKQTY = STOCKQTY + 1");
        EXPECT_NO_THROW(company.Commit());
        EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toInt(), ++qty);
    }
}

// A write whose common tables come first is the write it ends in, and one naming its table in
// its schema writes that table: its table's lengths are checked, and it is refused whole, as its
// plain form is.
TEST_P(Transactions, AWriteAfterItsCommonTablesIsCheckedAsAnyWrite) {
    exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE) VALUES (1, 'N1', 'A')");
    for (const char* sql :
         {"WITH X AS (SELECT 'XY' AS T) UPDATE GOODS SET GOODSTYPE = (SELECT T FROM X) "
          "WHERE GOODSID = 1",
          "WITH X AS (SELECT 2 AS K, 'XY' AS T) INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE) "
          "SELECT K, 'N2', T FROM X",
          "UPDATE main.GOODS SET GOODSTYPE = 'XY' WHERE GOODSID = 1",
          "INSERT INTO main.GOODS (GOODSID, GOODSNO, GOODSTYPE) VALUES (2, 'N2', 'XY')"}) {
        try {
            exec(sql);
            ADD_FAILURE() << "stored: " << sql;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeValueTooLong) << sql << ": " << e.Message().toStdString();
        }
    }
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID = 1").toString(), "A");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 1);
    EXPECT_EQ(exec("WITH X AS (SELECT 'B' AS T) UPDATE GOODS SET GOODSTYPE = (SELECT T FROM X) "
                   "WHERE GOODSID = 1"),
              1);
    EXPECT_EQ(scalar("SELECT GOODSTYPE FROM GOODS WHERE GOODSID = 1").toString(), "B");
}

// A prompt is caught while this thread holds a write transaction, from its start, and at no
// other time: not in a read snapshot, not after the commit or the
// rollback, not on another thread (another workstation in a test).
TEST_P(Transactions, APromptIsCaughtOnlyWhileAWriteTransactionIsOpen) {
    QStringList caught;
    auto guard = TDatabase::SetPromptInWriteTransactionHook([&](const QString& t) { caught << t; });
    TDatabase company("ZELVAR", "ZELVAR1");
    company.Open();
    TDatabase::PromptShown("closed");
    company.StartReadTransaction();
    scalar("SELECT COUNT(*) FROM STOCK");
    TDatabase::PromptShown("reading");
    company.Commit();
    company.StartTransaction();
    exec("UPDATE STOCK SET STOCKQTY = 4", "ZELVARSHARE");
    TDatabase::PromptShown("writing");
    std::thread([] { TDatabase::PromptShown("another workstation"); }).join();
    company.Commit();
    TDatabase::PromptShown("committed");
    company.StartTransaction();
    TDatabase::PromptShown("begun, nothing written yet");  // the lock is taken at the start
    company.Rollback();
    TDatabase::PromptShown("rolled back");
    TDatabase::SetPromptInWriteTransactionHook(std::move(guard));
    EXPECT_EQ(caught, (QStringList{"writing", "begun, nothing written yet"}));
}

ZELVAR_ON_BOTH_ENGINES(Transactions);
