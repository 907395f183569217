// Drawing document numbers from PAPERKEY and the stored headers, and saving a header whose number
// another workstation took first.
#include "core/docno.h"

#include "core/docnoscheme.h"
#include "coredbfixture.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/table.h"

namespace {

class DocNoTest : public CoreDbTest {
  protected:
    // Rewrites the PAPERKEY row of keyNo. An empty custom code is written as SQL NULL, and any
    // other code is quoted. The values are pasted into the SQL text, so only the fixture's own
    // constants are passed in.
    void setScheme(const QString& keyNo, const QString& akind, const QString& custom = {}) {
        exec(QStringLiteral("UPDATE PAPERKEY SET AKIND = '%1', Custom = %2 WHERE KEYNO = '%3'")
                 .arg(akind, custom.isEmpty() ? "NULL" : "'" + custom + "'", keyNo));
    }
    // result starts as "unchanged", which lets a test tell a call that wrote nothing from one that
    // wrote a number.
    QString draw(const QString& table = "OUTDATA", const QString& field = "OUTNO") {
        QString result = "unchanged";
        GetDocNo(ctx_, table, field, result);
        return result;
    }
    // Stores a header under a number without its leading scheme digit. For example, the drawn
    // 1141105001 is stored as 141105001, matching the drawn.mid(1) that the clash test hands to
    // SaveWithDocNo.
    void store(const QString& no) {
        exec(QStringLiteral("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('%1', 1, 0)")
                 .arg(no));
    }
};

}  // namespace

TEST_F(DocNoTest, DailySchemeGivesDatePrefixAndRunningSerial) {
    // Traced on 2025-11-05, which is year 114: scheme digit 1, then 141105, then serial 001.
    EXPECT_EQ(draw(), "1141105001");
    store("141105001");
    EXPECT_EQ(draw(), "1141105002");
    store("141105002");
    // The next day starts again at 001.
    today_ = QDate(2025, 11, 6);
    EXPECT_EQ(draw(), "1141106001");
}

TEST_F(DocNoTest, EverySchemeOfThePickListOnAFixedDay) {
    struct Case {
        const char* akind;
        const char* custom;
        const char* first;
        const char* storedThen;
        const char* second;
    };
    // For each case OUTDATA is emptied, the first number is drawn, its tail is stored, and the
    // draw is repeated. The second number must then be the first one with its serial raised by
    // one.
    const Case cases[] = {
        {"年2碼月日+流水號", "", "1141105001", "141105001", "1141105002"},
        {"年月+流水號", "", "2141100001", "141100001", "2141100002"},
        {"月日+流水號", "", "3110500001", "110500001", "3110500002"},
        {"自訂1碼+年2碼+月1碼+日+流水號", "K", "5K14B05001", "K14B05001", "5K14B05002"},
        {"自訂1碼+年2碼+流水號", "A", "6A14000001", "A14000001", "6A14000002"},
        {"年2碼月日+流水號+自訂1碼", "X", "714110501X", "14110501X", "714110502X"},
        {"", "", "0141105001", "141105001", "0141105002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.akind);
        exec("DELETE FROM OUTDATA");
        setScheme("OUTNO", QString::fromUtf8(c.akind), c.custom);
        EXPECT_EQ(draw(), c.first);
        store(c.storedThen);
        EXPECT_EQ(draw(), c.second);
    }
}

// Drawing from a table that does not exist shows that this scheme returns "4" without running any
// query.
TEST_F(DocNoTest, UserTypedSchemeReturnsFourAndQueriesNothing) {
    exec(QStringLiteral(
        "INSERT INTO PAPERKEY (KEYNO, KEYNM, AKIND) VALUES ('NONO', 'x', '使用者自行輸入')"));
    // The table does not exist: any query on it would fail.
    EXPECT_EQ(draw("NOSUCHTABLE", "NONO"), "4");
}

TEST_F(DocNoTest, NoNumberingRowLeavesTheResultAsPassed) {
    EXPECT_EQ(draw("OUTDATA", "NOSUCHKEY"), "unchanged");
}

TEST_F(DocNoTest, KeyFieldIsFoundInAnyCase) { EXPECT_EQ(draw("OUTDATA", "outno"), "1141105001"); }

// The highest fitting serial is 005. 141105ABC is skipped because its serial has letters, and
// 14110599 is skipped because it is one character short. The next number is therefore 006.
TEST_F(DocNoTest, HandTypedNumbersDoNotStopTheDay) {
    store("141105005");
    store("141105ABC");
    store("14110599");
    EXPECT_EQ(draw(), "1141105006");
}

// The highest number that fits is found under numbers above it that do not: another code's case,
// a longer hand-typed number, and the next day's numbers, which are not this day's.
TEST_F(DocNoTest, NumbersAboveTheHighestThatDoNotFitAreSteppedOver) {
    // The prefix is 141105 and the tail is X, so only 14110502X fits and the draw gives serial 03.
    // The lower-case x, the Y code, the ten-character number and the 1106 day are each stepped
    // over.
    setScheme("OUTNO", QStringLiteral("年2碼月日+流水號+自訂1碼"), "X");
    for (const char* no : {"14110502X", "14110503x", "14110509Y", "141105099X", "14110601X"})
        store(QString::fromUtf8(no));
    EXPECT_EQ(draw(), "714110503X");
}

// 999 is the last three-digit serial. The draw aborts, leaves the result untouched and posts
// exactly one note.
TEST_F(DocNoTest, AnExhaustedSerialGivesAMessageAndNoNumber) {
    store("141105999");
    QString result = "unchanged";
    EXPECT_THROW(GetDocNo(ctx_, "OUTDATA", "OUTNO", result), EAbort);
    EXPECT_EQ(result, "unchanged");
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], kDocNoExhausted);
}

// A header inserted inside the open transaction is counted. After the rollback it is gone, so the
// draw returns to 001.
TEST_F(DocNoTest, InsideATransactionItSeesTheTransactionsOwnHeaders) {
    db_->StartTransaction();
    store("141105001");
    EXPECT_EQ(draw(), "1141105002");
    db_->Rollback();
    EXPECT_EQ(draw(), "1141105001");
}

// A table or field name carrying SQL text is refused with EDatabaseError rather than run.
TEST_F(DocNoTest, NamesThatAreNotPlainNamesAreRefused) {
    QString result;
    EXPECT_THROW(GetDocNo(ctx_, "OUTDATA WHERE 1=1; --", "OUTNO", result), EDatabaseError);
    EXPECT_THROW(GetDocNo(ctx_, "OUTDATA", "OUTNO)", result), EDatabaseError);
}

// The number 141105001 is already stored when the save starts. The first callback insert fails on
// the unique index, SaveWithDocNo draws 141105002 once, and that second insert succeeds, which
// leaves two rows.
TEST_F(DocNoTest, AClashWithAnotherWorkstationsNumberDrawsTheNextOnce) {
    QString drawn;
    GetDocNo(ctx_, "OUTDATA", "OUTNO", drawn);
    ASSERT_EQ(drawn, "1141105001");
    // Another workstation saves the same number before this one does.
    store("141105001");
    QStringList tried;
    const QString saved =
        SaveWithDocNo(ctx_, "OUTDATA", "OUTNO", drawn.mid(1), [&](const QString& no) {
            tried << no;
            store(no);
        });
    EXPECT_EQ(saved, "141105002");
    EXPECT_EQ(tried, QStringList({"141105001", "141105002"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA").toInt(), 2);
}

// An error that is not a clash (dbeRequired) passes through after a single call. Under the
// user-typed scheme, a duplicate "A1" is not redrawn either, so the duplicate-key error from store
// passes through after one call.
TEST_F(DocNoTest, OtherErrorsAndTypedNumbersAreNotRetried) {
    int calls = 0;
    EXPECT_THROW(SaveWithDocNo(ctx_, "OUTDATA", "OUTNO", "141105001",
                               [&](const QString&) {
                                   ++calls;
                                   throw EDatabaseError(dbeRequired, "required");
                               }),
                 EDatabaseError);
    EXPECT_EQ(calls, 1);
    setScheme("OUTNO", QStringLiteral("使用者自行輸入"));
    store("A1");
    calls = 0;
    EXPECT_THROW(SaveWithDocNo(ctx_, "OUTDATA", "OUTNO", "A1",
                               [&](const QString& no) {
                                   ++calls;
                                   store(no);
                               }),
                 EDatabaseError);
    EXPECT_EQ(calls, 1);
}

// The header is left in append state under a number that is already stored. PostWithDocNo writes
// 141105002 into its OUTNO field and posts it, and CUSFACID 7 shows that the appended record
// itself was saved.
TEST_F(DocNoTest, PostWithDocNoWritesTheFreshNumberIntoTheHeader) {
    TTable header;
    header.SetDatabaseName(db_->DatabaseName());
    header.SetTableName("OUTDATA");
    header.Open();
    header.Append();
    header.FieldByName("OUTNO")->SetAsString("141105001");
    header.FieldByName("CUSFACID")->SetAsInteger(7);
    store("141105001");
    PostWithDocNo(ctx_, header, "OUTDATA", "OUTNO");
    EXPECT_EQ(header.FieldByName("OUTNO")->AsString(), "141105002");
    EXPECT_EQ(scalar("SELECT CUSFACID FROM OUTDATA WHERE OUTNO = '141105002'").toInt(), 7);
}
