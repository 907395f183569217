// Queries: SQL text as lines, parameters (one name twice, unbound NULL, from a data source that
// the query follows), RowsAffected, live queries writing back, grid reads.
#include <functional>
#include <utility>
#include <vector>

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/store.h"

namespace {

class Queries : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        for (int i = 1; i <= 5; ++i)
            exec(QString("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, PRICE, GOODSTYPE) VALUES "
                         "(%1, 'G%1', 'name %1', %2, '%3')")
                     .arg(i)
                     .arg(i * 10)
                     .arg(i % 2 ? "N" : "B"));
    }
};

}  // namespace

TEST_P(Queries, ParametersOneValuePerNameAndUnboundIsNull) {
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add("SELECT GOODSID FROM GOODS");
    q.SQL().Add("WHERE GOODSID = :ID OR PRICE = :ID * 10 OR GOODSNAME = :NAME");
    ASSERT_EQ(q.ParamCount(), 2);
    q.ParamByName("id")->SetAsInteger(2);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
    q.Close();
    q.ParamByName("ID")->Clear();
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_THROW(q.ParamByName("NOPE"), EDatabaseError);
}

TEST_P(Queries, ParametersFromADataSourceFollowTheMaster) {
    // The document lines' unit lookup: "WHERE GOODSID=:GOODSID" bound to the lines' current row.
    TTable lines;
    lines.SetDatabaseName("ZELVAR");
    lines.SetTableName("GOODS");
    lines.Open();
    TDataSource src(&lines);
    TQuery lk;
    lk.SetDatabaseName("ZELVAR");
    lk.SQL().Add("Select GOODSNAME,Goodsid From Goods");
    lk.SQL().Add("WHERE GOODSID=:GOODSID");
    lk.SetDataSource(&src);
    lk.Open();
    EXPECT_EQ(lk.FieldByName("GOODSNAME")->AsString(), "name 1");
    lines.Next();
    EXPECT_EQ(lk.FieldByName("GOODSNAME")->AsString(), "name 2");
    lines.Last();
    EXPECT_EQ(lk.FieldByName("GOODSNAME")->AsString(), "name 5");
}

TEST_P(Queries, ExecSqlAndRowsAffected) {
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add("UPDATE GOODS SET PRICE = PRICE + 1 WHERE GOODSTYPE = 'N'");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 3);
    q.SQL().Clear();
    q.SQL().Add("DELETE FROM GOODS WHERE GOODSID > :N");
    q.ParamByName("N")->SetAsInteger(3);
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 2);
    q.SQL().SetText("SELECT * FROM GOODS");
    q.ExecSQL();  // the engine ran a SELECT through ExecSQL too, changing nothing
    EXPECT_EQ(q.RowsAffected(), 0);
}

TEST_P(Queries, LiveQueryWritesBack) {
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SetRequestLive(true);
    q.SQL().Add("SELECT GOODSID, GOODSNO, PRICE FROM GOODS WHERE GOODSTYPE = 'N' ORDER BY GOODSID");
    q.Open();
    EXPECT_TRUE(q.CanModify());
    q.Next();
    q.Edit();
    q.FieldByName("PRICE")->SetAsFloat(99);
    q.Post();
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM GOODS WHERE GOODSID = 3").toDouble(), 99);
    q.Delete();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 4);
    EXPECT_EQ(q.FieldByName("GOODSID")->AsInteger(), 5);
    TQuery ro;
    ro.SetDatabaseName("ZELVAR");
    ro.SQL().Add("SELECT GOODSTYPE, COUNT(*) FROM GOODS GROUP BY GOODSTYPE");
    ro.Open();
    EXPECT_FALSE(ro.CanModify());
    EXPECT_THROW(ro.Edit(), EDatabaseError);
}

TEST_P(Queries, GridReadsDoNotMoveTheCurrentRow) {
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add("SELECT * FROM GOODS ORDER BY GOODSID DESC");
    q.Open();
    TField* id = q.FieldByName("GOODSID");
    EXPECT_EQ(q.DisplayRowCount(), 5);
    EXPECT_EQ(q.ValueAtRow(4, id).toInt(), 1);
    EXPECT_EQ(q.CurrentDisplayRow(), 0);
    q.GotoDisplayRow(3);
    EXPECT_EQ(id->AsInteger(), 2);
    EXPECT_EQ(q.RecNo(), 4);
}

TEST_P(Queries, WorkDatabaseForQueriesWithoutADatabaseName) {
    createTable("D3TEMP", {{"NAME", ftString, 10}, {"AMT", ftFloat}}, {}, "");
    exec("INSERT INTO D3TEMP VALUES ('a', 1)", "");
    exec("INSERT INTO D3TEMP VALUES ('a', 2)", "");
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(AMT) FROM D3TEMP", "").toDouble(), 3);
    EXPECT_THROW(scalar("SELECT * FROM D3TEMP"), EDatabaseError);  // not a company table
}

// A result read as rows are asked for stays the one of its opening: a write, a rollback or a
// change of structure on the connection makes it read its rest first.
TEST_P(Queries, AResultReadAsAskedStaysTheOneOfItsOpening) {
    for (int i = 6; i <= 400; ++i)
        exec(QString("INSERT INTO GOODS (GOODSID, GOODSNO, PRICE) VALUES (%1, 'G%1', %1)").arg(i));
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add(
        "SELECT GOODSID, PRICE, CASE WHEN GOODSID = 300 THEN 2.5 ELSE 1 END AS X "
        "FROM GOODS ORDER BY GOODSID");
    q.Open();
    EXPECT_EQ(q.FieldByName("GOODSID")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("X")->DataType(), ftInteger);  // as its first rows are
    TDatabase* db = TDatabase::ForName("ZELVAR");
    db->StartTransaction();
    exec("UPDATE GOODS SET PRICE = 0");
    exec("DELETE FROM GOODS WHERE GOODSID > 200");
    db->Rollback();
    exec("CREATE TABLE LATER (A INTEGER)");
    int rows = 0;
    double sum = 0, x = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        ++rows;
        sum += q.FieldByName("PRICE")->AsFloat();
        x += q.FieldByName("X")->AsFloat();
    }
    EXPECT_EQ(rows, 400);
    EXPECT_DOUBLE_EQ(x, 399 + 2.5);  // a later fraction is not cut
    EXPECT_DOUBLE_EQ(sum, 150 + (6 + 400) * 395 / 2.0);
    EXPECT_EQ(q.RecordCount(), 400);
    // Closed half read, it holds nothing: the table it read can go.
    q.Close();
    q.Open();
    exec("DROP TABLE LATER");
    exec("DELETE FROM GOODS");
    q.Close();
    q.Open();
    EXPECT_TRUE(q.IsEmpty());
}

// A report makes its work table on every run: that keeps the translations of every statement
// that does not name it, and a change of a table's structure has its own statements translated
// again.
TEST_P(Queries, AStructureChangeTranslatesAgainOnlyTheStatementsOfItsTable) {
    createTable("NOTES", {{"ID", ftInteger}, {"TXT", ftString, 10}});
    exec("INSERT INTO NOTES (ID, TXT) VALUES (1, 'a')");
    zelvar::db::Store* store = TDatabase::ForName("ZELVAR")->ensureStore();
    const QString onGoods = "SELECT GOODSNAME FROM GOODS WHERE GOODSID = :ID";
    const QString onNotes = "SELECT * FROM NOTES WHERE ID = :ID";
    const auto goods = store->compiled(onGoods);
    const auto notes = store->compiled(onNotes);

    exec("CREATE TEMP TABLE IF NOT EXISTS REPORTWORK (A FLOAT)");
    EXPECT_EQ(store->compiled(onGoods), goods);
    EXPECT_EQ(store->compiled(onNotes), notes);

    exec("ALTER TABLE NOTES ADD COLUMN MORE VARCHAR(5)");
    EXPECT_EQ(store->compiled(onGoods), goods);
    EXPECT_NE(store->compiled(onNotes), notes);
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add(onNotes);
    q.ParamByName("ID")->SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.FieldCount(), 3);
    EXPECT_EQ(q.FieldByName("TXT")->AsString(), "a");
}

// A line stored in a form's work copy and the total it changes go out together on a server. The
// total read along a write is the one after that write and never stands for a later one; a write
// that fails is told as alone, and a read that fails costs the write nothing.
TEST_P(Queries, AReadSentAlongAWorkCopyWriteIsTheOneAfterItOnly) {
    using zelvar::db::LightStatement;
    exec("CREATE TEMP TABLE WORKLINES (NO VARCHAR(10) NOT NULL, AMT FLOAT)");
    TDatabase& db = *TDatabase::ForName("ZELVAR");
    const QString total = "SELECT SUM(AMT) FROM WORKLINES WHERE NO = :NO";
    const auto along = [&](const QString& sql, const QString& no) {
        LightStatement s(db, sql);
        s.bind("NO", no);
        s.readAlongNextWrite();
    };
    const auto write = [&](const QString& sql) { LightStatement(db, sql).exec(); };
    const auto sum = [&](const QString& no) {
        LightStatement s(db, total);
        s.bind("NO", no);
        return s.next() ? s.real(0) : -1.0;
    };

    // Each step: the total of A sent along its first write, then the totals asked for.
    const struct {
        std::vector<const char*> writes;
        std::vector<std::pair<const char*, double>> totals;
    } steps[] = {
        {{"INSERT INTO WORKLINES (NO, AMT) VALUES ('A', 1)"}, {{"A", 1}, {"A", 1}}},
        {{"INSERT INTO WORKLINES (NO, AMT) VALUES ('A', 2)",
          "UPDATE WORKLINES SET AMT = 5 WHERE AMT = 1"},
         {{"A", 7}}},
        {{"INSERT INTO WORKLINES (NO, AMT) VALUES ('B', 4)"}, {{"B", 4}, {"A", 7}}},
        {{"DELETE FROM WORKLINES WHERE AMT = 2"}, {{"B", 4}, {"A", 5}}},
    };
    for (const auto& step : steps) {
        along(total, "A");
        for (const char* sql : step.writes) write(sql);
        for (const auto& [no, expected] : step.totals)
            EXPECT_EQ(sum(no), expected) << step.writes.front() << " " << no;
    }
    write("INSERT INTO WORKLINES (NO, AMT) VALUES ('A', 10)");

    along(total, "A");
    EXPECT_THROW(write("INSERT INTO WORKLINES (NO, AMT) VALUES (NULL, 100)"), EDatabaseError);
    EXPECT_EQ(sum("A"), 15);

    // A read the server fails (a division by zero; the file reads NULL) after a good write.
    const QString failing = "SELECT SUM(AMT) / (COUNT(*) - COUNT(*)) FROM WORKLINES WHERE NO = :NO";
    along(failing, "A");
    write("INSERT INTO WORKLINES (NO, AMT) VALUES ('A', 20)");
    EXPECT_EQ(sum("A"), 35);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM WORKLINES").toInt(), 4);
    along(failing, "A");
    write("INSERT INTO WORKLINES (NO, AMT) VALUES ('A', 40)");
    LightStatement asked(db, failing);
    asked.bind("NO", "A");
    if (onServer())
        EXPECT_THROW(asked.next(), EDatabaseError);
    else
        EXPECT_TRUE(asked.next() && asked.isNull(0));
    EXPECT_EQ(sum("A"), 75);
}

// A form's work copy is emptied for each document it types, a report's scratch table for each
// run (inside the report's read transaction). Nothing vacuums a temporary table on a server, and
// every read of it reads the rows emptied before as dead rows: its file is emptied too once they
// are many.
TEST_P(Queries, TemporaryTablesEmptiedAgainAndAgainKeepTheirFilesSmall) {
    using zelvar::db::LightStatement;
    createTable("NOTES", {{"NO", ftString, 10}, {"AMT", ftFloat}});
    exec("CREATE TEMP TABLE SCRATCH (NO VARCHAR(10), AMT FLOAT)");
    TDatabase& db = *TDatabase::ForName("ZELVAR");
    QString rows;
    for (int line = 0; line < 20; ++line)
        rows += QString("%1('doc', %2)").arg(line ? ", " : "").arg(line);
    const struct {
        const char* table;
        std::function<void()> empty;
    } ways[] = {
        {"WORK_NOTES", [&] { db.PrepareWorkCopy("NOTES", "WORK_NOTES"); }},
        {"SCRATCH", [&] { LightStatement(db, "DELETE FROM temp.SCRATCH").exec(); }},
        {"SCRATCH",
         [&] {
             db.StartReadTransaction();
             LightStatement(db, "DELETE FROM temp.SCRATCH").exec();
             db.Commit();
         }},
    };
    for (const auto& way : ways) {
        const QString table = way.table;
        for (int document = 0; document < 300; ++document) {
            way.empty();
            ASSERT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 0) << way.table << document;
            LightStatement(db, "INSERT INTO " + table + " (NO, AMT) VALUES " + rows).exec();
            ASSERT_EQ(scalar("SELECT SUM(AMT) FROM " + table).toInt(), 190) << document;
        }
        if (onServer())
            EXPECT_LT(
                scalar("SELECT pg_relation_size(to_regclass('pg_temp." + table.toLower() + "'))")
                    .toInt(),
                96 * 1024)
                << way.table;
    }
}

ZELVAR_ON_BOTH_ENGINES(Queries);
