// The store's read-only screens: the shift list and its refusals, the counter cash sheet with its
// sub-totals per shift and one grand total over all of them, the hand-overs of a period, and the
// period detail with its tax; the screens driven offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

#include "core/mainglobals.h"
#include "platform/report/reportdocument.h"
#include "platform/ui/formregistry.h"
#include "printedpages.h"
#include "programcontextfixture.h"
#include "reports/conditions.h"
#include "reports/sheetoutput.h"
#include "retail/queries/dirretaildatelistform.h"
#include "retail/queries/dirturnoverform.h"
#include "retail/queries/qretailform.h"
#include "retail/queries/retailqueries.h"
#include "retail/retailforms.h"
#include "retailfixture.h"

namespace {

// Two shifts of counter 0 (one without a start date) and one of counter 1; shift 0/1 has
// slips (tenders split as cash 400, card 100, other 80, change 10), its takings row, a
// settlement row and movements of each money type; shift 1/1 has no takings row.
class RetailQueries : public RetailFixture {
  protected:
    // Three shifts: counter 0 shift 1, counter 1 shift 1, and counter 0 shift 2, which has NULL
    // dates and is left out wherever a start date is required.
    void SetUp() override {
        RetailFixture::SetUp();
        exec(
            "INSERT INTO RETAILU (CounterId, RETAILID, STARTDATE, STARTTIME, USERID, MONEYA, "
            "STOREID) VALUES (0, 1, '114/11/04', '08:00:00', 'ZELVAR', 1000, 1), "
            "(1, 1, '114/11/05', '09:00:00', 'ZELVAR', 200, 1), (0, 2, NULL, NULL, 'ZELVAR', 0, "
            "1)");
        // S1 and S2 point to each other through NEWSALENO and OLDSALENO, recording that S2
        // replaced S1. S3 belongs to the undated shift 2.
        exec(
            "INSERT INTO RETAILS (SALENO, OLDSALENO, NEWSALENO, CounterId, RETAILID, SALEDATE, "
            "MONEYA, FREEMONEY, MONEY1, MONEY5, MONEY9, TAX) VALUES "
            "('S1', NULL, 'S2', 0, 1, '114/11/04', 500, 20, 300, 100, 10, 10), "
            "('S2', 'S1', NULL, 0, 1, '114/11/05', 100, 0, 100, 0, 0, 0), "
            "('S3', NULL, NULL, 0, 2, NULL, 999, 0, 0, 0, 0, 0)");
        exec(
            "INSERT INTO RETAILSS (SALENO, CounterId, RETAILID, GOODSID, GOODSNO, QTY, PRICE, "
            "PERCENT, MONEYA, SQ1) VALUES ('S1', 0, 1, 11, 'G1', 2, 100, 100, 200, 1), "
            "('S1', 0, 1, 12, 'G2', 1, 50, 100, 50, 2), ('S2', 0, 1, 11, 'G1', 1, 100, 100, 100, "
            "1), ('S3', 0, 2, 11, 'G1', 9, 111, 100, 999, 1)");
        // Every movement belongs to shift 1 of its counter. The money type (C, V or O) decides
        // whether an amount counts as cash, card or other on the cash sheet.
        const struct {
            int counter, id;
            const char *subject, *type;
            double in, out;
        } cash[] = {{0, 1, "期初", "C", 1000, 0},   {0, 2, "零售金轉入", "C", 580, 0},
                    {0, 3, "支出現金", "C", 0, 50}, {0, 4, "刷卡收入", "V", 300, 0},
                    {0, 5, "雜項", "O", 20, 0},     {0, 6, "結算", "C", 9999, 9999},
                    {1, 1, "期初", "C", 200, 0},    {1, 2, "刷卡退款", "V", 0, 30}};
        for (const auto& c : cash)
            exec(
                "INSERT INTO CHANGEA (CounterId, RETAILID, CHANGEID, SUBJECT, MoneyTypeID, "
                "INMONEY, OUTMONEY) VALUES (:C, 1, :I, :S, :T, :IN, :OUT)",
                {{"C", c.counter},
                 {"I", c.id},
                 {"S", QString::fromUtf8(c.subject)},
                 {"T", QString::fromUtf8(c.type)},
                 {"IN", c.in},
                 {"OUT", c.out}});
    }
    // The texts a sheet prints, every page together.
    static QStringList Printed(ReportSheet& sheet) {
        // Collects the texts of every page, detail lines included, so tests can count labels and
        // look for amounts.
        ReportDocument document(sheet.report);
        QStringList texts;
        for (const PrintedPage& p : Pages(document, LineBands::AlsoDetail)) texts << p.texts;
        return texts;
    }
};

// Dates and counter names are checked in text order. "114/11/05" before "114/11/04" is refused,
// and a check is made only when both ends are given.
TEST_F(RetailQueries, ReversedDatesAndCountersAreRefusedByTextOrder) {
    exec("INSERT INTO RECEIVECOUNTER (Id, Name) VALUES (2, 'A台')");
    const struct {
        TShiftQuery q;
        const char* refusal;
    } cases[] = {
        {{"114/11/05", "114/11/04", {}, {}}, "日期順序顛倒!請重新輸入!"},
        {{"114/11/04", "114/11/05", {}, {}}, ""},
        {{"   /  /  ", "114/11/01", {}, {}}, ""},  // one blank date: no order to check
        {{{}, {}, "補單台", "收銀台"}, "收銀台順序顛倒!請重新輸入!"},
        {{{}, {}, "收銀台", "補單台"}, ""},
        // counter 2 sorts before counter 0 by name, so its range is accepted (and empty)
        {{{}, {}, "A台", "收銀台"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckShiftQuery(c.q), QString::fromUtf8(c.refusal))
            << c.q.fromCounter.toStdString();
    // The A台 to 收銀台 range passes the check, yet the shift list for it has no rows.
    EXPECT_EQ(ReadShiftList(*db_, {{}, {}, "A台", "收銀台"}).size(), 0);
}

// With blank dates only the two dated shifts are listed.
TEST_F(RetailQueries, TheShiftListShowsTakingsAndCounterMovementsWithinItsConditions) {
    const ReportRows all = ReadShiftList(*db_, {kEmptyDateText, kEmptyDateText, {}, {}});
    ASSERT_EQ(all.size(), 2);  // the shift without a start date is left out
    EXPECT_EQ(all.text(0, "COUNTERNAME"), "收銀台");
    // 500 + 100 from S1 and S2; S1's 20 allowance is not taken off.
    EXPECT_EQ(all.number(0, "SALEMONEY"), 600);     // every slip total, allowance kept
    // 期初, 零售金轉入 and 結算 are left out, leaving −50 + 300 + 20 = 270. Counter 1 keeps only its −30
    // card refund.
    EXPECT_EQ(all.number(0, "COUNTERMONEY"), 270);  // reserved subjects left out
    EXPECT_EQ(all.number(1, "COUNTERMONEY"), -30);
    EXPECT_EQ(ReadShiftList(*db_, {"114/11/05", "114/11/05", {}, {}}).text(0, "COUNTERNAME"),
              "補單台");
    EXPECT_EQ(ReadShiftList(*db_, {{}, {}, "補單台", "補單台"}).size(), 1);
    EXPECT_EQ(ReadShiftList(*db_, {{}, {}, {}, {}}, 0, 1).size(), 1);
}

// Each shift's section sums its own rows; the grand total prints once, under the last shift,
// and adds all the shifts up.
TEST_F(RetailQueries, TheCounterCashSheetSumsEachShiftAndTotalsAllOnTheLast) {
    // The seven rows are counter 0's five movements without the settlement, then counter 1's two.
    const ReportRows shifts = ReadShiftList(*db_, {{}, {}, {}, {}});
    const ReportRows rows = CounterCashSheetRows(*db_, shifts);
    ASSERT_EQ(rows.size(), 7);  // the settlement row prints nowhere
    EXPECT_EQ(rows.text(1, "SUBJECT"), "零售金轉入");
    EXPECT_EQ(rows.number(1, "CASHIN"), 400);  // the takings split by tender
    EXPECT_EQ(rows.number(1, "CARDIN"), 100);
    EXPECT_EQ(rows.number(1, "OTHERIN"), 80);
    EXPECT_EQ(rows.number(1, "CASHOUT"), 10);
    // Cash in is 1000 opening + 400 takings cash = 1400, and card in is 300 + 100 = 400.
    EXPECT_EQ(rows.number(0, "SUB_CASHIN"), 1400);
    EXPECT_EQ(rows.number(0, "SUB_CARDIN"), 400);
    // Balance is 1400 cash + 400 card + (80 + 20) other − (10 + 50) cash out = 1840.
    EXPECT_EQ(rows.number(0, "BALANCE"), 1840);
    // the shift without a takings row: its balance is its counter movements
    EXPECT_EQ(rows.number(6, "BALANCE"), 170);
    // Grand totals are filled only on the last row: cash in 1400 + 200 = 1600, and card out is
    // counter 1's refund of 30.
    EXPECT_EQ(rows.text(0, "TOT_CASHIN"), "");
    EXPECT_EQ(rows.text(6, "TOT_CASHIN"), "1,600");
    EXPECT_EQ(rows.text(6, "TOT_CARDOUT"), "30");

    auto sheet = BuildCounterCashSheet(rows);
    const QStringList texts = Printed(*sheet);
    EXPECT_EQ(texts.count("小計："), 2);
    EXPECT_EQ(texts.count("總計："), 1);
    EXPECT_TRUE(texts.contains("1,400"));
    EXPECT_TRUE(texts.contains("1,600"));
    EXPECT_TRUE(texts.contains("1,840"));
    EXPECT_TRUE(texts.contains("補單台"));
}

// Only S1 is dated 114/11/04, so its two lines are listed. Their taxes of 20 and 5 are a tenth of
// 200 and 50, giving net 250, tax 25 and total 275.
TEST_F(RetailQueries, ThePeriodDetailListsConfirmedLinesWithTheirTax) {
    const ReportRows lines = ReadRetailDateList(*db_, "114/11/04", "114/11/04");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.text(0, "GOODSNAME"), "原子筆");
    EXPECT_EQ(lines.number(0, "TaxValue"), 20);
    EXPECT_EQ(lines.number(1, "TaxValue"), 5);
    const TRetailDateTotals t = RetailDateTotals(lines);
    EXPECT_EQ(t.net, 250);
    EXPECT_EQ(t.tax, 25);
    EXPECT_EQ(t.total(), 275);
    const QStringList texts =
        Printed(*BuildRetailDateListSheet(lines, "門市期間明細", "114/11/04", "114/11/04"));
    EXPECT_TRUE(texts.contains("門市期間明細報表"));
    EXPECT_TRUE(texts.contains("資料區間：114/11/04至114/11/04"));
    EXPECT_TRUE(texts.contains("總額：275")) << texts.join("|").toStdString();

    // An empty period still prints the net-amount line, showing 0.
    const ReportRows none = ReadRetailDateList(*db_, "114/12/01", "114/12/31");
    EXPECT_EQ(none.size(), 0);
    EXPECT_EQ(RetailDateTotals(none).total(), 0);
    const QStringList empty =
        Printed(*BuildRetailDateListSheet(none, "門市期間明細", "114/12/01", "114/12/31"));
    EXPECT_TRUE(empty.contains("資料區間門市淨額：0")) << empty.join("|").toStdString();
}

// Only counter 0's hand-over, dated 114/11/04, falls in the period; counter 1's is dated
// 114/11/06.
TEST_F(RetailQueries, TheHandOversOfAPeriod) {
    exec(
        "INSERT INTO TURNOVER (CounterId, RETAILID, TurnId, TurnDate, TurnTime, TurnName, "
        "ShouldMoney, CheckC1, CheckC7) VALUES (0, 1, 1, '114/11/04', '20:00:00', 'ZELVAR', "
        "1840, 1, 3), (1, 1, 1, '114/11/06', '20:00:00', 'ZELVAR', 170, 0, 0)");
    const ReportRows rows = ReadTurnOvers(*db_, "114/11/01", "114/11/05");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.number(0, "ShouldMoney"), 1840);
    // CheckC1 = 1 gives PRODUCT1 = 1000, and with CheckC7 = 3 the counted total is 1003. Shift 2
    // was never handed over, so it reads no row.
    const ReportRows count = ReadHandOver(*db_, 0, 1);
    EXPECT_EQ(count.number(0, "PRODUCT1"), 1000);
    EXPECT_EQ(count.number(0, "COUNTTOTAL"), 1003);
    EXPECT_EQ(ReadHandOver(*db_, 0, 2).size(), 0);
}

// The screens offscreen: refusals as messages, the drill-down and back, the sheet previewed.
class RetailQueryScreens : public AsProgramContext<RetailQueries> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        RegisterRetailForms();
        // Records each message and answers OK, so confirmations such as ending the drill-down go
        // ahead without a dialog.
        previousHook_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
            messages_ << r.text;
            return IDOK;
        });
        // Captures the previewed pages' texts in place of showing a preview window.
        SheetOutput::PreviewHook = [this](ReportDocument& d) {
            for (const PrintedPage& p : Pages(d, LineBands::AlsoDetail)) printed_ << p.texts;
        };
    }
    // Puts both hooks back so the tests that follow get the previous behaviour.
    void TearDown() override {
        SheetOutput::PreviewHook = nullptr;
        SetMessageBoxHook(previousHook_);
        AsProgramContext::TearDown();
    }
    // Side 0 is the condition's from-box and side 1 its to-box. The ASSERT leaves only this
    // helper, not the calling test.
    static void Type(PeriodReportForm& f, const QString& field, int side, const QString& text) {
        auto* box = qobject_cast<QLineEdit*>(f.Conditions->control(field, side));
        ASSERT_NE(box, nullptr);
        box->setText(text);
    }
    MessageBoxHook previousHook_;
    QStringList messages_, printed_;
};

// Reversed dates give one message and no query. The corrected dates then list the two dated
// shifts, and the slip tab stays hidden until a shift is opened.
TEST_F(RetailQueryScreens, TheShiftQueryRefusesListsDrillsDownAndPrints) {
    std::unique_ptr<TForm> owner(FormRegistry::Create("QRETAILFORM"));
    auto* f = qobject_cast<TQRETAILFORM*>(owner.get());
    ASSERT_NE(f, nullptr);
    f->Show();
    Type(*f, "DATE", 0, "114/11/06");
    Type(*f, "DATE", 1, "114/11/01");
    f->QueryClick();
    EXPECT_EQ(messages_, QStringList{"日期順序顛倒!請重新輸入!"});
    EXPECT_FALSE(f->Queried());
    Type(*f, "DATE", 0, "114/11/01");
    Type(*f, "DATE", 1, "114/11/06");
    f->QueryClick();
    ASSERT_EQ(f->Grids[TQRETAILFORM::ShiftTab]->rowCount(), 2);
    EXPECT_FALSE(f->Tabs->isTabVisible(TQRETAILFORM::SlipTab));

    // Opening the first shift narrows the shift grid to it, shows its two slips and lists all six
    // of counter 0's movements, settlement included.
    f->OpenShift(0);
    EXPECT_EQ(f->Grids[TQRETAILFORM::ShiftTab]->rowCount(), 1);
    EXPECT_EQ(f->Tabs->currentIndex(), TQRETAILFORM::SlipTab);
    EXPECT_EQ(f->Grids[TQRETAILFORM::SlipTab]->rowCount(), 2);
    EXPECT_EQ(f->Grids[TQRETAILFORM::CashTab]->rowCount(), 6);
    EXPECT_FALSE(f->Tabs->isTabVisible(TQRETAILFORM::HandOverTab));  // never handed over
    // Jumping from S2 along OLDSALENO selects S1, which sits in row 0.
    f->Grids[TQRETAILFORM::SlipTab]->selectRow(1);                   // S2 replaced S1
    f->JumpSlip("OLDSALENO");
    EXPECT_EQ(f->Grids[TQRETAILFORM::SlipTab]->currentRow(), 0);

    f->Tabs->setCurrentIndex(TQRETAILFORM::CashTab);
    // The cash sheet printed from the drilled shift totals once, reaching 1,840.
    f->PrintClick();
    EXPECT_EQ(printed_.count("總計："), 1);
    EXPECT_TRUE(printed_.contains("1,840"));

    // The confirmation is answered OK by the hook, so the drill-down ends and both shifts are
    // listed again.
    f->EndShiftClick();
    EXPECT_EQ(messages_.last(), "確定要結束");
    EXPECT_FALSE(f->Drilled());
    EXPECT_EQ(f->Grids[TQRETAILFORM::ShiftTab]->rowCount(), 2);
}

// The hand-over screen refuses to query without dates. The period detail instead fills blank boxes
// with the fixture's current date.
TEST_F(RetailQueryScreens, ThePeriodScreensNeedOrFillTheirDates) {
    std::unique_ptr<TForm> turnOwner(FormRegistry::Create("DirTurnOverForm"));
    auto* turns = qobject_cast<TDirTurnOverForm*>(turnOwner.get());
    ASSERT_NE(turns, nullptr);
    turns->QueryClick();
    EXPECT_EQ(messages_, QStringList{"請輸入欲查詢之日期"});
    EXPECT_FALSE(turns->Queried());

    std::unique_ptr<TForm> listOwner(FormRegistry::Create("DirRetailDateListForm"));
    auto* list = qobject_cast<TDirRetailDateListForm*>(listOwner.get());
    ASSERT_NE(list, nullptr);
    list->QueryClick();  // both boxes take today, 114/11/05: S2's line
    EXPECT_EQ(list->Conditions->text("DATE", 0), "114/11/05");
    ASSERT_EQ(list->Grids[0]->rowCount(), 1);
    EXPECT_EQ(list->Totals->text(), "資料區間銷售淨額：100    稅額：0    總額：100");
    // Widening the period to start on 114/11/04 adds S1's lines, so the printed total becomes 275
    // + 100 = 375.
    Type(*list, "DATE", 0, "114/11/04");
    list->QueryClick();
    list->PrintClick();
    EXPECT_TRUE(printed_.contains("總額：375")) << printed_.join("|").toStdString();
}

}  // namespace
