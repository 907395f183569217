// Bad input gives a clear engine error and changes nothing: a quote in a value, a missing table,
// a wrong field name, a value too long, a statement that fails half-way.
#include "dbfixture.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/sqlquote.h"

namespace {

// Runs each test once per engine. SetUp returns early for a skipped engine before touching the
// database. Each test starts with goods 1 (G1, pen) and 2 (G2, ink).
class BadInput : public OnBothEngines<> {
  protected:
    void SetUp() override {
        DbFixture::SetUp();
        if (IsSkipped()) return;
        createGoods();
        exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME) VALUES (1, 'G1', 'pen')");
        exec("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME) VALUES (2, 'G2', 'ink')");
    }

    // Returns the code of the EDatabaseError op throws and checks that its message is not empty.
    // If nothing is thrown it records a failure and returns 0.
    int expectError(const std::function<void()>& op) {
        try {
            op();
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            return e.Code();
        }
        ADD_FAILURE() << "no engine error";
        return 0;
    }
};

}  // namespace

// Spliced raw, the quote in O'Neil ends the literal after O, so the statement is a syntax error
// and the row keeps pen; through QuotedStr the same name is stored as typed.
TEST_P(BadInput, AQuoteInATypedValue) {
    const QString typed = "O'Neil";
    EXPECT_EQ(expectError(
                  [&] { exec("UPDATE GOODS SET GOODSNAME = '" + typed + "' WHERE GOODSID = 1"); }),
              dbeSqlError);
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID = 1").toString(), "pen");
    exec("UPDATE GOODS SET GOODSNAME = " + QuotedStr(typed) + " WHERE GOODSID = 1");
    EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID = 1").toString(), typed);
}

// Typed text that looks like the dialect's own constructs stays as typed inside a quoted value:
// the translator leaves literals alone, in statements and through parameters.
TEST_P(BadInput, TypedTextThatLooksLikeSqlStaysAsTyped) {
    // Each value imitates something a translator might rewrite: double quotes, a .db table suffix,
    // AND run into its neighbours, a :NAME parameter marker, SUBSTRING FROM FOR, a comment marker,
    // LIKE wildcards, CAST, a qualified column, a boolean, a division.
    const QStringList typed = {
        "12\" pipe",
        "say \"hi\"",
        "Goods.db",
        "\"Sales.DB\"",
        "A1AND B",
        "x<>0And y",
        "a:NAME b",
        "SUBSTRING(a FROM 1 FOR 2)",
        "--; DROP TABLE",
        "O'Neil's \"best\"",
        "100%_off",
        "CAST(x AS CHAR(1))",
        "GOODS.GOODSNO = 1",
        "TRUE",
        "7/2",
        QString::fromUtf8("許功蓋"),
    };
    // Each value must be stored and matched unchanged three ways: as a quoted literal in plain
    // SQL, through a named TQuery parameter, and inside a TTable filter. After the parameter
    // update both rows hold the value, so the filter counts 2.
    for (const QString& value : typed) {
        SCOPED_TRACE(value.toStdString());
        exec("UPDATE GOODS SET GOODSNAME = " + QuotedStr(value) + " WHERE GOODSID = 1");
        EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID = 1").toString(), value);
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM GOODS WHERE GOODSNAME = " + QuotedStr(value)).toInt(), 1);
        TQuery q;
        q.SetDatabaseName("ZELVAR");
        q.SQL().Add("UPDATE GOODS SET GOODSNAME = :NAME WHERE GOODSID = 2");
        q.ParamByName("NAME")->SetAsString(value);
        q.ExecSQL();
        EXPECT_EQ(scalar("SELECT GOODSNAME FROM GOODS WHERE GOODSID = 2").toString(), value);
        TTable t;
        t.SetDatabaseName("ZELVAR");
        t.SetTableName("GOODS");
        t.SetFilter("GOODSNAME=" + QuotedStr(value));
        t.SetFiltered(true);
        t.Open();
        EXPECT_EQ(t.RecordCount(), 2);
    }
    // No value created or removed a row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);
}

// The name carries a .db suffix; the error must still name the table and the component, Table1, so
// the user can tell which dataset failed. Plain SQL and ALTER on a quoted suffixed name give the
// same code.
TEST_P(BadInput, AMissingTable) {
    TTable t;
    t.SetName("Table1");
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("NOSUCH.db");
    try {
        t.Open();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeTableNotFound);
        EXPECT_TRUE(e.Message().contains("NOSUCH"));
        EXPECT_TRUE(e.Message().contains("Table1"));
    }
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(expectError([&] { scalar("SELECT * FROM NOSUCH"); }), dbeTableNotFound);
    EXPECT_EQ(expectError([&] { exec("DELETE FROM NOSUCH"); }), dbeTableNotFound);
    EXPECT_EQ(expectError([&] { exec("ALTER TABLE \"Nosuch.db\" ADD X CHAR(1)"); }),
              dbeTableNotFound);
}

// Each wrong name has its own code, and none of them disturbs the open table: it stays in browse
// state with its index fields still GOODSID. A wrong column inside SQL is a plain SQL error that
// names the column.
TEST_P(BadInput, AWrongFieldName) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    EXPECT_EQ(expectError([&] { t.FieldByName("GOODSNUM"); }), dbeFieldNotFound);
    EXPECT_EQ(expectError([&] { t.Locate("GOODSNUM", "x"); }), dbeFieldNotFound);
    EXPECT_EQ(expectError([&] { t.SetIndexFieldNames("NOFIELD"); }), dbeFieldNotFound);
    EXPECT_EQ(expectError([&] { t.SetIndexName("NOINDEX"); }), dbeIndexNotFound);
    EXPECT_EQ(t.IndexFields(), QStringList({"GOODSID"}));
    EXPECT_EQ(t.State(), dsBrowse);
    try {
        exec("UPDATE GOODS SET GOODSNUM = 1");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeSqlError);
        EXPECT_TRUE(e.Message().contains("GOODSNUM"));
    }
}

// '12345678901234' is 14 characters. In the second statement row 1 would fit but row 2's seven
// two-byte characters make 14 bytes, so the statement is refused whole and row 1 keeps G1.
TEST_P(BadInput, AValueTooLongThroughSqlChangesNothing) {
    try {
        exec("INSERT INTO GOODS (GOODSID, GOODSNO) VALUES (3, '12345678901234')");  // alpha 13
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Code(), dbeValueTooLong);
        EXPECT_TRUE(e.Message().contains("GOODSNO"));
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);
    // One statement over two rows: the second is too long, so neither changes.
    EXPECT_EQ(expectError([&] {
                  exec(
                      QString::fromUtf8("UPDATE GOODS SET GOODSNO = CASE WHEN GOODSID = 1 THEN 'A' "
                                        "ELSE '一二三四五六七' END"));
              }),
              dbeValueTooLong);
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS WHERE GOODSID = 1").toString(), "G1");
    // Thirteen bytes of Big5 fit exactly.
    exec(QString::fromUtf8("UPDATE GOODS SET GOODSNO = '一二三四五六A' WHERE GOODSID = 1"));
}

// A grouped write binds its rows as unnamed values and names the columns it writes: those are
// still refused whole when too long, and a wrong number of values runs nothing.
TEST_P(BadInput, AGroupedWriteOfBoundRowsIsCheckedAndChangesNothing) {
    using zelvar::db::LightStatement;
    // write binds four values by position as id, number, id, number for the two-row VALUES list.
    // Native names GOODS and GOODSNO, so bound values are checked against that column's width.
    TDatabase& db = *TDatabase::ForName("ZELVAR");
    const auto write = [&](std::vector<QVariant> rows) {
        LightStatement s(db,
                         "UPDATE GOODS SET GOODSNO = m.column2 FROM (VALUES (CAST(? AS REAL), "
                         "CAST(? AS TEXT)), (CAST(? AS REAL), CAST(? AS TEXT))) AS m WHERE "
                         "GOODS.GOODSID = m.column1",
                         LightStatement::Native{"GOODS", {"GOODSNO"}});
        s.bindUnnamed(std::move(rows));
        return s.exec();
    };
    const auto numbers = [&] {
        return scalar("SELECT GOODSNO FROM GOODS WHERE GOODSID = 1").toString() + ' ' +
               scalar("SELECT GOODSNO FROM GOODS WHERE GOODSID = 2").toString();
    };
    EXPECT_EQ(expectError([&] { write({1, "A1", 2, "12345678901234"}); }), dbeValueTooLong);
    EXPECT_EQ(numbers(), "G1 G2");
    // Three or five values do not fill the four places, so nothing runs and both numbers stay G1
    // and G2.
    EXPECT_EQ(expectError([&] { write({1, "A1", 2}); }), dbeInvalidParameter);
    EXPECT_EQ(expectError([&] { write({1, "A1", 2, "B2", 3}); }), dbeInvalidParameter);
    EXPECT_EQ(numbers(), "G1 G2");
    // The returned 2 is the number of rows written; six two-byte characters plus A make 13 bytes.
    EXPECT_EQ(write({1, "A1", 2, QString::fromUtf8("一二三四五六A")}), 2);
    EXPECT_EQ(numbers(), QString::fromUtf8("A1 一二三四五六A"));
    // A write that returns its rows is checked as well and returns them as it wrote them.
    const auto returning = [&](const QString& number) {
        LightStatement s(db,
                         "UPDATE GOODS SET GOODSNO = ? WHERE GOODSID = 2 RETURNING GOODSID, "
                         "GOODSNO",
                         LightStatement::Native{"GOODS", {"GOODSNO"}});
        s.bindUnnamed({number});
        s.exec();
        return s.returnedRows();
    };
    EXPECT_EQ(expectError([&] { returning(QString::fromUtf8("一二三四五六七")); }),
              dbeValueTooLong);
    const auto rows = returning("B2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], QVariantList({2, "B2"}));
}

// A text holding a NUL was kept whole by the file and cut at the NUL by the server ("G1\0X"
// stored as "G1", a second G1 that a lookup by number then finds). Refused on both before it is
// written, by a statement naming the field its parameter is named after (a grouped write's unnamed
// values name the table), by a dataset with the field's own message; nothing changes.
TEST_P(BadInput, ATextHoldingANulIsRefusedAndChangesNothing) {
    using zelvar::db::LightStatement;
    // Four characters: G1, a NUL, then X.
    const QString typed = QStringLiteral("G1") + QChar(0) + QStringLiteral("X");
    // Runs op, expects dbeConversion, and checks the message holds named; if op returns it records
    // written.
    const auto refused = [&](const std::function<void()>& op, const char* named) {
        try {
            op();
            ADD_FAILURE() << "written";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Code(), dbeConversion);
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(named)))
                << e.Message().toStdString();
        }
    };
    // The parameter shares the field's name, so the message names GOODSNO; a parameter called N
    // names only the table, as do the grouped write's unnamed values.
    refused(
        [&] {
            TQuery q;
            q.SetDatabaseName("ZELVAR");
            q.SQL().Add("UPDATE GOODS SET GOODSNO = :GOODSNO WHERE GOODSID = 2");
            q.ParamByName("GOODSNO")->SetAsString(typed);
            q.ExecSQL();
        },
        "GOODSNO");
    refused(
        [&] {
            TQuery q;
            q.SetDatabaseName("ZELVAR");
            q.SQL().Add("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME) VALUES (3, 'G3', :N)");
            q.ParamByName("N")->SetAsString(typed);
            q.ExecSQL();
        },
        "GOODS");
    refused(
        [&] {
            LightStatement w(*TDatabase::ForName("ZELVAR"),
                             "UPDATE GOODS SET GOODSNO = m.column2 FROM (VALUES (CAST(? AS REAL), "
                             "CAST(? AS TEXT))) AS m WHERE GOODS.GOODSID = m.column1",
                             LightStatement::Native{"GOODS", {"GOODSNO"}});
            w.bindUnnamed({2, typed});
            w.exec();
        },
        "GOODS");
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    ASSERT_TRUE(t.Locate("GOODSID", 2));
    t.Edit();
    // Assigning through the field gives the field's own message; Post then writes nothing new, so
    // row 2 stays G2.
    refused([&] { t.FieldByName("GOODSNO")->SetAsString(typed); }, "「GOODSNO」的值不正確");
    t.Post();
    // Exactly one G1: no copy cut at the NUL was stored.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS WHERE GOODSNO = 'G1'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT GOODSNO FROM GOODS WHERE GOODSID = 2").toString(), "G2");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);
}

// The second ADD names a column GOODS already has, so the statement fails; only some engine error
// is required, but the first ADD must not have stayed.
TEST_P(BadInput, AnAlterTableFailingHalfWayChangesNothing) {
    EXPECT_NE(
        expectError([&] { exec("ALTER TABLE GOODS ADD NEWONE CHAR(2), ADD GOODSNO CHAR(3)"); }), 0);
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    t.Open();
    EXPECT_EQ(t.FindField("NEWONE"), nullptr);
}

// Next on a closed table gives dbeNotActive, setting a field while browsing gives dbeNotEditing,
// and a read-only table refuses Edit and Delete, leaving both rows.
TEST_P(BadInput, OperationsOnAClosedDatasetOrOutsideEditing) {
    TTable t;
    t.SetDatabaseName("ZELVAR");
    t.SetTableName("GOODS");
    EXPECT_EQ(expectError([&] { t.Next(); }), dbeNotActive);
    t.Open();
    EXPECT_EQ(expectError([&] { t.FieldByName("GOODSNO")->SetAsString("x"); }), dbeNotEditing);
    t.Close();
    t.SetReadOnly(true);
    t.Open();
    EXPECT_EQ(expectError([&] { t.Edit(); }), dbeReadOnly);
    EXPECT_EQ(expectError([&] { t.Delete(); }), dbeReadOnly);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS").toInt(), 2);
}

ZELVAR_ON_BOTH_ENGINES(BadInput);
