// A counter's shifts without a window: the previous shift's figures and the opening cash of the
// next, the sign-in's two rows, every refusal, and the manager's approval of counter cash.
#include <gtest/gtest.h>

#include "retailfixture.h"

namespace {

using ShiftRules = RetailFixture;

TEST_F(ShiftRules, ACounterWithoutShiftsStartsAtShiftOneWithOneOpeningRowOfZero) {
    // The last sign-in row gives the user that a new shift proposes.
    exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (1, '001', 'ZELVAR')");
    TShiftRules rules(ctx_);
    // A fixed clock fixes the STARTTIME written, 09:05:07.
    rules.now = [] { return QTime(9, 5, 7); };
    EXPECT_EQ(rules.CounterNames(), (QStringList{"收銀台", "補單台"}));
    ASSERT_TRUE(rules.QueryCounter("收銀台"));
    // With no RETAILU rows for this counter there is no previous shift, so the new one is shift 1
    // with opening 0.
    EXPECT_FALSE(rules.Previous().found);
    EXPECT_EQ(rules.NewShift().retailId, 1);
    EXPECT_EQ(rules.NewShift().moneyA, 0);
    EXPECT_EQ(rules.NewShift().userId, "ZELVAR");  // the last sign-in's user
    EXPECT_EQ(count("RETAILU"), 0);                // querying writes nothing
    // A warehouse must be chosen before SignIn; without one it is refused, as the refusal test
    // shows.
    rules.NewShift().storeId = 1;
    // One RETAILU row with no PREVID and one opening CHANGEA row, CHANGEID 1, at 0 in cash.
    ASSERT_TRUE(rules.SignIn());
    EXPECT_EQ(rows("SELECT CounterId, RETAILID, STARTDATE, USERID, MONEYA, PREVID, STARTTIME, "
                   "STOREID FROM RETAILU"),
              "0|1|114/11/05|ZELVAR|0||09:05:07|1|\n");
    EXPECT_EQ(rows("SELECT CounterId, RETAILID, CHANGEID, CHANGEDATE, SUBJECT, REMARK, INMONEY, "
                   "OUTMONEY, MoneyTypeID FROM CHANGEA"),
              "0|1|1|114/11/05|期初|期初金額|0|0|C|\n");
}

// Opening cash + takings (unconfirmed slips too, allowances out) + other income - transfers to
// accounting - other expenses; the reserved rows count nowhere else. Counter 1's shift of the
// same number is a world of its own.
TEST_F(ShiftRules, TheNextShiftOpensWithThePreviousClosingBalance) {
    // Counter 0 has shifts 2 and 3, counter 1 a shift 3; the previous shift is counter 0's
    // highest, 3, with its note.
    exec(
        "INSERT INTO RETAILU (CounterId, RETAILID, USERID, MONEYA, STOREID, STARTDATE, NOTE) "
        "VALUES (0, 3, 'ZELVAR', 1000, 1, '114/11/04', '早班'), (1, 3, 'ZELVAR', 5, 1, "
        "'114/11/04', NULL), (0, 2, 'ZELVAR', 77, 1, '114/11/03', NULL)");
    // S1 counts 500 less its allowance 20 = 480, S2 has no date and still counts, S3 is counter
    // 1's: takings 580.
    exec(
        "INSERT INTO RETAILS (SALENO, CounterId, RETAILID, MONEYA, FREEMONEY, SALEDATE) VALUES "
        "('S1', 0, 3, 500, 20, '114/11/04'), ('S2', 0, 3, 100, 0, NULL), ('S3', 1, 3, 9000, 0, "
        "'114/11/04')");
    // Opening 1000, other income 200, expenses 50, transfers 300 + 10 = 310; the settlement and
    // takings rows are left out, so the closing is 1000 + 580 + 200 - 310 - 50 = 1420.
    const struct {
        const char* subject;
        double in, out;
    } moves[] = {{"期初", 1000, 0},      {"收入現金", 200, 0}, {"支出現金", 0, 50},
                 {"入會計帳", 0, 300},   {"刷卡入帳", 0, 10},  {"結算", 9999, 9999},
                 {"零售金轉入", 580, 0}, {"其他入帳", 0, 0}};
    for (const auto& m : moves)
        exec(
            "INSERT INTO CHANGEA (CounterId, RETAILID, SUBJECT, INMONEY, OUTMONEY) VALUES (0, 3, "
            ":S, :I, :O)",
            {{"S", QString::fromUtf8(m.subject)}, {"I", m.in}, {"O", m.out}});
    // Counter 1's income of 4000 must not reach counter 0's closing.
    exec(
        "INSERT INTO CHANGEA (CounterId, RETAILID, SUBJECT, INMONEY, OUTMONEY) VALUES (1, 3, "
        "'收入現金', 4000, 0)");
    // Shift 3 is handed over, so shift 4 starts without the continue question.
    exec("INSERT INTO TURNOVER (CounterId, RETAILID, TurnId) VALUES (0, 3, 1)");
    TShiftRules rules(ctx_);
    ASSERT_TRUE(rules.QueryCounter("收銀台"));
    const TPreviousShift& p = rules.Previous();
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.retailId, 3);
    EXPECT_EQ(p.storeName, "主倉庫");
    EXPECT_EQ(p.note, "早班");
    EXPECT_EQ(p.takings, 580);
    EXPECT_EQ(p.otherIncome, 200);
    EXPECT_EQ(p.transfers, 310);
    EXPECT_EQ(p.otherExpenses, 50);
    EXPECT_EQ(p.closing(), 1420);
    // The new shift is 4 and opens with the closing 1420, noting the previous shift, its closing
    // and its takings.
    const TNewShift& n = rules.NewShift();
    EXPECT_EQ(n.retailId, 4);
    EXPECT_EQ(n.moneyA, 1420);
    EXPECT_EQ(n.prevMoney, 1420);
    EXPECT_EQ(n.prevId, 3);
    EXPECT_EQ(n.prevSale, 580);
    rules.NewShift().storeId = 1;
    ASSERT_TRUE(rules.SignIn());
    EXPECT_EQ(rows("SELECT RETAILID, MONEYA, PREVID, PREVMONEY, PREVSALE FROM RETAILU WHERE "
                   "CounterId = 0 AND RETAILID = 4"),
              "4|1420|3|1420|580|\n");
    // The opening row carries the same 1420.
    EXPECT_EQ(scalar("SELECT INMONEY FROM CHANGEA WHERE CounterId = 0 AND RETAILID = 4 AND "
                     "SUBJECT = '期初'")
                  .toDouble(),
              1420);
}

// A cashier or warehouse deleted since never restarts the counter at shift 1.
TEST_F(ShiftRules, APreviousShiftOfADeletedCashierAndWarehouseStillCounts) {
    // User GONE and warehouse 99 are in no table; the shift still counts.
    exec(
        "INSERT INTO RETAILU (CounterId, RETAILID, USERID, MONEYA, STOREID) VALUES (0, 8, "
        "'GONE', 300, 99)");
    TShiftRules rules(ctx_);
    ASSERT_TRUE(rules.QueryCounter("收銀台"));
    EXPECT_TRUE(rules.Previous().found);
    // Missing names come back empty while the numbers go on: next shift 9, opening 300 with no
    // slips or moves.
    EXPECT_EQ(rules.Previous().userName, "");
    EXPECT_EQ(rules.Previous().storeName, "");
    EXPECT_EQ(rules.NewShift().retailId, 9);
    EXPECT_EQ(rules.NewShift().moneyA, 300);
}

TEST_F(ShiftRules, EveryRefusalOfTheSignInAndSignOutHasItsText) {
    TShiftRules rules(ctx_);
    // Empty and blank names ask for a counter; a name with a quote and dashes appended is looked
    // up as text and not found.
    for (const auto& [typed, text] :
         {std::pair{"", "請選擇要登入使用的收銀台!"}, std::pair{"  ", "請選擇要登入使用的收銀台!"},
          std::pair{"收銀台'--", "無此收銀台!"}}) {
        prompts_.texts.clear();
        EXPECT_FALSE(rules.QueryCounter(QString::fromUtf8(typed)));
        EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(text)});
    }
    prompts_.texts.clear();
    EXPECT_FALSE(rules.SignIn());  // nothing prepared: nothing written
    EXPECT_EQ(prompts_.texts, QStringList{"請選擇要登入使用的收銀台!"});
    ASSERT_TRUE(rules.QueryCounter("補單台"));
    prompts_.texts.clear();
    EXPECT_FALSE(rules.SignIn());  // no warehouse
    EXPECT_EQ(prompts_.texts, QStringList{"請選擇所使用之倉庫!"});
    // Neither refusal wrote a shift or an opening row.
    EXPECT_EQ(count("RETAILU") + count("CHANGEA"), 0);

    rules.NewShift().storeId = 1;
    ASSERT_TRUE(rules.SignIn());
    // A slip without a date on the signed-in shift, counter 1 shift 1, is unconfirmed.
    exec("INSERT INTO RETAILS (SALENO, CounterId, RETAILID, MONEYA) VALUES ('S9', 1, 1, 10)");
    prompts_.texts.clear();
    // Declining the question about unconfirmed slips stops SignOut(true).
    prompts_.Answer(false);  // Cancel
    EXPECT_FALSE(rules.SignOut(true));
    prompts_.Answer(true);
    // Accepting it, SignOut(false) goes on to the hand-over check and is refused; SignOut(true)
    // passes it and signs out.
    EXPECT_FALSE(rules.SignOut(false));
    EXPECT_EQ(prompts_.texts,
              (QStringList{"有未確定之零售單,確定要簽出?", "有未確定之零售單,確定要簽出?",
                           "尚未交班,請先交班!簽出動作強迫中止"}));
    EXPECT_TRUE(rules.SignedIn());
    EXPECT_TRUE(rules.SignOut(true));
    EXPECT_FALSE(rules.SignedIn());
}

// A counter's last shift not handed over starts no next one, from this till or another: the
// cashier goes on with it (its own warehouse, nothing written) or does not sign in. Another
// counter is not held up; after the hand-over the next shift starts.
TEST_F(ShiftRules, ACounterWhoseShiftIsStillOpenStartsNoSecondOne) {
    // second is queried before first signs in, so it too proposes shift 1 and meets the open shift
    // only at SignIn.
    TShiftRules first(ctx_), second(ctx_), other(ctx_);
    ASSERT_TRUE(first.QueryCounter("收銀台"));
    ASSERT_TRUE(second.QueryCounter("收銀台"));
    first.NewShift().storeId = 1;
    second.NewShift().storeId = 2;
    ASSERT_TRUE(first.SignIn());
    prompts_.texts.clear();
    prompts_.Answer(false);
    EXPECT_FALSE(second.SignIn());
    EXPECT_FALSE(second.SignedIn());
    EXPECT_EQ(prompts_.texts, QStringList{"此收銀台第1班尚未交班,是否繼續該班別?"});
    prompts_.Answer(true);
    // Going on with shift 1 takes first's warehouse 1 over its own 2 and writes no row.
    ASSERT_TRUE(second.SignIn());
    EXPECT_EQ(second.RetailId(), 1);
    EXPECT_EQ(second.StoreId(), 1);
    EXPECT_EQ(count("RETAILU"), 1);
    EXPECT_EQ(count("CHANGEA"), 1);

    ASSERT_TRUE(other.QueryCounter("補單台"));
    other.NewShift().storeId = 1;
    prompts_.texts.clear();
    // Counter 1 has no open shift, so it signs in with no question.
    EXPECT_TRUE(other.SignIn());
    EXPECT_TRUE(prompts_.texts.isEmpty());

    // Handing over counter 0's shift 1 lets the next sign-in start shift 2.
    exec("INSERT INTO TURNOVER (CounterId, RETAILID, TurnId) VALUES (0, 1, 1)");
    TShiftRules next(ctx_);
    ASSERT_TRUE(next.QueryCounter("收銀台"));
    next.NewShift().storeId = 1;
    ASSERT_TRUE(next.SignIn());
    EXPECT_EQ(next.RetailId(), 2);
    // Counter 0's shifts 1 and 2 and counter 1's shift 1.
    EXPECT_EQ(count("RETAILU"), 3);
}

TEST_F(ShiftRules, CounterCashAboveTheTrustAmountNeedsAManagerWhoseTypedValuesAreBound) {
    exec("UPDATE SYSTEMS SET CHAMONEY = 1000");
    exec(
        "INSERT INTO USERA (COMPID, USERID, PASSWD, CANAGREE) VALUES ('001', 'CLERK', 'a1', "
        "'False'), ('002', 'OTHER', 'a2', 'True')");
    // With trust 1000, 1000 stays within it and 1000.5 goes past.
    EXPECT_FALSE(NeedsManager(*db_, 1000, 0));
    EXPECT_TRUE(NeedsManager(*db_, 0, 1000.5));
    const struct {
        const char *user, *password;
        bool approves;
    } cases[] = {
        {"ZELVAR", "864", true}, {"ZELVAR", "865", false},         {"CLERK", "1", false},
        {"OTHER", "2", false},   {"ZELVAR", "' OR '1'='1", false}, {"' OR '1'='1", "864", false}};
    // Only the user of company 001 who may agree, with the matching password, approves; each
    // quoted value is compared as text.
    for (const auto& c : cases)
        EXPECT_EQ(ManagerApproves(*db_, "001", c.user, c.password), c.approves)
            << c.user << "/" << c.password;
}

}  // namespace
