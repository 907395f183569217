// A shift's money without a window: counter-cash rows and their manager, takings and the one
// settlement row, the hand-over figures, the count, the transfers and the hand-over row.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "retail/shift/shiftcash.h"
#include "retail/shift/shiftrules.h"
#include "retail/till/simpletill.h"
#include "retailfixture.h"

namespace {

// Fixture for every test here: a trust amount of 1000, a signed-in counter and a TShiftCash on
// that shift, so each test starts from the shift's opening row alone.
class ShiftCash : public RetailFixture {
  protected:
    void SetUp() override {
        RetailFixture::SetUp();
        // CHAMONEY is the trust amount: with 1000, a row of 1000 saves without a manager while
        // 1001 needs one, as the cases below check.
        exec("UPDATE SYSTEMS SET CHAMONEY = 1000");
        signIn();
        // Built after signIn() because it takes the counter and shift number from shift_; built
        // before, there would be no shift to work on.
        cash_ = std::make_unique<TShiftCash>(ctx_, shift_->CounterId(), shift_->RetailId());
        // A fixed clock keeps any time the cash rows write the same on every run.
        cash_->now = [] { return QTime(18, 0, 1); };
    }
    void TearDown() override {
        cash_.reset();
        RetailFixture::TearDown();
    }
    // Opening 2000, takings 10000, a cash expense of 300: settled.
    void dayOfTrade() {
        // The sign-in wrote the opening row at zero; raising it to 2000 makes the counter figure
        // 2000 - 300 = 1700.
        exec("UPDATE CHANGEA SET INMONEY = 2000 WHERE SUBJECT = '期初'");
        // One slip on counter 0, shift 1, all 10000 paid in cash (MONEY1), so takings are 10000
        // and all of the sales are cash.
        exec(
            "INSERT INTO RETAILS (SALENO, CounterId, RETAILID, MONEYA, FREEMONEY, MONEY1) VALUES "
            "('S1', 0, 1, 10000, 0, 10000)");
        // The fields run change id, subject, manager, remark, money type, in, out; 300 is under
        // the trust amount, so no manager or password is given.
        TCashRow expense{0, "支出現金", "", "文具", "C", 0, 300};
        ASSERT_TRUE(cash_->SaveRow(expense, ""));
        // AddTakings runs before Settle and returns the shift's takings from its slips, here the
        // single 10000.
        EXPECT_EQ(cash_->AddTakings(), 10000);
        // Settling writes the settlement row at 2000 + 10000 in and 300 out and marks the shift
        // settled, which the hand-over needs.
        cash_->Settle();
    }
    std::unique_ptr<TShiftCash> cash_;
};

TEST_F(ShiftCash, ARowAboveTheTrustAmountNeedsAManagerOfTheCompanyAndAMoneyType) {
    exec(
        "INSERT INTO USERA (COMPID, USERID, PASSWD, CANAGREE) VALUES ('001', 'CLERK', 'a1', "
        "'False'), ('002', 'OTHER', 'a2', 'True')");
    // agreeKept shows that a manager is stored only when the amount needed one: at 1000 the typed
    // id is dropped, at 1001 with the right password it is kept.
    const struct {
        const char *subject, *agree, *password, *type;
        double out;
        const char* refusal;  // nullptr: saved
        const char* agreeKept;
    } cases[] = {
        {"支出現金", "ZELVAR", "x", "C", 1000, nullptr, ""},
        {"支出現金", "ZELVAR", "864", "C", 1001, nullptr, "ZELVAR"},
        {"支出現金", "ZELVAR", "865", "C", 1001, "金額超過信用額度!請輸入正確的店長ID及密碼!", ""},
        {"支出現金", "CLERK", "1", "C", 1001, "金額超過信用額度!請輸入正確的店長ID及密碼!", ""},
        {"支出現金", "OTHER", "2", "C", 1001, "金額超過信用額度!請輸入正確的店長ID及密碼!", ""},
        {"支出現金", "' OR '1'='1", "' OR '1'='1", "C", 1001,
         "金額超過信用額度!請輸入正確的店長ID及密碼!", ""},
        {"支出現金", "", "", "", 5, "請選擇金額類別!", ""},
        {"入會計帳", "", "", "", 5000, nullptr, ""},
    };
    // The last two cases: a 5 expense without a money type is refused for the type alone, while a
    // 5000 row of the transfer subject saves with no manager and no type.
    for (const auto& c : cases) {
        prompts_.texts.clear();
        // The row count taken before each case proves that a refusal writes nothing.
        const int before = count("CHANGEA");
        // A fresh row each time: SaveRow fills changeId on success, and a refusal must leave it at
        // 0.
        TCashRow row{0, c.subject, c.agree, "", c.type, 0, c.out};
        // CLERK may not agree and OTHER is of company 002, so only the manager with the right
        // password gets 1001 past the trust amount; the value with quotes is compared as text and
        // approves nothing.
        EXPECT_EQ(cash_->SaveRow(row, c.password), c.refusal == nullptr) << c.agree << c.out;
        if (c.refusal) {
            EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(c.refusal)});
            EXPECT_EQ(count("CHANGEA"), before);
            EXPECT_EQ(row.changeId, 0);
        } else {
            EXPECT_EQ(scalar("SELECT COALESCE(AGREEID, '') FROM CHANGEA WHERE CHANGEID = :I",
                             {{"I", row.changeId}})
                          .toString(),
                      QString::fromUtf8(c.agreeKept));
        }
    }
}

// NaN and the infinities reach the rules only past the screens' filters: a counter-cash row, a
// transfer or a count confirmation holding one is refused with the box named and writes or marks
// nothing, and no such amount slips under the trust amount.
TEST_F(ShiftCash, AmountsThatAreNoNumberAreRefusedAndWriteNothing) {
    dayOfTrade();
    const QString before = rows("SELECT * FROM CHANGEA ORDER BY CHANGEID");
    for (const double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        SCOPED_TRACE(bad);
        // Either side of the row holding NaN or an infinity needs a manager, so no such amount
        // counts as under the trust amount.
        EXPECT_TRUE(NeedsManager(*db_, bad, 0));
        EXPECT_TRUE(NeedsManager(*db_, 0, bad));
        const struct {
            TCashRow row;
            const char* caption;
        } rowCases[] = {
            {{0, "收入現金", "ZELVAR", "", "C", bad, 0}, "收入金額"},
            {{0, "支出現金", "ZELVAR", "", "C", 0, bad}, "支出金額"},
            {{0, "零售金轉入", "", "", "", bad, 0}, "收入金額"},  // exempt from the manager
        };
        // Copied per case, since SaveRow takes the row by reference and may write into it.
        for (auto c : rowCases) {
            prompts_.texts.clear();
            // The manager and password given would pass the trust check, so the refusal is the
            // number check naming the box; the exempt subject is refused the same way.
            EXPECT_FALSE(cash_->SaveRow(c.row, "864"));
            EXPECT_EQ(prompts_.texts,
                      QStringList{QStringLiteral("「%1」必須是數字，請重新輸入!").arg(c.caption)});
        }
        // amounts is what is transferred and counted what the count found, each in the order cash,
        // card, cheque, other.
        const struct {
            std::array<double, 4> amounts, counted;
            QString refusal;
        } transfers[] = {
            {{bad, 0, 0, 0}, {20000, 0, 0, 0}, "「現金金額」必須是數字，請重新輸入!"},
            {{0, 0, 0, bad}, {0, 0, 0, 20000}, "「其他金額」必須是數字，請重新輸入!"},
            {{0, 5, 0, 0}, {0, bad, 0, 0}, "刷卡金額不足,轉入動作被迫中止"},
        };
        // A non-number in what is transferred gets the number message; one in the count gets the
        // card's shortfall text, the same a counted card below the amount gets.
        for (const auto& t : transfers) {
            prompts_.texts.clear();
            EXPECT_FALSE(cash_->Transfer(t.amounts, t.counted));
            EXPECT_EQ(prompts_.texts, QStringList{t.refusal});
        }
        // The count's confirmation: refused before the count-first question, mark left unset.
        const TCashCount counted = CountCash({"11", "1", "", "", "", "", ""});
        const struct {
            const TCashCount* cash;
            double card, cheque, other;
            const char* caption;
        } confirms[] = {
            {&counted, bad, 0, 0, "刷卡金額"},
            {&counted, 0, bad, 0, "支票金額"},
            {&counted, 0, 0, bad, "其他金額"},
            {nullptr, 0, bad, 0, "支票金額"},
        };
        // The last case has no count at all and is still refused on the cheque box, before Confirm
        // would ask whether to count first.
        for (const auto& c : confirms) {
            prompts_.texts.clear();
            TCountResult result;
            EXPECT_FALSE(cash_->Confirm(c.cash, c.card, c.cheque, c.other, result));
            EXPECT_EQ(prompts_.texts,
                      QStringList{QStringLiteral("「%1」必須是數字，請重新輸入!").arg(c.caption)});
            // A refused confirmation never sets the counted mark that the form's sign-out waits
            // for.
            EXPECT_FALSE(cash_->handOverCounted);
        }
    }
    // The whole table is compared as text, so any row written or changed would show.
    EXPECT_EQ(rows("SELECT * FROM CHANGEA ORDER BY CHANGEID"), before);
}

// Amounts beyond what a float field keeps are refused as the field layer refuses them, with its
// text naming the box, and write or mark nothing.
TEST_F(ShiftCash, AmountsTooLargeForTheirFieldAreRefusedAndWriteNothing) {
    dayOfTrade();
    const QString before = rows("SELECT * FROM CHANGEA ORDER BY CHANGEID");
    const QString tooLarge = QStringLiteral("「%1」的數字太大，請重新輸入!");
    const TCashCount counted = CountCash({"11", "1", "", "", "", "", ""});
    // Plus and minus 1e15 are refused just as 1e300 is, so the bound is the field's, far below
    // what a double holds.
    for (const double big : {1e300, -1e300, 1e15, -1e15}) {
        SCOPED_TRACE(big);
        const struct {
            // Each case is a lambda so one table drives SaveRow, Transfer and Confirm; they
            // capture big and the count by reference.
            std::function<bool()> run;
            const char* caption;
        } cases[] = {
            {[&] {
                 TCashRow r{0, "收入現金", "ZELVAR", "", "C", big, 0};
                 return cash_->SaveRow(r, "864");
             },
             "收入金額"},
            {[&] {
                 TCashRow r{0, "支出現金", "ZELVAR", "", "C", 0, big};
                 return cash_->SaveRow(r, "864");
             },
             "支出金額"},
            {[&] {
                 TCashRow r{0, "零售金轉入", "", "", "", big, 0};
                 return cash_->SaveRow(r, "");
             },
             "收入金額"},
            {[&] {
                 return cash_->Transfer({big, 0, 0, 0}, {20000, 0, 0, 0});
             },
             "現金金額"},
            {[&] {
                 return cash_->Transfer({0, 0, 0, big}, {0, 0, 0, 20000});
             },
             "其他金額"},
            {[&] {
                 TCountResult r;
                 return cash_->Confirm(&counted, big, 0, 0, r);
             },
             "刷卡金額"},
            {[&] {
                 TCountResult r;
                 return cash_->Confirm(nullptr, 0, 0, big, r);
             },
             "其他金額"},
        };
        for (const auto& c : cases) {
            prompts_.texts.clear();
            EXPECT_FALSE(c.run()) << c.caption;
            EXPECT_EQ(prompts_.texts, QStringList{tooLarge.arg(c.caption)});
            // Confirm is the one call here that could set the counted mark; it stays unset through
            // every case.
            EXPECT_FALSE(cash_->handOverCounted);
        }
    }
    EXPECT_EQ(rows("SELECT * FROM CHANGEA ORDER BY CHANGEID"), before);
}

// Money taken out as a negative income or put in as a negative expense is bounded by the trust
// amount as any other: beyond it, the manager approves.
TEST_F(ShiftCash, ANegativeAmountBeyondTheTrustAmountNeedsAManager) {
    // The trust amount bounds an amount's size whatever its sign: -1000 stays within 1000, -1001
    // goes past it.
    EXPECT_FALSE(NeedsManager(*db_, -1000, 0));
    EXPECT_FALSE(NeedsManager(*db_, 0, -1000));
    EXPECT_TRUE(NeedsManager(*db_, -1001, 0));
    EXPECT_TRUE(NeedsManager(*db_, 0, -1e14));
    // A negative income, then a negative expense, under one subject; 5000 is past the trust amount
    // either way.
    for (const auto& [in, out] : {std::pair{-5000.0, 0.0}, std::pair{0.0, -5000.0}}) {
        const int rowsBefore = count("CHANGEA");
        prompts_.texts.clear();
        TCashRow row{0, "收入現金", "", "", "C", in, out};
        EXPECT_FALSE(cash_->SaveRow(row, ""));
        EXPECT_EQ(prompts_.texts, QStringList{"金額超過信用額度!請輸入正確的店長ID及密碼!"});
        EXPECT_EQ(count("CHANGEA"), rowsBefore);
        // The same row retried with the manager and password saves and keeps the manager on the
        // row.
        row.agreeId = "ZELVAR";
        EXPECT_TRUE(cash_->SaveRow(row, "864"));
        EXPECT_EQ(scalar("SELECT AGREEID FROM CHANGEA WHERE CHANGEID = :I", {{"I", row.changeId}})
                      .toString(),
                  "ZELVAR");
    }
}

TEST_F(ShiftCash, SettlementGivesTheCounterFigureAndIsOneRowPerShift) {
    dayOfTrade();
    // After dayOfTrade: takings 10000, counter figure 2000 - 300 = 1700, total 11700.
    THandOverFigures f = cash_->Figures();
    EXPECT_EQ(f.takings, 10000);
    EXPECT_EQ(f.counterFigure, 1700);
    EXPECT_EQ(f.total(), 11700);
    // Index 0 of sales, movements and held is cash; all of this day's money is cash, so held[0] =
    // 10000 + 1700.
    EXPECT_EQ(f.sales[0], 10000);
    EXPECT_EQ(f.movements[0], 1700);  // opening and the expense, both cash
    EXPECT_EQ(f.held[0], 11700);
    // A later expense clears the settled mark; settling again updates the one row.
    TCashRow more{0, "支出現金", "", "", "C", 0, 200};
    ASSERT_TRUE(cash_->SaveRow(more, ""));
    // The new row cleared the settled mark, so the hand-over is refused until takings are added
    // and settlement runs again.
    EXPECT_FALSE(cash_->StartHandOver());
    EXPECT_EQ(prompts_.texts.last(), "尚未結算,交班動作被迫中止");
    cash_->AddTakings();
    cash_->Settle();
    EXPECT_TRUE(cash_->StartHandOver());
    // Sorted by subject the settlement row comes first, updated in place to 2000 + 10000 in and
    // 300 + 200 out; the takings row follows with 10000.
    EXPECT_EQ(rows("SELECT INMONEY, OUTMONEY FROM CHANGEA WHERE SUBJECT IN ('結算', '零售金轉入') "
                   "ORDER BY SUBJECT"),
              "12000|500|\n10000|0|\n");
    // 11700 - 200.
    EXPECT_EQ(cash_->Figures().total(), 11500);
}

TEST_F(ShiftCash, TheCashCountAndItsComparison) {
    // Pieces per denomination: 3 at 1000 gives "3,000", 1 at 500, 7 at 1 gives "7", so 3000 + 500
    // + 7 = 3507; a blank or a space gives an empty product.
    const TCashCount c = CountCash({"3", "1", " ", "", "0", "0", "7"});
    EXPECT_EQ(c.total, 3507);
    EXPECT_EQ(c.totalText, "共計3,507元");
    EXPECT_EQ(c.products[0], "3,000");
    EXPECT_EQ(c.products[2], "");
    EXPECT_EQ(c.products[6], "7");
    // No pieces at all leave the total text without digits.
    EXPECT_EQ(CountCash({}).totalText, "共計元");
    const struct {
        double counted;
        const char* text;
    } cases[] = {{11700, "正確無誤"}, {11750, "多   50元"}, {11650, "少   -50元"}};
    for (const auto& k : cases) EXPECT_EQ(CompareCount(11700, k.counted).text, k.text);
}

TEST_F(ShiftCash, ConfirmingWithoutACountAsksAndTakesWhatTheCounterShouldHold) {
    dayOfTrade();
    TCountResult r;
    // This answer makes Confirm return without confirming, leaving the cashier to count first.
    prompts_.Answer(true);  // count first
    EXPECT_FALSE(cash_->Confirm(nullptr, 0, 0, 0, r));
    EXPECT_FALSE(cash_->handOverCounted);
    prompts_.Answer(false);
    // Declining the count takes what the counter should hold, 11700, as counted, so the comparison
    // is exact.
    ASSERT_TRUE(cash_->Confirm(nullptr, 0, 0, 0, r));
    EXPECT_EQ(prompts_.texts.last(), "尚未進行現金盤點,是否進行現金盤點");
    EXPECT_EQ(r.counted, 11700);
    EXPECT_EQ(r.text, "正確無誤");
    const TCashCount c = CountCash({"11", "1", "", "", "", "", ""});
    // A count of 11500 against 11700 gives -200, and this counted confirmation sets the mark.
    ASSERT_TRUE(cash_->Confirm(&c, 0, 0, 0, r));
    EXPECT_EQ(r.difference, -200);
    EXPECT_TRUE(cash_->handOverCounted);
}

TEST_F(ShiftCash, TransfersStayWithinTheCountAndTheSettlementBalance) {
    dayOfTrade();
    const struct {
        std::array<double, 4> amounts, counted;
        const char* refusal;
    } refused[] = {
        {{3508, 0, 0, 0}, {3507, 0, 0, 0}, "現金金額不足,轉入動作被迫中止"},
        {{1, 0, 0, 0}, {0, 0, 0, 0}, "現金金額不足,轉入動作被迫中止"},  // cash not counted
        {{0, 5, 0, 0}, {100, 4, 0, 0}, "刷卡金額不足,轉入動作被迫中止"},
        {{0, 0, 5, 0}, {100, 9, 4, 0}, "支票金額不足,轉入動作被迫中止"},
        {{0, 0, 0, 5}, {100, 9, 9, 4}, "其他金額不足,轉入動作被迫中止"},
        {{11701, 0, 0, 0}, {20000, 0, 0, 0}, "金額不足,轉入動作被迫中止"},
    };
    // Cash above its count is refused, as is any cash when nothing was counted; card, cheque and
    // other are each held to their counted slot; 11701 is refused against the balance of 11700
    // even with 20000 counted.
    for (const auto& c : refused) {
        EXPECT_FALSE(cash_->Transfer(c.amounts, c.counted));
        EXPECT_EQ(prompts_.texts.last(), c.refusal);
    }
    // Every refused transfer left the table as dayOfTrade wrote it.
    EXPECT_EQ(count("CHANGEA"), 4);  // opening, expense, takings, settlement
    // A transfer of zeros still writes one row per money type: cash C, card V, cheque B, other O.
    ASSERT_TRUE(cash_->Transfer({0, 0, 0, 0}, {0, 0, 0, 0}));
    EXPECT_EQ(rows("SELECT SUBJECT, OUTMONEY, MoneyTypeID FROM CHANGEA WHERE CHANGEID > 4 "
                   "ORDER BY CHANGEID"),
              "入會計帳|0|C|\n刷卡入帳|0|V|\n支票入帳|0|B|\n其他入帳|0|O|\n");
    // Set by hand to show a transfer leaves the counted mark alone, where an expense cleared the
    // settled mark.
    cash_->handOverCounted = true;
    ASSERT_TRUE(cash_->Transfer({3507, 0, 0, 0}, {3507, 0, 0, 0}));
    EXPECT_TRUE(cash_->handOverCounted);  // the program's own rows
    // Still eight rows: the second transfer replaced the four transfer rows instead of adding
    // four, so TransferTotal is 3507, not 3507 + 0.
    EXPECT_EQ(count("CHANGEA"), 8);
    EXPECT_EQ(cash_->TransferTotal(), 3507);
}

TEST_F(ShiftCash, ASecondHandOverUpdatesTheShiftsRow) {
    dayOfTrade();
    const TCashCount c = CountCash({"11", "1", "", "", "", "", ""});
    TCountResult r;
    // A count of 11500 against 11700: difference -200.
    ASSERT_TRUE(cash_->Confirm(&c, 0, 0, 0, r));
    cash_->WriteHandOver(cash_->Figures(), r, c, 0, 0, 0);
    // 1000 cash moved out, within the count of 11500 and the balance of 11700.
    ASSERT_TRUE(cash_->Transfer({1000, 0, 0, 0}, {c.total, 0, 0, 0}));
    // The same shift written again keeps TurnId 1 and the one TURNOVER row now holds the transfer,
    // 1000, and what stays, 11700 - 1000 = 10700; CheckC1 and CheckC2 are the pieces 11 and 1.
    cash_->WriteHandOver(cash_->Figures(), r, c, 0, 0, 0);
    EXPECT_EQ(rows("SELECT CounterId, RETAILID, TurnId, TurnDate, ShouldMoney, RealMoney, "
                   "BalMoney, TraMoney, HoldMoney, SaMoney, MoMoney, CMoney, CheckC1, CheckC2, "
                   "CheckC3, CheckC7, TurnName FROM TURNOVER"),
              "0|1|1|114/11/05|11700|11500|-200|1000|10700|10000|1700|10700|11|1|0|0||\n");
}

// The same day at either till: opening cash 1000, G1 (100) paid with 150 in cash, G2 (50) on
// the card, and the G2 brought back (-50) with its money handed back from the drawer. The
// refund leaves as change, so the tender lines add up to the total the counter should hold.
TEST_F(ShiftCash, TheHandOversTenderLinesAddUpToItsTotalAfterAReturnOnEitherTill) {
    // The full till, then the simple one, each on its own counter so their slips and cash rows
    // stay apart.
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple till" : "full till");
        if (simple) signIn(QStringLiteral("補單台"));  // the full till is signed in on 收銀台
        const TTillShift shift{shift_->CounterId(), shift_->RetailId(), shift_->StoreId()};
        // Only this counter's opening row is raised to 1000.
        exec("UPDATE CHANGEA SET INMONEY = 1000 WHERE SUBJECT = '期初' AND CounterId = :C",
             {{"C", shift.counterId}});
        TShiftCash cash(ctx_, shift.counterId, shift.retailId, simple);
        // Per slip, tender number and amount: 150 in tender 1, cash, and 50 in tender 5, card; the
        // return is paid with nothing. Goods 11 and 12, the return 12 again.
        const std::vector<std::pair<int, double>> payments[] = {{{1, 150}}, {{5, 50}}, {}};
        const int goods[] = {11, 12, 12};
        QString first;
        if (simple) {
            TSimpleTill till(ctx_, shift);
            till.SetClock([] { return QTime(14, 30, 5); });
            ASSERT_TRUE(till.Start());
            for (int i = 0; i < 3; ++i) {
                if (i == 2) {
                    till.SetReturnMode(true);
                    // The return refers to the first slip's number, caught before it was
                    // completed.
                    ASSERT_TRUE(till.SetReturnSlip(first));
                }
                // Return mode makes this line the negative one, where the full till sets its
                // quantity to -1.
                ASSERT_GE(till.AddLine(goods[i], 1, 0, false, 100, QString()), 0);
                till.Sale().SetSalesperson(7, QStringLiteral("王小明"));
                for (const auto& [tender, amount] : payments[i])
                    till.Sale().SetTender(tender, amount);
                if (first.isEmpty()) first = till.sale().no;
                ASSERT_TRUE(till.Checkout(nullptr, nullptr, QString()));
            }
            till.CloseShift();
        } else {
            for (int i = 0; i < 3; ++i) {
                ASSERT_TRUE(sale_->NewSale(i == 2 ? first : QString()));
                const int at = sale_->AddGoods(goods[i]);
                if (i == 2) sale_->SetLineQty(at, -1);
                sale_->SetSalesperson(7, QStringLiteral("王小明"));
                for (const auto& [tender, amount] : payments[i]) sale_->SetTender(tender, amount);
                if (first.isEmpty()) first = sale_->sale().no;
                ASSERT_TRUE(sale_->Complete());
            }
            // The full till's takings and settlement are run here by the test.
            cash.AddTakings();
            cash.Settle();
        }
        // Change is MONEY9: 150 paid for 100 leaves 50, and the refund of 50 leaves as change too.
        EXPECT_EQ(rows("SELECT MONEYA, MONEY1, MONEY5, MONEY9 FROM RETAILS WHERE CounterId = :C "
                       "ORDER BY SQNO",
                       {{"C", shift.counterId}}),
                  "100|150|0|50|\n50|0|50|0|\n-50|0|0|50|\n");
        const THandOverFigures f = cash.Figures();
        // 100 + 50 - 50.
        EXPECT_EQ(f.takings, 100);
        // Opening 1000 plus takings 100.
        EXPECT_EQ(f.total(), 1100);
        // Cash 1000 + 150 - 50 - 50 = 1050, card 50, no cheque or other.
        EXPECT_EQ(f.held, (std::array<double, 4>{1050, 50, 0, 0}));
        EXPECT_EQ(f.held[0] + f.held[1] + f.held[2] + f.held[3], f.total());
    }
}

}  // namespace
