// Code-table and phrase rules: ids, the salesperson's in-use order, category checks, empty grade
// rows, and a phrase batch delete that removes exactly what the list shows.
#include <gtest/gtest.h>

#include "basicdata/codetablerules.h"
#include "basicdata/phrasequery.h"
#include "basicdatafixture.h"
#include "planrecorder.h"
#include "platform/db/dataset/abort.h"

namespace {

class CodeTablesTest : public BasicDataFixture {};

// ProposedId returns the highest id in the table plus one. BUYER starts empty, so it gives 1.
// STORE's highest STOREID is 1, so it gives 2. NextCategoryId works the same way over
// PHRASE01.TypeID.
TEST_F(CodeTablesTest, IdsAreTheHighestPlusOne) {
    EXPECT_EQ(CodeTableRules::ProposedId(*db_, "BUYER", "BUYERID"), 1);
    EXPECT_EQ(CodeTableRules::ProposedId(*db_, "STORE", "STOREID"), 2);
    EXPECT_EQ(CodeTableRules::NextCategoryId(*db_), 1);
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (1, 'a')");
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (7, 'b')");
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (2, 'c')");
    // The ids 1, 7 and 2 are inserted out of order. The result is max(7) + 1 = 8, not the row
    // count plus one.
    EXPECT_EQ(CodeTableRules::NextCategoryId(*db_), 8);

    // A new warehouse row draws its id under the write lock until it is written.
    TTable store;
    openTable(store, "STORE");
    CodeTableRules rules;
    // DrawId runs in BeforePost and takes the write lock. IdPosted in AfterPost releases it, which
    // is why no transaction is left open once Post returns.
    store.BeforePost = [&](TDataSet* ds) { rules.DrawId(*ds, "STORE", "STOREID"); };
    store.AfterPost = [&](TDataSet*) { rules.IdPosted(); };
    store.Insert();
    store.FieldByName("STORENO")->SetAsString("002");
    store.Post();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(scalar("SELECT STOREID FROM STORE WHERE STORENO = '002'").toInt(), 2);
}

// SalesDeleteCheck looks through the tables in a fixed order and reports only the first one that
// uses the salesperson. Each step adds a use in a table that is looked at before every table
// filled so far, so the message changes with every step.
TEST_F(CodeTablesTest, SalespersonDeleteNamesTheFirstUseInOrder) {
    struct Step {
        const char* insert;
        const char* message;
    };
    // Added from the last table to the first: each new use is found before the earlier ones.
    const Step steps[] = {
        {"INSERT INTO OUTDATB (OUTBNO, SALESID) VALUES ('B7', 1)",
         "此業務員在(銷退單)單號為：B7有使用到,不得刪除！！"},
        {"INSERT INTO OUTDATA (OUTNO, SALESID) VALUES ('O6', 1)",
         "此業務員在(銷貨單)單號為：O6有使用到,不得刪除！！"},
        {"INSERT INTO LEND (LENDNO, SALESID) VALUES ('L5', 1)",
         "此業務員在(借出單)單號為：L5有使用到,不得刪除！！"},
        {"INSERT INTO CUSFAC (CUSFACNO, SALESID) VALUES ('C001', 1)",
         "此業務員在(客戶檔)客戶編號為：C001有使用到,不得刪除！！"},
        {"INSERT INTO BORROW (BORROWNO, SALESID) VALUES ('W3', 1)",
         "此業務員在(借入單)單號為：W3有使用到,不得刪除！！"},
        {"INSERT INTO ORDERA (ORDERNO, SALESID) VALUES ('R2', 1)",
         "此業務員在(訂購單)單號為：R2有使用到,不得刪除！！"},
    };
    {
        ScriptedMessageBoxes boxes;
        // With no uses at all there is no message and no abort.
        EXPECT_NO_THROW(CodeTableRules::SalesDeleteCheck(*db_, 1));
        EXPECT_EQ(boxes.Count(), 0);
    }
    for (const Step& s : steps) {
        exec(QString::fromUtf8(s.insert));
        ScriptedMessageBoxes boxes;
        // A refusal shows exactly one message box and then aborts with EAbort.
        EXPECT_THROW(CodeTableRules::SalesDeleteCheck(*db_, 1), EAbort);
        EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(s.message)});
    }
    ScriptedMessageBoxes boxes;
    // Salesperson 2 is referenced nowhere, so the rows inserted for salesperson 1 do not block it.
    EXPECT_NO_THROW(CodeTableRules::SalesDeleteCheck(*db_, 2));
}

TEST_F(CodeTablesTest, CategoryChecks) {
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (1, '文具')");
    exec("INSERT INTO PHRASE01 (TypeID, TYPEA) VALUES (2, 'O''Brien')");
    TTable types;
    openTable(types, "PHRASE01", "TypeID");
    QString typed;
    // CategoryBeforePost checks the id as typed text, not the field value. typed stands in for
    // what the user typed in the edit box.
    types.BeforePost = [&](TDataSet* ds) { CodeTableRules::CategoryBeforePost(*ds, typed); };
    struct Case {
        const char* id;
        const char* name;
        const char* message;
    };
    // An empty, zero, non-numeric or negative id is refused, and so is one past the 32-bit
    // maximum, all with the same message. Id 1 is a duplicate. The name O'Brien, quote included,
    // is a duplicate. 2147483647 is accepted with no message.
    const Case inserts[] = {
        {"", "x", "產品類別代號不得為空白"},           {"0", "x", "產品類別代號不得為空白"},
        {"1a", "x", "產品類別代號不得為空白"},         {"-3", "x", "產品類別代號不得為空白"},
        {"2147483648", "x", "產品類別代號不得為空白"}, {"1", "x", "產品類別代號重複!!"},
        {"3", "O'Brien", "產品類別名稱重複!!"},        {"2147483647", "最大", ""},
    };
    for (const Case& c : inserts) {
        ScriptedMessageBoxes boxes;
        typed = QString::fromUtf8(c.id);
        types.Insert();
        types.FieldByName("TYPEA")->SetAsString(QString::fromUtf8(c.name));
        try {
            types.Post();
        } catch (const EAbort&) {
            // Cancel takes a refused row out of insert state so that the next case can Insert.
            types.Cancel();
        }
        EXPECT_EQ(boxes.Texts().join("|"), QString::fromUtf8(c.message)) << c.id;
    }
    // The two seeded rows plus the one at 2147483647 make 3.
    EXPECT_EQ(count("PHRASE01"), 3);

    // An unchanged category saves; renaming it to another's name is refused.
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(types.Locate("TypeID", 1));
    typed = "1";
    types.Edit();
    // Saving a row under its own unchanged name does not count as a name duplicate.
    types.Post();
    types.Edit();
    types.FieldByName("TYPEA")->SetAsString("O'Brien");
    EXPECT_THROW(types.Post(), EAbort);
    types.Cancel();
    EXPECT_EQ(boxes.Texts(), QStringList{"產品類別名稱重複!!"});

    exec("UPDATE GOODS SET TypeID = 1");
    boxes.Clear();
    // Once GOODS rows carry TypeID 1, category 1 cannot be deleted. Category 2 is still unused.
    EXPECT_THROW(CodeTableRules::CategoryDeleteCheck(*db_, 1), EAbort);
    EXPECT_EQ(boxes.Texts(), QStringList{"這個的類別代號在產品檔己經使用了,不得刪除!!"});
    EXPECT_NO_THROW(CodeTableRules::CategoryDeleteCheck(*db_, 2));
}

TEST_F(CodeTablesTest, EmptyGradeRowIsRecognised) {
    TTable grades;
    openTable(grades, "CFCLASS");
    grades.Insert();
    // A freshly inserted grade row counts as empty. Filling in any CLASSNAME makes it non-empty.
    EXPECT_TRUE(CodeTableRules::GradeIsEmpty(grades));
    grades.FieldByName("CLASSNAME")->SetAsString("x");
    EXPECT_FALSE(CodeTableRules::GradeIsEmpty(grades));
    grades.Cancel();
}

TEST_F(CodeTablesTest, PhraseBatchDeleteRemovesExactlyTheListedRows) {
    const char* rows[][2] = {{"送貨到府", "105/12/31"},
                             {"送貨上門", "106/01/02"},
                             {"送件", "99/12/31"},
                             {"自取", "100/01/01"},
                             {"送100%", ""},
                             {"送1000", "101/01/01"}};
    for (auto& r : rows)
        exec("INSERT INTO PHRASE02 (REMARK, LASTDATE) VALUES (:R, :D)",
             {{"R", QString::fromUtf8(r[0])},
              {"D", *r[1] ? QVariant(QString::fromUtf8(r[1])) : QVariant()}});
    TTable phrases;
    openTable(phrases, "PHRASE02");
    // For picks the text and date field names from the PHRASE02 table.
    PhraseQuery p = PhraseQuery::For(phrases, "PHRASE02");
    EXPECT_EQ(p.textField, "REMARK");
    EXPECT_EQ(p.dateField, "LASTDATE");

    // listed runs the query that List builds and returns its REMARK values sorted, so the order in
    // which the database returns rows does not matter.
    auto listed = [&] {
        TQuery q;
        q.SetDatabaseName(AliasConfig::BaseAlias());
        p.List(q);
        q.Open();
        QStringList out;
        for (; !q.Eof(); q.Next()) out << q.FieldByName("REMARK")->AsString();
        out.sort();
        return out;
    };
    p.prefix = "送";
    // LASTDATE is compared as text, so "99/12/31" sorts after "105/12/31" and is not listed. 送貨上門
    // (106/01/02) is later, and 送100% has no date, so both fall outside. That leaves 送1000 and
    // 送貨到府.
    p.lastDate = "105/12/31";
    {
        // The phrases starting with what was typed, through an index on either engine.
        PlanRecorder recorder(PlanRecorder::Values::Bound);
        EXPECT_EQ(listed(), (QStringList{"送1000", "送貨到府"}));  // 99/12/31 sorts after 105/...
        // Bound values let the recorder check the real plans; a full scan would mean the prefix is
        // not using an index.
        EXPECT_EQ(recorder.FullScans(), QStringList());
    }
    // The % in the prefix is matched as a literal character, so 送1000 does not match. With
    // lastDate cleared there is no date condition, which lets the undated row in.
    p.prefix = "送100%";
    p.lastDate.clear();
    EXPECT_EQ(listed(), QStringList{"送100%"});

    p.prefix = "送";
    p.lastDate = "105/12/31";
    TQuery del;
    del.SetDatabaseName(AliasConfig::BaseAlias());
    p.BatchDelete(del);
    del.ExecSQL();
    // BatchDelete uses the same prefix and date conditions as List, so exactly the two listed rows
    // go.
    EXPECT_EQ(del.RowsAffected(), 2);
    p.prefix.clear();
    p.lastDate.clear();
    EXPECT_EQ(listed(), (QStringList{"自取", "送100%", "送件", "送貨上門"}));
}

}  // namespace
