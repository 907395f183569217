// Goods amount and gross-profit statistics and the drill-down behind a row: the figures of a
// discounted sale and of a retail sale, the refusals, the orderings, the explanations and the
// printed columns following the grid.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>

#include "analyses/goods/goodsprofitform.h"
#include "planrecorder.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

// The period spans every sale date written below; test 6 queries a period outside it to get an
// empty result.
const StatPeriod kYear{"095/01/01", "095/12/31"};

class GoodsProfitTest : public ReportFixture {
  protected:
    // Both goods rows back the sale lines below: G1 is the goods of every slip line, and G2 is the
    // second goods in tests 1, 2 and 4.
    void SetUp() override {
        ReportFixture::SetUp();
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT3) VALUES (901, 'G1', "
            "'G1', 'N', '個'), (902, 'G2', '乙品', 'N', '個')");
    }
    // The hooks are static and their lambdas capture a test's locals by reference, so they are
    // reset before those locals go out of scope.
    void TearDown() override {
        GoodsProfitForm::ShowHook = {};
        SheetOutput::PreviewHook = {};
        ReportFixture::TearDown();
    }
    // Writes one retail header carrying the tax and one line at PERCENT 100, so the line's amount
    // is qty times price: 2 × 50 = 100 in the callers.
    void retail(const QString& no, const QString& date, const QString& goods, double qty,
                double price, double cost, double tax) {
        exec("INSERT INTO RETAILS (SALENO, SALEDATE, TAX) VALUES (:N, :D, :T)",
             {{"N", no}, {"D", date}, {"T", tax}});
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, GOODSCOST) VALUES (:N, "
            ":G, :Q, :P, 100, :C)",
            {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}, {"C", cost}});
    }
};

// G1 sells 900 (10 × 100 at 90) against cost 600, leaving 300 profit, 33.33% of 900. The retail
// line adds 100 with profit 100 − 40 = 60, so the net is 1000, the discount is 100 and the profit
// total is 360.
TEST_F(GoodsProfitTest, ADiscountedSaleAndARetailSaleGiveNetProfitDiscountAndTax) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 90, 0, 0, 60);
    retail("P1", "095/03/03", "G2", 2, 50, 20, 5);
    const GoodsProfit r = QueryGoodsProfit(*db_, kYear, ProfitOrder::Amount);
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows.text(0, "GOODSNO"), "G1");
    EXPECT_DOUBLE_EQ(r.rows.number(0, "SPRICE"), 900);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Sumvalue"), 300);
    EXPECT_NEAR(r.rows.number(0, "PRSTrote"), 33.333, 0.001);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Srote"), 90);  // 900 of 1000
    EXPECT_DOUBLE_EQ(r.discount, 100);
    EXPECT_DOUBLE_EQ(r.net, 1000);
    EXPECT_DOUBLE_EQ(r.sst, 300 + 60);
    EXPECT_DOUBLE_EQ(r.tax, 5);
}

// The same data as above, read through the form: the share column shows a whole percent and the
// margin column shows two decimals.
TEST_F(GoodsProfitTest, TheMarginAndTheShareReadAsPercentInTheGridAndOnTheSheet) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 90, 0, 0, 60);
    retail("P1", "095/03/03", "G2", 2, 50, 20, 5);
    auto* form = CreateForm<GoodsProfitForm>();
    form->Conditions->setText("DATE", "095/01/01", 0);
    form->Conditions->setText("DATE", "095/12/31", 1);
    form->Conditions->setIndex("ORDER", 1);  // 金額排序: G1 has 900 of 1000
    form->QueryClick();
    QTableWidget* grid = form->Grids[0];
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 5)->text(), "90%");
    EXPECT_EQ(grid->item(0, 6)->text(), "33.33%");
    // The retail line of G2 has profit 60 on an amount of 100.
    EXPECT_EQ(grid->item(1, 6)->text(), "60.00%");  // the retail sale: 60 of 100
    std::vector<PrintedPage> pages;
    // Catches the document rather than previewing it; AlsoDetail keeps the detail bands in the
    // captured text.
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(pages[0].texts.contains("33.33%")) << pages[0].texts.join('|').toStdString();
    EXPECT_TRUE(pages[0].texts.contains("90%"));
    // The 10% is G2's share, 100 of the 1000 net.
    EXPECT_TRUE(pages[0].texts.contains("10%"));
    form->Free();
}

// The tax of the slips and returns comes with their lines' one read; a retail sale of goods no
// longer on file is not listed but still taxed.
TEST_F(GoodsProfitTest, TheTaxOfSlipsReturnsAndRetailSalesWithOneReadOfTheLines) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5});
    // The slip taxes at 5%, so 900 carries 45; the return's 10% on 100 takes back 10.
    line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 90);  // 900, tax 45
    ret({.no = "R1", .date = "095/03/04", .tax = 10});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 100);  // 100 back, tax 10
    retail("P1", "095/03/05", "G9", 2, 50, 20, 10);  // not on file: tax 10
    PlanRecorder recorder;
    const GoodsProfit r = QueryGoodsProfit(*db_, kYear, ProfitOrder::Profit);
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "SPRICE"), 800);
    // The G9 sale's tax of 10 still counts although G9 has no goods row and so no grid row.
    EXPECT_DOUBLE_EQ(r.tax, 45 - 10 + 10);
    // Each line table should show up in exactly one recorded plan, so its lines are read once for
    // the amounts and the tax together.
    for (const char* table : {"OUTDATAS", "OUTDATBS"}) {
        QStringList reads;
        for (const auto& entry : recorder.Plans())
            if (entry.first.contains(QLatin1String(table))) reads << entry.first;
        EXPECT_EQ(reads.size(), 1) << table << ": " << reads.join("\n").toStdString();
    }
}

TEST_F(GoodsProfitTest, RefusalsOrderingsAndAnEmptyResultAsTheFormShowsThem) {
    slip({.no = "S1", .date = "095/03/02"});
    // G1 has quantity 1, amount 100 and profit 40; G2 has quantity 5, amount 50 and profit 50 − 45
    // = 5.
    line("OUTDATAS", "OUTNO", "S1", "G1", 1, 100, 100, 0, 0, 60);
    line("OUTDATAS", "OUTNO", "S1", "G2", 5, 10, 100, 0, 0, 9);
    auto* form = CreateForm<GoodsProfitForm>();
    {
        ScriptedMessageBoxes boxes;
        // An empty date mask must stop the query with a message and leave no result.
        form->Conditions->setText("DATE", "   /  /  ", 0);
        form->QueryClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"開始日期不可為空白 !"});
        // With no result yet, the drill-down only reports that there is nothing to query.
        form->Explain(1);
        EXPECT_EQ(boxes.Texts().last(), "目前尚未有資料可供查詢");
    }
    form->Conditions->setText("DATE", "095/01/01", 0);
    form->Conditions->setText("DATE", "095/12/31", 1);
    // The default order is by quantity, so G2 with 5 pieces comes before G1 with 1.
    form->QueryClick();  // 數量排序 first
    EXPECT_EQ(form->Result().rows.text(0, "GOODSNO"), "G2");
    EXPECT_EQ(form->Grids[0]->horizontalHeaderItem(5)->text(), "數量比率");
    // Switching the order also retitles column 5 and the popup's explanation entry.
    form->Conditions->setIndex("ORDER", 2);
    form->QueryClick();
    EXPECT_EQ(form->Result().rows.text(0, "GOODSNO"), "G1");  // profit 40 against 5
    EXPECT_EQ(form->Grids[0]->horizontalHeaderItem(5)->text(), "毛利比率");
    EXPECT_EQ(form->PopupMenu()->actions().at(2)->text(), "查詢這筆【毛利比率】的計算方法");
    form->Free();
}

TEST_F(GoodsProfitTest, TheDrillDownSpellsOutTheShareAndTheGrossProfit) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 5, 10, 100, 0, 0, 4);
    line("OUTDATAS", "OUTNO", "S1", "G2", 12, 10, 100, 0, 0, 4);
    slip({.no = "S2", .date = "095/03/03"});
    line("OUTDATAS", "OUTNO", "S2", "G1", 3, 10, 100, 0, 0, 4);
    ret({.no = "R1", .date = "095/03/04"});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 10, 100, 0, 0, 4);
    // The drill-down reads the lines that this query writes, so the query has to come first.
    QueryGoodsProfit(*db_, kYear, ProfitOrder::Quantity);
    // 5 + 3 - 1 = 7 of G1 among 19 pieces in all.
    const GoodsDrill share = QueryGoodsDrill(*db_, 3, "G1", "G1");
    EXPECT_EQ(share.totals, "全部數量：19    產品數量：7");
    EXPECT_EQ(share.formula, "數量比率：(7／19)＊100＝ 36.84％");
    EXPECT_EQ(share.rows.size(), 3);
    // G1's profit is 5 × (10 − 4) + 3 × (10 − 4) − (10 − 4) = 30 + 18 − 6 = 42.
    const GoodsDrill profit = QueryGoodsDrill(*db_, 2, "G1", "G1", kYear);
    ASSERT_EQ(profit.rows.size(), 3);
    EXPECT_EQ(profit.rows.text(2, "NOTE"), "銷退單");
    // Each figure of the return row is negated, so the row subtracts from the totals.
    for (const char* f : {"QTY", "PRICE", "GOODSCOST", "SALEAMT", "COSTAMT", "NETAMT"})
        EXPECT_LT(profit.rows.number(2, f), 0) << f;
    EXPECT_EQ(profit.totals, "產品合計毛利：42");
    EXPECT_EQ(GoodsDrillFileName(3, "G1", "甲"), "G1甲產品數量比率計算方法.txt");
}

// The lines behind the rows are those of the period queried, written when first asked for: a
// period without lines leaves none to explain.
TEST_F(GoodsProfitTest, TheLinesToExplainAreThoseOfThePeriodQueried) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 5, 10, 100, 0, 0, 4);
    // No lines fall in this earlier period, so none are written for explaining.
    QueryGoodsProfit(*db_, {"094/01/01", "094/12/31"}, ProfitOrder::Profit);
    EXPECT_FALSE(GoodsProfitLinesExist(*db_));
    QueryGoodsProfit(*db_, kYear, ProfitOrder::Profit);
    const GoodsDrill lines = QueryGoodsDrill(*db_, 1, "G1", "G1");
    ASSERT_EQ(lines.rows.size(), 1);
    EXPECT_EQ(lines.rows.text(0, "OUTNO"), "S1");
    EXPECT_TRUE(GoodsProfitLinesExist(*db_));
}

TEST_F(GoodsProfitTest, AMovedAndWidenedColumnPrintsMovedAndWidened) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 5, 10, 100, 0, 0, 4);
    auto* form = CreateForm<GoodsProfitForm>();
    form->Conditions->setText("DATE", "095/01/01", 0);
    form->Conditions->setText("DATE", "095/12/31", 1);
    form->QueryClick();
    form->Grids[0]->setCurrentCell(0, 0);
    std::vector<SheetColumn> printed;
    GoodsProfitForm::ShowHook = [&](TShowGoodsForm& w) {
        EXPECT_EQ(w.GoodsNoLine->text(), "產品編號：G1");
        QHeaderView* h = w.Grid->horizontalHeader();
        // The move uses logical section 5 and puts it visually first; the resize that follows
        // still names it by its logical index.
        h->moveSection(5, 0);  // 金額 to the front
        h->resizeSection(5, 200);
        printed = w.PrintColumns();
    };
    form->Explain(1);
    // The printed columns follow the visual order rather than the logical one.
    ASSERT_EQ(printed.size(), 6u);
    EXPECT_EQ(printed[0].title, "金額");
    EXPECT_EQ(printed[1].title, "日期");
    // The 200-pixel section is expected to print 205 pixels wide, converted to millimetres at 96
    // pixels per inch.
    EXPECT_NEAR(printed[0].width, 205 * 25.4 / 96, 1e-9);
    form->Free();
}

}  // namespace
