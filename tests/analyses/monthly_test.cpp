// The monthly statistics: the twelve months and the sheet's range labels, a month of slips,
// returns and retail side by side (an unconfirmed retail slip counts nowhere), the spin edits'
// leading zeros, and the purchases of a yearly table's thirteen months with their sheet.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include "analyses/monthly/monthlyforms.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

// Twelve months run on from the start month across the year end, for example 089/11 through
// 090/10. The end label drops the leading zeros of both year and month, so 100/02 becomes "100/2".
TEST(TwelveMonths, RunOverTheYearEndAndTheSheetEndsAMonthBeforeTheStartNextYear) {
    struct Case {
        int year, month;
        const char *first, *third, *last, *endLabel;
    } cases[] = {{89, 11, "089/11", "090/01", "090/10", "90/10"},
                 {90, 1, "090/01", "090/03", "090/12", "90/12"},
                 {99, 3, "099/03", "099/05", "100/02", "100/2"}};
    for (const Case& c : cases) {
        const QStringList months = TwelveMonths(c.year, c.month);
        ASSERT_EQ(months.size(), 12);
        EXPECT_EQ(months.first(), c.first);
        EXPECT_EQ(months.at(2), c.third);
        EXPECT_EQ(months.last(), c.last);
        EXPECT_EQ(TwelveMonthsEndLabel(c.year, c.month), c.endLabel);
    }
}

class MonthlyTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        addGoods({"甲品"});
    }
    // The preview hook captures a local vector by reference, so it is cleared here before a later
    // test could call into a dead frame.
    void TearDown() override {
        SheetOutput::PreviewHook = {};
        ReportFixture::TearDown();
    }
    void retail(const QString& no, const QString& date, double qty, double money, double cost,
                double tax) {
        // INSERT OR IGNORE lets a second call with the same slip number add another line to the
        // existing slip, which is how P1 gets its returned line.
        exec("INSERT OR IGNORE INTO RETAILS (SALENO, SALEDATE, TAX) VALUES (:N, :D, :T)",
             {{"N", no}, {"D", date}, {"T", tax}});
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, MONEYA, GOODSCOST) VALUES "
            "(:N, 'G1', :Q, 50, 100, :M, :C)",
            {{"N", no}, {"Q", qty}, {"M", money}, {"C", cost}});
    }
    void inLine(const QString& table, const QString& noField, const QString& no, double qty,
                double price, double discount = 100) {
        exec("INSERT INTO " + table + " (" + noField +
                 ", GOODSNO, QTY, PRICE, DISCOUNT) VALUES (:N, 'G1', :Q, :P, :D)",
             {{"N", no}, {"Q", qty}, {"P", price}, {"D", discount}});
    }
    // Renders the form's printout through the preview hook and joins every text of every page with
    // newlines; the captured pages live only until this returns.
    QString printed(StatReportForm* form) {
        std::vector<PrintedPage> pages;
        SheetOutput::PreviewHook = [&](ReportDocument& d) {
            pages = Pages(d, LineBands::AlsoDetail);
        };
        form->PrintClick();
        QStringList all;
        for (const PrintedPage& p : pages) all << p.texts;
        return all.join('\n');
    }
};

TEST_F(MonthlyTest, AMonthPutsSlipsReturnsAndRetailSideBySide) {
    // 089/11: a slip of 1,000 (cost 600, tax 5 %), a return of 200 (cost 120, tax 5 %), a retail
    // sale of 3 for 150 (cost 60, tax 5 %) with a returned line of 1 for 50.
    slip({.no = "S1", .date = "089/11/03", .moneyA = 1000, .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 100, 0, 0, 60);
    ret({.no = "R1", .date = "089/11/20", .moneyA = 200, .tax = 5});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 2, 100, 100, 0, 0, 60);
    retail("P1", "089/11/05", 3, 150, 20, 5);
    retail("P1", "089/11/05", -1, -50, 20, 5);
    retail("P2", "", 9, 450, 20, 5);                       // not yet confirmed
    // 090/11 lies one month past the twelve rows starting at 089/11, so this slip is never summed;
    // Out_Sale over all rows therefore stays 1000.
    slip({.no = "S2", .date = "090/11/01", .moneyA = 7});  // the thirteenth month
    const ReportRows rows = QueryMonthlySales(*db_, 89, 11);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(rows.text(1, "YM"), "089/12");
    EXPECT_EQ(rows.text(2, "YM"), "090/01");
    const struct {
        const char* field;
        double value;
    } expected[] = {{"Out_Sale", 1000},   {"Back_Sale", 200},  {"OB_Sale", 800},
                    {"Sale_Qty", 8},      {"Sale_Radio", 320}, {"Out_Retail", 100},
                    {"Back_Retail", 0},   {"OB_Retail", 100},  {"Retail_Qty", 2},
                    {"Retail_Radio", 60}, {"SumQty", 10},      {"SumMoney", 900},
                    {"TotalTax", 45},     {"TotalMoney", 945}, {"SumRadio", 380}};
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(rows.number(0, e.field), e.value) << e.field;
    // A month without documents is a row of zeros.
    for (const auto& e : expected) EXPECT_DOUBLE_EQ(rows.number(5, e.field), 0) << e.field;
    EXPECT_DOUBLE_EQ(rows.sum("Out_Sale"), 1000);
}

TEST_F(MonthlyTest, TheSalesFormKeepsLeadingZerosAndPrintsItsRange) {
    // The fixture's today is 095/01/20, so the spin boxes start on year 095 and month 01, each
    // shown with leading zeros.
    auto* form = CreateForm<TTimeOutmonthFORM>();
    EXPECT_EQ(form->YearChose->text(), "095");  // today is 095/01/20
    EXPECT_EQ(form->MonthChose->text(), "01");
    form->YearChose->setValue(89);
    form->MonthChose->setValue(11);
    EXPECT_EQ(form->YearChose->text(), "089");
    form->QueryClick();
    EXPECT_EQ(form->Grids[0]->rowCount(), 12);
    EXPECT_EQ(form->Grids[0]->item(11, 0)->text(), "090/10");
    const QString sheet = printed(form);
    EXPECT_TRUE(sheet.contains("月份銷售統計報表"));
    // The printed range joins the zero-padded start month to the unpadded end label from
    // TwelveMonthsEndLabel.
    EXPECT_TRUE(sheet.contains("資料區間：089/11至90/10")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("毛  利  三：")) << sheet.toStdString();
    form->Free();
}

// I1 is 10 x 100 at discount 90, so 900 net with 45 tax. B1 returns 2 x 100, giving -2 units, -200
// and -10 tax. I2 on 090/06/01 falls after the thirteenth month, 090/05, and only months that hold
// documents appear, so there are 2 rows.
TEST_F(MonthlyTest, PurchasesCountThirteenMonthsAndAReturnLowersNetAndTax) {
    receiving({.no = "I1", .date = "089/05/02", .tax = 5});
    inLine("INDATAS", "INNO", "I1", 10, 100, 90);
    exec(
        "INSERT INTO INDATAB (INBNO, INBDATE, CUSFACNO, GETWAY, TAX, DISCOUNT) VALUES ('B1', "
        "'090/05/31', 'F001', 'C', 5, 0)");
    inLine("INDATABS", "INBNO", "B1", 2, 100);
    receiving({.no = "I2", .date = "090/06/01", .tax = 5});  // past the thirteenth month
    inLine("INDATAS", "INNO", "I2", 1, 1000);
    auto* form = CreateForm<TTimeInmonthFORM>();
    // Only the year and month of this date are used; the day does not show up in the range.
    form->Conditions->setText("EditYM", "089/05/15");
    form->QueryClick();
    const MonthlyPurchases& r = form->Result();
    ASSERT_EQ(r.rows.size(), 2);
    EXPECT_EQ(r.rows.text(1, "YM"), "090/05");
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Stotal"), 900);
    EXPECT_DOUBLE_EQ(r.rows.number(0, "Tax"), 45);
    EXPECT_DOUBLE_EQ(r.rows.number(1, "NQTY"), -2);
    EXPECT_DOUBLE_EQ(r.rows.number(1, "NS"), -200);
    EXPECT_DOUBLE_EQ(r.rows.number(1, "Tax"), -10);
    ASSERT_NE(form->TotalsBox, nullptr);
    QStringList totals;
    for (const TotalLine& l : form->TotalsBox->Lines()) totals << l.value->text();
    // The totals box reads qty 10 - 2 = 8, net 900 - 200 = 700, tax 45 - 10 = 35 and total 735.
    EXPECT_EQ(totals, QStringList({"8", "700", "35", "735"}));
    const QString sheet = printed(form);
    EXPECT_TRUE(sheet.contains("月份進貨統計報表"));
    EXPECT_TRUE(sheet.contains("資料區間：089/05 ~  090/05")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("資料區間合計:"));

    // A blank start lists nothing, also after a query with a start, and prints no old range.
    form->Conditions->setText("EditYM", "   /  /  ");
    form->QueryClick();
    EXPECT_EQ(form->Result().rows.size(), 0);
    EXPECT_FALSE(printed(form).contains("089/05"));
    form->Free();
}

}  // namespace
