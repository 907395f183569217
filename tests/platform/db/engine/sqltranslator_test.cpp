// The program's local SQL, quoted verbatim from its forms and rules, translated and run. Each
// construct of the dialect appears at least once; where a statement comes from is named beside it.
#include "platform/db/engine/sqltranslator.h"

#include "dbfixture.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlquote.h"

namespace {

// Builds the program's tables with the column types the quoted statements expect, then seeds rows
// whose values the cases compute from.
class Dialect : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        // CUSFAC row 2 has NULLs and a SALESID of 9, which is absent from SALES. Several cases
        // rely on these gaps.
        createTable("CUSFAC",
                    {{"CUSFACID", ftFloat},
                     {"CUSFACNO", ftString, 9},
                     {"CORP", ftString, 30},
                     {"NAME1", ftString, 8},
                     {"TAX", ftFloat},
                     {"NOTE", ftString, 20},
                     {"SALESID", ftFloat},
                     {"UNIFORM", ftString, 8}},
                    {IndexDef("", "CUSFACID", ixPrimary)});
        createTable("OUTDATA",
                    {{"OUTNO", ftString, 10},
                     {"OUTDATE", ftString, 10},
                     {"CUSFACID", ftFloat},
                     {"CUSFACNO", ftString, 9},
                     {"DISCOUNT", ftFloat},
                     {"TMONEY", ftFloat},
                     {"OKMONEY", ftFloat},
                     {"NOTE", ftMemo},
                     {"FINISH", ftString, 1},
                     {"SALESID", ftFloat},
                     {"TAX", ftFloat},
                     {"UNIFORM", ftString, 8}},
                    {IndexDef("", "OUTNO", ixPrimary)});
        // SQNO is auto-increment, so the OUTDATAS inserts below list their columns and leave SQNO
        // out.
        createTable("OUTDATAS",
                    {{"SQNO", ftAutoInc},
                     {"OUTNO", ftString, 10},
                     {"GOODSID", ftFloat},
                     {"QTY", ftFloat},
                     {"PRICE", ftFloat},
                     {"DISCOUNT", ftFloat},
                     {"NOTE", ftString, 12},
                     {"GOODSCOST", ftFloat},
                     {"SN", ftInteger},
                     {"INPUTNO", ftString, 10}},
                    {IndexDef("", "SQNO", ixPrimary)});
        createTable(
            "OUTDATB",
            {{"OUTBNO", ftString, 10}, {"OUTNO", ftString, 10}, {"OUTBDATE", ftString, 10}});
        createTable("OUTDATBS", {{"OUTBNO", ftString, 10}, {"GOODSID", ftFloat}, {"QTY", ftFloat}});
        createTable("GOODS",
                    {{"GOODSID", ftFloat},
                     {"GOODSNO", ftString, 13},
                     {"GOODSNAME", ftString, 30},
                     {"GOODSTYPE", ftString, 1},
                     {"STOPMARK", ftString, 5},
                     {"OVERDATE", ftString, 10},
                     {"TYPEID", ftInteger},
                     {"UNIT2", ftString, 8},
                     {"UNIT3", ftString, 8},
                     {"UNIT23", ftFloat},
                     {"GOODSCOST", ftFloat}},
                    {IndexDef("", "GOODSID", ixPrimary)});
        createTable("STOCK", {{"STOREID", ftFloat},
                              {"GOODSID", ftFloat},
                              {"STOCKQTY", ftFloat},
                              {"PLACEID", ftInteger}});
        createTable("STORE", {{"STOREID", ftFloat}, {"STORENAME", ftString, 20}});
        createTable("STOREPLACE", {{"PLACEID", ftInteger}, {"PLACENAME", ftString, 20}});
        createTable("PHRASE01", {{"TYPEID", ftInteger}, {"TYPEA", ftString, 16}});
        createTable("SALES", {{"SALESID", ftFloat}, {"NAMEA", ftString, 8}});
        createTable("HISTORY", {{"SQNO", ftAutoInc}, {"CUSFACID", ftFloat}, {"GOODSID", ftFloat}},
                    {IndexDef("", "SQNO", ixPrimary)});
        createTable("SYSTEMS", {{"MFRAC", ftFloat}});
        createTable(
            "TURNOVER",
            {{"TURNDATE", ftString, 10}, {"TURNNAME", ftString, 10}, {"SHOULDMONEY", ftFloat}});
        createTable("USERA", {{"COMPID", ftString, 3},
                              {"USERID", ftString, 10},
                              {"PASSWD", ftString, 10},
                              {"CANAGREE", ftString, 5}});

        exec(
            QString::fromUtf8("INSERT INTO CUSFAC VALUES (1, 'C001', '大明商行', 'Wang', 5, 'cust "
                              "note', 1, '12345678')"));
        exec(QString::fromUtf8(
            "INSERT INTO CUSFAC VALUES (2, 'C002', 'abc trading', NULL, 0, NULL, 9, NULL)"));
        // Both headers belong to customer 1 and both are finished. Only the first has a discount
        // (30) and only the second has OKMONEY (100) and SALESID 9.
        exec(
            "INSERT INTO OUTDATA VALUES ('141105001', '114/11/05', 1, 'C001', 30, 1000, 0, 'head "
            "note', 'Y', 1, 5, '87654321')");
        exec(
            "INSERT INTO OUTDATA VALUES ('141201001', '114/12/01', 1, 'C001', 0, 500, 100, NULL, "
            "'Y', 9, 0, NULL)");
        // Slip 141105001 has two lines. Goods 1 has qty 2, price 12.345678, 95 percent and SN 5.
        // Goods 2 has qty 3, price 10, 100 percent and SN 12.
        exec(
            "INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY, PRICE, DISCOUNT, NOTE, GOODSCOST, SN) "
            "VALUES ('141105001', 1, 2, 12.345678, 95, 'line note', 3.33333333, 5)");
        exec(
            "INSERT INTO OUTDATAS (OUTNO, GOODSID, QTY, PRICE, DISCOUNT, NOTE, GOODSCOST, SN) "
            "VALUES ('141105001', 2, 3, 10, 100, NULL, 1, 12)");
        exec("INSERT INTO OUTDATB VALUES ('B1', '141105001', '114/11/20')");
        // Goods 1 has two returned lines on B1, 1 and 0.5, which sum to 1.5.
        exec("INSERT INTO OUTDATBS VALUES ('B1', 1, 1)");
        exec("INSERT INTO OUTDATBS VALUES ('B1', 1, 0.5)");
        // Goods 3 has a NULL OVERDATE, no units and no cost.
        exec(
            "INSERT INTO GOODS VALUES (1, 'P001', 'Pen', 'N', 'False', '114/01/01', 1, 'box', "
            "'pcs', 12, 10.7)");
        exec(
            "INSERT INTO GOODS VALUES (2, 'P002', 'Pad', 'S', 'True', '113/12/31', 9, 'box', "
            "'pcs', 10, 2.2)");
        exec(
            "INSERT INTO GOODS VALUES (3, 'P003', 'Ink', 'B', 'False', NULL, 1, NULL, NULL, 1, "
            "NULL)");
        exec("INSERT INTO STOCK VALUES (1, 1, 10, 1)");
        // The second stock row stands on place 7, which has no STOREPLACE row.
        exec("INSERT INTO STOCK VALUES (1, 3, 4, 7)");
        exec(QString::fromUtf8("INSERT INTO STORE VALUES (1, '總倉')"));
        exec(QString::fromUtf8("INSERT INTO STOREPLACE VALUES (1, 'A區')"));
        exec(QString::fromUtf8("INSERT INTO PHRASE01 VALUES (1, '文具')"));
        exec(QString::fromUtf8("INSERT INTO SALES VALUES (1, '小王')"));
        exec("INSERT INTO SYSTEMS VALUES (2)");
        // Two of the three turnover dates fall within year 114.
        exec("INSERT INTO TURNOVER VALUES ('114/01/05', 'A', 1)");
        exec("INSERT INTO TURNOVER VALUES ('113/12/31', 'B', 2)");
        exec("INSERT INTO TURNOVER VALUES ('114/12/31', 'C', 3)");
        exec("INSERT INTO USERA VALUES ('001', 'ZELVAR', 'a864', 'True')");
    }

    // SetText replaces any earlier statement. The count is the RecordCount of the opened result.
    int count(const QString& sql) {
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().SetText(sql);
        q.Open();
        return q.RecordCount();
    }
};

}  // namespace

// ---- translation alone --------------------------------------------------------------------

TEST(SqlTranslator, TableNamesWithDb) {
    // Only the table name changes: the ".db" suffix is dropped, while keywords and the rest of the
    // text keep their spelling.
    EXPECT_EQ(SqlTranslator::translate("select * from SALES.db Where NAMEA Like 'x'"),
              "select * from SALES Where NAMEA Like 'x'");
    // A double-quoted file name becomes the bare upper-case table name.
    EXPECT_EQ(
        SqlTranslator::translate("UPDATE \"retails.DB\" SET NEWSALENO='1' WHERE SALENO = '2'"),
        "UPDATE RETAILS SET NEWSALENO='1' WHERE SALENO = '2'");
    EXPECT_EQ(SqlTranslator::normalizeTableName("\"History.db\""), "HISTORY");
    // targetTable gives the written table in the same normalized form.
    EXPECT_EQ(SqlTranslator::targetTable("Update \"InDatas.db\" SET Qtyt3=0"), "INDATAS");
}

// What a statement is routed by (which handle writes it, whose lengths are checked, which
// cursors go stale) is read once, as the server engine reads it: a WITH's part that writes, a
// name in its schema, REPLACE and a bare VALUES included.
TEST(SqlTranslator, EachStatementIsRoutedByWhatItDoes) {
    using Kind = SqlTranslator::Kind;
    // One statement with the kind and written table it must be routed by. The target is empty when
    // the statement writes nothing.
    struct Case {
        const char* sql;
        Kind kind;
        const char* target;
    };
    for (const Case& c : {
             Case{"SELECT * FROM T", Kind::Select, ""},
             Case{"(SELECT K FROM T)", Kind::Select, ""},
             Case{"VALUES (1, 2)", Kind::Select, ""},
             Case{"WITH X AS (SELECT K FROM U) SELECT * FROM X", Kind::Select, ""},
             Case{"WITH X AS (SELECT K FROM U) INSERT INTO T (K) SELECT K FROM X", Kind::Insert,
                  "T"},
             Case{"WITH X AS (DELETE FROM U RETURNING K) SELECT * FROM X", Kind::Delete, "U"},
             Case{"INSERT INTO main.GOODS (K) VALUES (1)", Kind::Insert, "GOODS"},
             Case{"UPDATE main.\"Goods.db\" SET N = 1", Kind::Update, "GOODS"},
             Case{"INSERT OR REPLACE INTO Sales.db (K) VALUES (1)", Kind::Insert, "SALES"},
             Case{"REPLACE INTO T (K) VALUES (1)", Kind::Insert, "T"},
             Case{"DELETE FROM \"History.db\" WHERE K = 1", Kind::Delete, "HISTORY"},
             Case{"UPDATE temp.W SET N = 1", Kind::Update, "TEMP"},
             Case{"CREATE TEMP TABLE IF NOT EXISTS W (K INTEGER)", Kind::Create, "W"},
             Case{"CREATE UNIQUE INDEX I ON T (K)", Kind::Create, "T"},
             Case{"DROP TABLE IF EXISTS temp.W", Kind::Drop, "TEMP"},
             Case{"ALTER TABLE Sales.db ADD X CHAR(4)", Kind::Alter, "SALES"},
             Case{"PRAGMA user_version", Kind::Other, ""},
         }) {
        // Streaming the statement into each expectation names it in any failure.
        EXPECT_EQ(SqlTranslator::kindOf(QString::fromUtf8(c.sql)), c.kind) << c.sql;
        EXPECT_EQ(SqlTranslator::targetTable(QString::fromUtf8(c.sql)), QString::fromUtf8(c.target))
            << c.sql;
    }
}

TEST(SqlTranslator, DoubleQuotedLiterals) {
    // Double-quoted values become single-quoted literals.
    EXPECT_EQ(SqlTranslator::translate("Update Systems Set InPiKind = \"0\", OutPiKind = \"0\""),
              "Update Systems Set InPiKind = '0', OutPiKind = '0'");
    // The two trailing spaces of the input are gone from the result.
    EXPECT_EQ(SqlTranslator::translate(
                  "SELECT OUTNO,SALETYPE FROM OUTDATA WHERE OUTDATA.SALETYPE <> \"N\"  "),
              "SELECT OUTNO,SALETYPE FROM OUTDATA WHERE OUTDATA.SALETYPE <> 'N'");
}

// Only the column left of SET loses its table qualifier. The WHERE and the subquery keep theirs,
// and the trailing space is trimmed.
TEST(SqlTranslator, QualifiedColumnLeftOfSet) {
    EXPECT_EQ(
        SqlTranslator::translate("UPDATE OUTDATA SET OUTDATA.SALESID = 3 WHERE OUTDATA.SALESID NOT "
                                 "IN ( SELECT SALES.SALESID FROM SALES ) "),
        "UPDATE OUTDATA SET SALESID = 3 WHERE OUTDATA.SALESID NOT IN ( SELECT SALES.SALESID FROM "
        "SALES )");
}

TEST(SqlTranslator, SeveralAddClausesMakeSeveralStatements) {
    // Each ADD clause yields two statements, the ALTER first. The names are upper-cased and
    // quoted. The second statement of each pair is not checked here.
    const QStringList out = SqlTranslator::translateStatements(
        "ALTER TABLE \"Systems.db\" ADD InPiKind CHAR(1), ADD OutPiKind CHAR(1)");
    ASSERT_EQ(out.size(), 4);
    EXPECT_TRUE(out[0].startsWith("ALTER TABLE \"SYSTEMS\" ADD COLUMN \"INPIKIND\" CHAR(1)"));
    EXPECT_TRUE(out[2].startsWith("ALTER TABLE \"SYSTEMS\" ADD COLUMN \"OUTPIKIND\" CHAR(1)"));
}

TEST(SqlTranslator, NumbersGluedToKeywords) {
    // A space is put between a number and a keyword glued to it.
    EXPECT_EQ(SqlTranslator::translateFilter("COUNTERID=1AND RETAILID=5"),
              "COUNTERID=1 AND RETAILID=5");
    EXPECT_EQ(SqlTranslator::translate("SELECT * FROM T WHERE A<>0And B=1"),
              "SELECT * FROM T WHERE A<>0 And B=1");
    // An exponent letter belongs to its number, so 1e5 and 2.5E-3 stay unchanged.
    EXPECT_EQ(SqlTranslator::translate("SELECT 1e5, 2.5E-3 FROM T"), "SELECT 1e5, 2.5E-3 FROM T");
}

TEST(SqlTranslator, CastSubstringTrimAndDivision) {
    // SUBSTRING(x FROM s FOR n) becomes substr(x, s, n).
    EXPECT_EQ(
        SqlTranslator::translate("SELECT SUBSTRING(OUTDATE FROM 1 FOR 6) AS THEDAY FROM OUTDATA"),
        "SELECT substr(OUTDATE, 1, 6) AS THEDAY FROM OUTDATA");
    // CAST(x AS CHAR(n)) becomes zelvar_char(x, n).
    EXPECT_EQ(SqlTranslator::translate("UPDATE X SET SN1 = CAST( SN AS CHAR(1))"),
              "UPDATE X SET SN1 = zelvar_char(SN, 1)");
    // TRIM(BOTH c FROM x) becomes trim(x, c).
    EXPECT_EQ(SqlTranslator::translate("SELECT TRIM(BOTH ' ' FROM NAME) FROM T"),
              "SELECT trim(NAME, ' ') FROM T");
    // The divisor side is multiplied by 1.0 so that whole numbers divide as reals.
    EXPECT_EQ(SqlTranslator::translate("SELECT A/B FROM T"), "SELECT A*1.0/B FROM T");
}

TEST(SqlTranslator, ParametersByNameOnceEach) {
    // Names are matched without regard to case and the first spelling is kept, so :SCUSTNO adds
    // nothing new.
    EXPECT_EQ(SqlTranslator::parameterNames(
                  "SELECT * FROM T WHERE A = :sCustNo OR B LIKE :SCUSTNO AND C = :Searchday"),
              QStringList({"sCustNo", "Searchday"}));
    // A colon inside a string literal does not start a parameter.
    EXPECT_TRUE(SqlTranslator::parameterNames("SELECT '12:30' FROM T").isEmpty());
}

// ---- run on a database ----------------------------------------------------------------------

TEST_P(Dialect, DotDbTableNames) {
    // The salesperson picker's query.
    EXPECT_EQ(count(QString::fromUtf8("select * from SALES.db Where NAMEA Like '小%'")), 1);
    // The retail period query: a table named by its file in double quotes, with an alias.
    EXPECT_EQ(count("SELECT TurnDate,TurnName FROM \"TurnOver.DB\" Turnover WHERE  TurnDate "
                    "Between '114/01/01' AND '114/12/31'"),
              2);
}

// The statement breaks its lines with "\n\r". Dates in text order put 113/12/31 before 114/01/01,
// and goods 3's NULL date is left out, so two rows remain.
TEST_P(Dialect, MinguoDatesCompareInBinaryOrder) {
    // StopExpiredGoods: dates in text order.
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().SetText(
        "SELECT OVERDATE,GOODSID,GOODSNO,GOODSTYPE FROM GOODS\n\r WHERE OVERDATE IS NOT NULL\n\r "
        "ORDER BY OVERDATE");
    q.Open();
    EXPECT_EQ(q.FieldByName("OVERDATE")->AsString(), "113/12/31");
    q.Next();
    EXPECT_EQ(q.FieldByName("OVERDATE")->AsString(), "114/01/01");
    EXPECT_EQ(q.RecordCount(), 2);
}

// exec returns RowsAffected. Both OUTDATAS lines belong to 141105001, so two rows change.
TEST_P(Dialect, DoubleQuotedLiteralsAndQualifiedSet) {
    // The database upgrade: values between double quotes; a qualified column left of SET.
    EXPECT_EQ(exec("UPDATE OUTDATAS SET INPUTNO = \"141105001\"  WHERE OUTNO = \"141105001\"  "),
              2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE INPUTNO = '141105001'").toInt(), 2);
    // Only the second header's SALESID 9 is missing from SALES, so one row changes, after which
    // both headers have SALESID 1.
    EXPECT_EQ(exec("UPDATE OUTDATA SET OUTDATA.SALESID = 1 WHERE OUTDATA.SALESID NOT IN ( SELECT "
                   "SALES.SALESID FROM SALES ) "),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE SALESID = 1").toInt(), 2);
}

// The upgrade's column types map to field types as follows: CHAR(1) to a string of size 1,
// smallint to Smallint, FLOAT(10,4) to Float, TIMESTAMP to DateTime and Boolean to Boolean.
TEST_P(Dialect, AlterTableWithSeveralAddClauses) {
    // The database upgrade: file name in double quotes, several ADD clauses, then the fill.
    exec("ALTER TABLE \"Systems.db\" ADD InPiKind CHAR(1), ADD OutPiKind CHAR(1)");
    exec("Update Systems Set InPiKind = \"0\", OutPiKind = \"0\"");
    exec("ALTER TABLE \"History.db\" ADD InPrice FLOAT(10,4)");
    exec("ALTER TABLE \"History.db\" ADD InUpdDate TIMESTAMP");
    exec("ALTER TABLE \"Cusfac.db\" ADD UpdateMark Boolean");
    exec("ALTER TABLE \"Systems.db\" ADD InTax smallint, ADD OutTax smallint");
    TTable t;
    t.SetDatabaseName("ZELVAR");
    // The table is reached by its file name in a mixed-case spelling.
    t.SetTableName("Systems.DB");
    t.Open();
    EXPECT_EQ(t.FieldByName("INPIKIND")->DataType(), ftString);
    EXPECT_EQ(t.FieldByName("INPIKIND")->Size(), 1);
    // The fill above set the one SYSTEMS row to "0".
    EXPECT_EQ(t.FieldByName("OUTPIKIND")->AsString(), "0");
    EXPECT_EQ(t.FieldByName("INTAX")->DataType(), ftSmallint);
    t.Close();
    t.SetTableName("HISTORY");
    t.Open();
    EXPECT_EQ(t.FieldByName("INPRICE")->DataType(), ftFloat);
    EXPECT_EQ(t.FieldByName("INUPDDATE")->DataType(), ftDateTime);
    t.Close();
    t.SetTableName("CUSFAC");
    t.Open();
    EXPECT_EQ(t.FieldByName("UPDATEMARK")->DataType(), ftBoolean);
}

TEST_P(Dialect, LogicalLiteralsAsTheProgramComparesThem) {
    // The goods check of the document lines: logical texts in alpha fields.
    EXPECT_EQ(
        count("SELECT GoodsID,GoodsNo FROM GOODS WHERE GOODSNO ='P001' AND STOPMARK= 'False'"), 1);
    // The counter-cash manager check.
    EXPECT_EQ(count("SELECT * FROM USERA WHERE COMPID='001' AND USERID='ZELVAR' AND PASSWD='a864' "
                    "AND CANAGREE='True' "),
              1);
    // A logical field compared with the logical literals.
    exec("ALTER TABLE \"Cusfac.db\" ADD UpdateMark Boolean");
    // Customer 1 becomes TRUE while customer 2 stays NULL, so each of the next two counts finds
    // one row.
    exec("UPDATE CUSFAC SET UpdateMark = TRUE WHERE CUSFACID = 1");
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE UpdateMark = TRUE"), 1);
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE UpdateMark = FALSE OR UpdateMark IS NULL"), 1);
    // ... and with the texts the program writes for logical values.
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE UpdateMark = 'True'"), 1);
    // Customer 1 equals "True" and customer 2 is NULL, so the inequality holds for neither row.
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE CUSFAC.UPDATEMARK <> \"True\""), 0);
    exec("UPDATE CUSFAC SET UpdateMark = 'False'");
    // Both rows match with the text on the left side of the comparison.
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE 'False' = UpdateMark"), 2);
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("CUSFAC");
    // A filter written with the logical text also works on a Boolean field.
    t.SetFilter("UPDATEMARK='False'");
    t.SetFiltered(true);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_FALSE(t.FieldByName("UPDATEMARK")->AsBoolean());
}

TEST_P(Dialect, LikeWithWildcardsIgnoresTheCaseOfLetters) {
    // The document query dialogs: they put typed capitals into the statement.
    EXPECT_EQ(
        count(
            "SELECT * FROM CUSFAC CUS WHERE CUS.CUSFACNO IS NOT NULL  AND CUS.CORP LIKE '%ABC%' "),
        1);
    EXPECT_EQ(count("SELECT * FROM OUTDATA INN WHERE INN.OUTNO LIKE '1411%' "), 1);
    // The document numbering, kind 7: two single-character wildcards.
    EXPECT_EQ(count("Select OUTNO From OUTDATA Where OUTNO Like '1411__001' ORDER BY OUTNO Desc"),
              1);
    EXPECT_EQ(count("Select OUTNO From OUTDATA Where OUTNO Like '1411_001' ORDER BY OUTNO Desc"),
              0);
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE UPPER(CORP) = 'ABC TRADING'"), 1);
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE TRIM(BOTH ' ' FROM CUSFACNO) = 'C002'"), 1);
}

// The base query finds goods 1 (type N) and goods 3 (type B), both in store 1.
TEST_P(Dialect, ScalarSubqueryOfTwoRowsIsAnError) {
    // The stock query: the warehouse chosen by name.
    const QString base =
        " Select Stock.GoodsID,Goods.GoodsNo,STOCK.STOREID,Goods.GoodsName, "
        "Goods.Unit2,Goods.Unit3,Goods.Unit23,Stock.PLACEID,StockQty,  "
        "StorePlace.PLACENAME,PHRASE01.TYPEID,PHRASE01.TYPEA from Stock  INNER JOIN GOODS ON "
        "(STOCK.GOODSID=GOODS.GOODSID)  FULL OUTER JOIN STOREPLACE ON "
        "(STOREPLACE.PLACEID=STOCK.PLACEID)  FULL OUTER JOIN PHRASE01 ON "
        "(PHRASE01.TYPEID=GOODS.TYPEID)  WHERE ((GOODS.GOODSTYPE='N') OR (GOODS.GOODSTYPE='B')) ";
    const QString byStore = QString::fromUtf8(
        " AND Stock.StoreID=(Select StoreID From Store Where StoreName = '總倉')");
    EXPECT_EQ(count(base + byStore), 2);
    // A second store with the same name makes the subquery return two rows. Opening the query must
    // then throw dbeSubqueryRows, and FAIL catches a silent run.
    exec(QString::fromUtf8("INSERT INTO STORE VALUES (2, '總倉')"));
    try {
        count(base + byStore);
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeSubqueryRows);
    }
}

// The shapes a scalar subquery takes in the program's statements, each run for its value: an
// aggregate nested in a function or an expression yields one row and must not be wrapped again.
TEST_P(Dialect, ScalarSubqueryShapes) {
    // A negative value marks a statement that is only executed; its effect is checked after the
    // loop.
    struct Case {
        const char* sql;
        double value;
    };
    // The expected values, worked from the seeds: SUM(QTY) is 2+3=5. Goods 2 gives 3*10-3=27.
    // MAX(PRICE) 12.345678 rounds to 12.3. COUNT gives 2+1=3. The single B1 group sums to 1.5.
    // MAX(QTY) picks qty 3. Stock 10 minus 1.5 returned gives 8.5.
    const Case cases[] = {
        {"SELECT (SELECT QTY FROM OUTDATAS WHERE GOODSID = 2) FROM SYSTEMS", 3},
        {"SELECT (SELECT SUM(QTY) FROM OUTDATAS) FROM SYSTEMS", 5},
        {"SELECT (SELECT COALESCE(SUM(QTY),0) FROM OUTDATAS WHERE GOODSID = 1) FROM SYSTEMS", 2},
        {"SELECT (SELECT COALESCE(SUM(QTY),0) FROM OUTDATAS WHERE GOODSID = 9) FROM SYSTEMS", 0},
        {"SELECT (SELECT SUM(QTY*PRICE) - SUM(QTY) FROM OUTDATAS WHERE GOODSID = 2) FROM SYSTEMS",
         27},
        {"SELECT (SELECT ROUND(MAX(PRICE), 1) FROM OUTDATAS) FROM SYSTEMS", 12.3},
        {"SELECT (SELECT IFNULL(COUNT(*), 0) + 1 FROM OUTDATAS) FROM SYSTEMS", 3},
        {"SELECT (SELECT SUM(QTY) AS S FROM OUTDATBS GROUP BY OUTBNO) FROM SYSTEMS", 1.5},
        {"SELECT (SELECT COALESCE(SUM(QTY),0) FROM OUTDATAS WHERE GOODSID = (SELECT GOODSID FROM "
         "GOODS WHERE GOODSNO = 'P002')) FROM SYSTEMS",
         3},
        {"SELECT (SELECT QTY FROM OUTDATAS WHERE QTY = (SELECT MAX(QTY) FROM OUTDATAS)) FROM "
         "SYSTEMS",
         3},
        {"SELECT STOCKQTY - (SELECT COALESCE(SUM(QTY),0) FROM OUTDATBS WHERE OUTDATBS.GOODSID = "
         "STOCK.GOODSID) FROM STOCK WHERE GOODSID = 1",
         8.5},
        {"UPDATE GOODS SET GOODSCOST = (SELECT COALESCE(SUM(QTY),0) FROM OUTDATAS WHERE "
         "OUTDATAS.GOODSID = GOODS.GOODSID) WHERE GOODSID = 1",
         -1},
    };
    // SCOPED_TRACE names the statement in any failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString sql = QString::fromUtf8(c.sql);
        if (c.value < 0) {
            EXPECT_NO_THROW(exec(sql));
            continue;
        }
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().SetText(sql);
        EXPECT_NO_THROW(q.Open());
        // A query that failed to open is skipped, so no field of a closed query is read.
        if (!q.Active()) continue;
        EXPECT_NEAR(q.Fields().Field(0)->AsFloat(), c.value, 1e-9);
    }
    // The UPDATE case set goods 1's cost to the sum of its line quantities, which is 2.
    EXPECT_EQ(count("SELECT * FROM GOODS WHERE GOODSCOST = 2 AND GOODSID = 1"), 1);
}

// Place rows or phrase rows without a match would carry a NULL GOODSTYPE, which the WHERE drops.
// That leaves the two stock rows.
TEST_P(Dialect, FullOuterJoin) {
    // The stock query as above, FULL OUTER JOIN: the placeless stock row stays (with NULL place
    // name).
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().SetText(
        " Select Stock.GoodsID,Goods.GoodsNo,STOCK.STOREID,Goods.GoodsName, "
        "Goods.Unit2,Goods.Unit3,Goods.Unit23,Stock.PLACEID,StockQty,  "
        "StorePlace.PLACENAME,PHRASE01.TYPEID,PHRASE01.TYPEA from Stock  INNER JOIN GOODS ON "
        "(STOCK.GOODSID=GOODS.GOODSID)  FULL OUTER JOIN STOREPLACE ON "
        "(STOREPLACE.PLACEID=STOCK.PLACEID)  FULL OUTER JOIN PHRASE01 ON "
        "(PHRASE01.TYPEID=GOODS.TYPEID)  WHERE ((GOODS.GOODSTYPE='N') OR (GOODS.GOODSTYPE='B')) ");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_TRUE(q.Locate("GOODSNO", "P003"));
    EXPECT_TRUE(q.FieldByName("PLACENAME")->IsNull());
    EXPECT_EQ(q.FieldByName("TYPEA")->AsString(), QString::fromUtf8("文具"));
}

// The columns come in table order: STOCK, STORE, STOREPLACE, GOODS, GOODTYPE, PHRASE01. Each
// repeated name gets _1, _2 by occurrence, so GOODTYPE's GOODSID becomes GOODSID_2 and PHRASE01's
// TYPEA becomes TYPEA_1.
TEST_P(Dialect, FullJoinAndSelectStarOverSixTables) {
    // The unsold-goods report's stock query: FULL JOIN without OUTER, "On(" glued, and every
    // column of six tables, the repeated names suffixed in table order.
    createTable("GOODTYPE", {{"SQNO", ftAutoInc}, {"GOODSID", ftFloat}, {"TYPEA", ftString, 16}},
                {IndexDef("", "SQNO", ixPrimary)});
    exec(QString::fromUtf8("INSERT INTO GOODTYPE (GOODSID, TYPEA) VALUES (1, '筆類')"));
    // The unmatched place 2 has no stock row, so the inner join on GOODS drops it.
    exec(QString::fromUtf8("INSERT INTO STOREPLACE VALUES (2, 'B區')"));
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add(
        "Select * From Stock Inner Join STORE On(STOCK.STOREID=STORE.STOREID) "
        "Full Join StorePlace On(Stock.PlaceID=StorePlace.PlaceID) "
        "Inner Join GOODS On(STOCK.GOODSID=GOODS.GOODSID) "
        "Left Outer Join GOODTYPE On(GOODS.GOODSID=GOODTYPE.GOODSID) "
        "Full Join Phrase01 On(Goods.TypeID=Phrase01.TypeID) "
        "Where ( STORE.STORENAME= :Param1 ) ");
    // The store name reaches the query as a parameter.
    q.ParamByName("Param1")->SetAsString(QString::fromUtf8("總倉"));
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    ASSERT_TRUE(q.Locate("GOODSNO", "P001"));
    EXPECT_EQ(q.FieldByName("STOREID_1")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("PLACEID_1")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("PLACENAME")->AsString(), QString::fromUtf8("A區"));
    EXPECT_EQ(q.FieldByName("GOODSID_1")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("GOODSID_2")->AsInteger(), 1);
    EXPECT_EQ(q.FieldByName("TYPEA")->AsString(), QString::fromUtf8("筆類"));    // GOODTYPE's
    EXPECT_EQ(q.FieldByName("TYPEA_1")->AsString(), QString::fromUtf8("文具"));  // PHRASE01's
    ASSERT_TRUE(q.Locate("GOODSNO", "P003"));
    // Goods 3 also has no GOODTYPE row, so GOODTYPE's GOODSID_2 is NULL.
    EXPECT_TRUE(q.FieldByName("PLACEID_1")->IsNull());  // stock on place 7, which is not listed
    EXPECT_TRUE(q.FieldByName("GOODSID_2")->IsNull());
    EXPECT_EQ(q.FieldByName("STOCKQTY")->AsFloat(), 4.0);
}

// OUTDATA comes before OUTDATAS and CUSFAC. NOTE appears in all three tables and becomes NOTE,
// NOTE_1, NOTE_2, while UNIFORM appears in OUTDATA and CUSFAC, which makes CUSFAC's column
// UNIFORM_1. The field is found by a lower-case name.
TEST_P(Dialect, RepeatedColumnNamesGetSuffixes) {
    // The sales slip printout: the slip's header query.
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().SetText(
        "select * from OUTDATA,OUTDATAS,CUSFAC WHERE OUTDATA.OUTNO=OUTDATAS.OUTNO and "
        "OUTDATA.OUTNO='141105001' AND OUTDATA.CUSFACID=CUSFAC.CUSFACID");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_DOUBLE_EQ(q.FieldByName("DISCOUNT")->AsFloat(), 30);    // the header's amount
    EXPECT_DOUBLE_EQ(q.FieldByName("DISCOUNT_1")->AsFloat(), 95);  // the line's percent
    EXPECT_EQ(q.FieldByName("NOTE")->AsString(), "head note");
    EXPECT_EQ(q.FieldByName("NOTE_1")->AsString(), "line note");
    EXPECT_EQ(q.FieldByName("NOTE_2")->AsString(), "cust note");
    EXPECT_EQ(q.FieldByName("uniform_1")->AsString(), "12345678");
    EXPECT_EQ(q.FieldByName("TAX")->AsFloat(), 5.0);
}

TEST_P(Dialect, CastAndWholeNumberDivision) {
    // The database upgrade: prices cut to four decimals.
    exec(
        "UPDATE OUTDATAS SET PRICE = CAST(CAST(CAST(PRICE*10000  AS INTEGER)  AS CHAR(20)) AS "
        "NUMERIC)/10000 ");
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICE FROM OUTDATAS WHERE GOODSID = 1").toDouble(), 12.3456);
    // Likewise 3.33333333 becomes 33333 and then 3.3333.
    exec(
        "UPDATE OUTDATAS SET GOODSCOST = CAST(CAST(CAST(GOODSCOST*10000  AS INTEGER)  AS CHAR(20)) "
        "AS NUMERIC)/10000 ");
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM OUTDATAS WHERE GOODSID = 1").toDouble(), 3.3333);
    // The database upgrade: costs made whole.
    exec("Update Goods Set GoodsCost = Cast(Cast(GoodsCost AS Integer) AS Numeric )");
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = 1").toDouble(), 10.0);
    // The database upgrade: CAST to CHAR(1).
    exec("ALTER TABLE \"OutDatas.db\" ADD SN1 Char(1)");
    // Goods 2 has SN 12, so CHAR(1) keeps only "1".
    exec("UPDATE \"OutDatas.db\" SET SN1 = CAST( SN AS CHAR(1))");
    EXPECT_EQ(scalar("SELECT SN1 FROM OUTDATAS WHERE GOODSID = 2").toString(), "1");
    // The sales return lines: returned quantity.
    EXPECT_DOUBLE_EQ(
        scalar(
            "Select CAST(Sum(OutDatbs.QTY) AS NUMERIC) From OutDatb, OutDatbs Where OutDatb.OUTBNO "
            "= OutDatbs.OUTBNO  AND  OutDatb.OUTNO = '141105001' AND Outdatbs.GoodsID = 1 ")
            .toDouble(),
        1.5);
    // The document totals: the line sum never divides whole numbers.
    EXPECT_DOUBLE_EQ(
        scalar("SELECT SUM(QTY*PRICE*DISCOUNT/100) FROM OUTDATAS WHERE OUTNO='141105001'")
            .toDouble(),
        2 * 12.3456 * 0.95 + 30);
    // Goods 1 has SN 5, so 5/8 gives 0.625 rather than 0.
    EXPECT_DOUBLE_EQ(scalar("SELECT SN/8 FROM OUTDATAS WHERE GOODSID = 1").toDouble(), 0.625);
}

TEST_P(Dialect, SubstringAndUnionAll) {
    // The customer statement statement with the offset box ticked.
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add("SELECT CUSFAC.CORP , ");
    q.SQL().Add("SUBSTRING(OUTDATE FROM 1 FOR 6) AS THEDAY ,");
    q.SQL().Add("CUSFAC.CUSFACNO, ");
    q.SQL().Add("(OUTDATA.TMONEY+OUTDATA.DISCOUNT) AS SUM_TMONEY,");
    q.SQL().Add("OUTDATA.DISCOUNT  AS SUM_DISCOUNT,");
    q.SQL().Add("OUTDATA.OKMONEY  AS SUM_OKMONEY");
    q.SQL().Add("FROM OUTDATA, CUSFAC");
    q.SQL().Add("WHERE ( CUSFAC.CUSFACID = Outdata.CUSFACID ) ");
    q.SQL().Add("AND ( Outdata.FINISH = 'Y' ) ");
    // Both finished headers of customer 1 match, which gives two rows.
    q.SQL().Add("AND CUSFAC.CUSFACID = :CUSFACID1");
    q.ParamByName("CUSFACID1")->SetAsInteger(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 2);
    // The first six characters of 114/11/05 are "114/11". The sum is TMONEY plus DISCOUNT,
    // 1000+30=1030.
    EXPECT_EQ(q.FieldByName("THEDAY")->AsString(), "114/11");
    EXPECT_DOUBLE_EQ(q.FieldByName("SUM_TMONEY")->AsFloat(), 1030);
}

TEST_P(Dialect, NumberGluedToKeywordInStatementAndFilter) {
    // Only the second header has a nonzero OKMONEY (100).
    EXPECT_EQ(count("SELECT * FROM OUTDATA WHERE OKMONEY<>0And FINISH='Y'"), 1);
    // The counter-cash screen: its rows filtered as "COUNTERID=" + counter + "AND RETAILID=" +
    // shift.
    createTable("CHANGEA",
                {{"COUNTERID", ftInteger}, {"RETAILID", ftInteger}, {"INMONEY", ftFloat}});
    exec("INSERT INTO CHANGEA VALUES (1, 5, 100)");
    exec("INSERT INTO CHANGEA VALUES (1, 6, 200)");
    exec("INSERT INTO CHANGEA VALUES (2, 5, 300)");
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("CHANGEA");
    // The filter text becomes "COUNTERID=1AND RETAILID=5", which matches the row (1, 5, 100).
    t.SetFilter("COUNTERID=" + QString::number(1) + "AND RETAILID=" + QString::number(5));
    t.SetFiltered(true);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(t.FieldByName("INMONEY")->AsFloat(), 100);
}

TEST_P(Dialect, UserValuesThroughTheQuotingHelperAndParameters) {
    const QString typed = "O'Neil";
    // QuotedStr keeps the apostrophe of O'Neil valid inside the literal.
    exec("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP) VALUES (3, 'C003', " + QuotedStr(typed) +
         ")");
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE CORP = " + QuotedStr(typed)), 1);
    EXPECT_EQ(count("SELECT * FROM CUSFAC WHERE CORP LIKE " + QuotedLike("%", "'N", "%")), 1);
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    q.SQL().Add("SELECT * FROM CUSFAC WHERE CORP = :CORP OR NAME1 = :corp");
    // :CORP and :corp are one parameter, so a single assignment sets both. Row 3's NAME1 is NULL,
    // so only its CORP matches.
    q.ParamByName("corp")->SetAsString(typed);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 1);
}

// Shapes the business statements and their tests use, which each engine reads its own way.
TEST_P(Dialect, StatementShapesOfTheBusinessCode) {
    // A CASE with an operand compares it with each WHEN's value (the printing seeds name their
    // goods so); a CASE without one still reads a number as a condition.
    TQuery q;
    q.SetDatabaseName("ZELVAR");
    // With G=10 the columns are "ten", "yes" and 1. With G=11 they are "eleven", "yes" and NULL,
    // because the outer WHEN fails and has no ELSE. CASE WHEN 0 is false and (1) is true.
    q.SQL().Add(
        "SELECT CASE :G WHEN 10 THEN 'ten' WHEN 11 THEN 'eleven' ELSE 'other' END, CASE WHEN 0 "
        "THEN 'no' WHEN (1) THEN 'yes' END, CASE WHEN :G = 10 THEN (CASE :G WHEN 10 THEN 1 END) "
        "END");
    for (const auto& [g, name, nested] :
         std::vector<std::tuple<int, QString, QVariant>>{{10, "ten", 1}, {11, "eleven", {}}}) {
        // The query is closed before each new parameter value and opened again.
        q.Close();
        q.ParamByName("G")->SetAsInteger(g);
        q.Open();
        EXPECT_EQ(q.Fields()[0]->AsString(), name);
        EXPECT_EQ(q.Fields()[1]->AsString(), "yes");
        EXPECT_EQ(q.Fields()[2]->IsNull(), nested.isNull());
    }
    // The stock quantity query: a JOIN whose condition stands in WHERE, before a LEFT JOIN.
    EXPECT_EQ(count("SELECT STOCK.*, GOODS.GOODSNO, STORE.STORENAME FROM STOCK JOIN GOODS LEFT "
                    "JOIN STORE ON STORE.STOREID = STOCK.STOREID WHERE STOCK.GOODSID = "
                    "GOODS.GOODSID"),
              2);
    // An inner join with no ON takes its condition from WHERE, and both stock rows pass.
    EXPECT_EQ(count("SELECT * FROM STOCK INNER JOIN (SELECT GOODSID AS G FROM GOODS) X WHERE "
                    "STOCK.GOODSID = X.G"),
              2);
    // The settlement's open slips keep their date off its index with a unary plus, on texts and
    // a parameter too; a plus between two values still adds.
    TQuery plus;
    plus.SetDatabaseName("ZELVAR");
    // A unary plus leaves a value unchanged. OUTDATE stays "114/11/05", D.TAX + 1 gives 6 and
    // (+D.TAX) + -1 gives 4, while D.TAX + 0 = 5 keeps only the first header.
    plus.SQL().Add(
        "SELECT +D.OUTDATE AS DATE1, D.TAX + 1, (+D.TAX) + -1 FROM OUTDATA D WHERE +D.OUTNO = "
        "+:NO AND D.TAX +0 = 5 ORDER BY +D.OUTDATE, D.OUTNO");
    plus.ParamByName("NO")->SetAsString("141105001");
    plus.Open();
    ASSERT_EQ(plus.RecordCount(), 1);
    EXPECT_EQ(plus.Fields()[0]->AsString(), "114/11/05");
    EXPECT_EQ(plus.Fields()[1]->AsFloat(), 6);
    EXPECT_EQ(plus.Fields()[2]->AsFloat(), 4);
    // A chart's work table: its INTEGER PRIMARY KEY numbers the rows that name no key.
    exec("CREATE TEMP TABLE IF NOT EXISTS DATA7 (Rowid INTEGER PRIMARY KEY, Title VARCHAR(30))");
    // Rows that give no key are numbered 1 and 2, so 'b' gets 2.
    exec("INSERT INTO temp.DATA7 (Title) VALUES ('a')");
    exec("INSERT INTO temp.DATA7 (Title) VALUES ('b')");
    EXPECT_EQ(scalar("SELECT Rowid FROM temp.DATA7 WHERE Title = 'b'").toInt(), 2);
}

// Instantiates every Dialect case twice, named Embedded and Server.
ZELVAR_ON_BOTH_ENGINES(Dialect);
