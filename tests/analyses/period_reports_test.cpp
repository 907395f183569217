// The period lists and date statistics: returns lowering the sales figures, retail lines of
// deleted goods, the amounts per date side by side with the store, and one salesperson's lines
// with the form's refusals.
#include <gtest/gtest.h>

#include <QComboBox>

#include "analyses/period/periodforms.h"
#include "analyses/period/periodreports.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reportfixture.h"

namespace {

const StatPeriod kYear{"095/01/01", "095/12/31"};

class PeriodReportsTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT3) VALUES (901, 'G1', "
            "'甲品', 'N', '個')");
    }
    // A completed retail slip of one line; lines of returns are negative.
    void retail(const QString& no, const QString& date, const QString& goods, double qty,
                double price, double cost = 0, double tax = 0, int salesId = 11) {
        // The header's MONEYA is qty x price and SalesID defaults to 11, the salesperson queried
        // later.
        exec(
            "INSERT INTO RETAILS (SALENO, SALEDATE, TAX, MONEYA, SalesID) VALUES (:N, :D, :T, :M, "
            ":S)",
            {{"N", no}, {"D", date}, {"T", tax}, {"M", qty * price}, {"S", salesId}});
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, MONEYA, GOODSCOST) "
            "VALUES (:N, :G, :Q, :P, 100, :M, :C)",
            {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}, {"M", qty * price}, {"C", cost}});
    }
    static QString column(const ReportRows& rows, const QString& field) {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) out << rows.text(i, field);
        return out.join('|');
    }
};

// S1's 200 and R1's -100 share a date, and the return lists first. Retail P1 is 50 with 10 % tax =
// 5. P2 names goods absent from GOODS and is left out of the retail list.
TEST_F(PeriodReportsTest, AReturnLowersTheSalesAndARetailLineOfDeletedGoodsIsLeftOut) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100);
    ret({.no = "R1", .date = "095/03/02", .tax = 5});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 100);
    retail("P1", "095/03/03", "G1", 1, 50, 0, 10);
    retail("P2", "095/03/03", "GONE", 1, 70);
    const SalesPeriodLines r = QuerySalesPeriodLines(*db_, kYear, kYear);
    EXPECT_EQ(column(r.sales, "Scount"), "-100|200");
    EXPECT_DOUBLE_EQ(r.net, 100);
    EXPECT_DOUBLE_EQ(r.tax, 5);
    EXPECT_EQ(column(r.retail, "SALENO"), "P1");
    EXPECT_DOUBLE_EQ(r.retailNet, 50);
    EXPECT_DOUBLE_EQ(r.retailTax, 5);
}

TEST_F(PeriodReportsTest, TwoIdenticalReceivingLinesAreBothCounted) {
    exec(
        "INSERT INTO INDATA (INNO, INDATE, CUSFACNO, TAX, DISCOUNT) VALUES ('I1', '095/02/01', "
        "'F001', 10, 0)");
    // Two lines identical in every column are both counted, giving 2 rows, net 2 x 30 = 60, tax 10
    // % = 6 and qty 6. The vendor name and unit are filled in by the report.
    for (int i = 0; i < 2; ++i)
        exec(
            "INSERT INTO INDATAS (INNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU) "
            "VALUES ('I1', 'G1', '甲品', 3, 10, 100, 3, 10)");
    const PurchasePeriodLines r = QueryPurchasePeriodLines(*db_, kYear);
    EXPECT_EQ(r.rows.size(), 2);
    EXPECT_DOUBLE_EQ(r.net, 60);
    EXPECT_DOUBLE_EQ(r.tax, 6);
    EXPECT_DOUBLE_EQ(r.qty, 6);
    EXPECT_EQ(r.rows.text(0, "CORP"), "廠商甲");
    EXPECT_EQ(r.rows.text(0, "UNIT"), "個");
}

// Sales net 1000 - 200 = 800 with profit 800 - (600 - 120) = 320. The counter return of 300 at
// cost 200 shows as SumBR 300 and SumOBR -300, with -300 + 200 = -100 as SumPro. Money is 800 -
// 300 = 500 and tax 50 - 10 = 40, giving a total of 540; P2 without a date is not counted.
TEST_F(PeriodReportsTest, AmountsPerDatePutSalesBesideTheStore) {
    slip({.no = "S1", .date = "095/03/02", .moneyA = 1000, .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 100, 0, 0, 60);
    ret({.no = "R1", .date = "095/03/02", .moneyA = 200, .tax = 5});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 2, 100, 100, 0, 0, 60);
    retail("P1", "095/03/02", "G1", -1, 300, 200);  // a return at the counter
    retail("P2", "", "G1", 5, 10);                  // not completed
    const ReportRows rows = QuerySalesByDate(*db_, kYear);
    ASSERT_EQ(rows.size(), 1);
    struct Expect {
        const char* field;
        double value;
    } expected[] = {{"SumOS", 1000},        {"SumBS", 200}, {"SumOBS", 800},  {"SumSalePro", 320},
                    {"SumOR", 0},           {"SumBR", 300}, {"SumOBR", -300}, {"SumPro", -100},
                    {"SumQty", 10 - 2 - 1}, {"Money", 500}, {"SumTax", 40},   {"TotalMoney", 540}};
    for (const Expect& e : expected) EXPECT_DOUBLE_EQ(rows.number(0, e.field), e.value) << e.field;

    auto* form = CreateForm<AmountsByDateForm>(true);
    // Blank start and end dates are widened to 001/01/01 and 999/99/99, written back into the
    // conditions, and then queried.
    form->Conditions->setText("DATE", "   /  /  ", 0);
    form->Conditions->setText("DATE", "   /  /  ", 1);
    form->QueryClick();
    EXPECT_EQ(form->Conditions->text("DATE", 0), "001/01/01");
    EXPECT_EQ(form->Conditions->text("DATE", 1), "999/99/99");
    EXPECT_EQ(form->Rows(0).size(), 1);
    form->Free();
}

TEST_F(PeriodReportsTest, OneSalespersonsSlipsReturnsAndRetailSalesInTheChosenOrder) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100);
    ret({.no = "R1", .date = "095/03/05"});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 100);
    retail("P1", "095/03/04", "G1", 1, 50);
    slip({.no = "S2", .date = "095/03/06", .salesId = 12});  // another salesperson
    line("OUTDATAS", "OUTNO", "S2", "G1", 9, 1);
    // Order 0 lists S1 (03/02), P1 (03/04) and R1 (03/05) by date; S2 belongs to salesperson 12
    // and is left out. The amount is 200 + 50 - 100 = 150 and qty 2 + 1 - 1 = 2. Order 3 gives the
    // reverse sequence.
    const SalespersonLines byDate = QuerySalespersonLines(*db_, 11, kYear, 0);
    EXPECT_EQ(column(byDate.rows, "OUTNO"), "S1|P1|R1");
    EXPECT_EQ(byDate.rows.text(1, "CORP").trimmed(), "門市銷貨");
    EXPECT_DOUBLE_EQ(byDate.amount, 150);
    EXPECT_DOUBLE_EQ(byDate.qty, 2);
    EXPECT_EQ(column(QuerySalespersonLines(*db_, 11, kYear, 3).rows, "OUTNO"), "R1|P1|S1");

    auto* form = CreateForm<SalespersonLinesForm>();
    struct Case {
        QString name, start, end, message;
    };
    // A name that is not in the salesperson list is refused just as an empty one is, and both
    // checks run before the date checks.
    const std::vector<Case> cases = {
        {"", "095/01/01", "095/12/31", "請指明欲查詢之業務員"},
        {"無名氏", "095/01/01", "095/12/31", "請指明欲查詢之業務員"},
        {"王業務", "   /  /  ", "095/12/31", "沒有輸入起始日期!!"},
        {"王業務", "095/01/01", "   /  /  ", "沒有輸入結束日期!!"},
    };
    for (const Case& c : cases) {
        form->cbSalesName->setEditText(c.name);
        form->Conditions->setText("DATE", c.start, 0);
        form->Conditions->setText("DATE", c.end, 1);
        ScriptedMessageBoxes boxes;
        form->QueryClick();
        EXPECT_EQ(boxes.Texts(), QStringList{c.message}) << c.name.toStdString();
    }
    // Picking the name from the list rather than typing it lets the query run, and it returns the
    // same three lines as the direct query above.
    form->cbSalesName->setCurrentIndex(form->cbSalesName->findText("王業務"));
    form->Conditions->setText("DATE", "095/01/01", 0);
    form->Conditions->setText("DATE", "095/12/31", 1);
    form->QueryClick();
    EXPECT_EQ(form->Rows(0).size(), 3);
    form->Free();
}

}  // namespace
