// The salesperson statistics: one book of slips, returns and retail sales read per date, goods
// item, customer and salesperson (an unconfirmed retail slip counts nowhere), the orderings,
// margins and shares, the refusals of the salesperson edit, and a printed sheet.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "analyses/salesperson/salesamountform.h"
#include "basicdata/chsalesform.h"
#include "core/editw.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

const StatPeriod kMarch{"095/03/01", "095/03/31"};

// A column's values, numbers to two decimals.
QString Column(const ReportRows& rows, const char* field) {
    QStringList values;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant v = rows.value(i, field);
        values << (v.typeId() == QMetaType::Double
                       ? QString::number(std::round(v.toDouble() * 100) / 100)
                       : v.toString());
    }
    return values.join('|');
}

class SalespersonTest : public ReportFixture {
  protected:
    // Salesperson 11 in March: a slip of 1,000 (profit 250) and a return of 200 (profit 50) of
    // G1 to C001 on 03/02; a retail sale of 10 G2 for 300 (profit 250) on 03/02; a retail sale
    // of goods since deleted on 03/03; an unconfirmed retail slip; a slip in April.
    // Salesperson 12: a slip of 80 at a loss of 20 to C002. Salesperson 9, missing from SALES:
    // a slip of 40 (profit 30) to C003.
    void SetUp() override {
        ReportFixture::SetUp();
        addGoods({"甲品", "乙品"});
        slip({.no = "S1", .date = "095/03/02"});
        line("OUTDATAS", "OUTNO", "S1", "G1", 10, 100, 100, 0, 0, 75);
        ret({.no = "R1", .date = "095/03/02"});
        line("OUTDATBS", "OUTBNO", "R1", "G1", 2, 100, 100, 0, 0, 75);
        retail("P1", "095/03/02", 11, "G2", 10, 60, 50, 5);
        retail("P3", "095/03/03", 11, "GONE", 1, 30, 100, 0);
        retail("P2", "", 11, "G2", 5, 60, 100, 5);
        slip({.no = "S4", .date = "095/04/01"});
        line("OUTDATAS", "OUTNO", "S4", "G1", 1, 999);
        slip({.no = "S2", .date = "095/03/04", .cus = 202, .salesId = 12});
        line("OUTDATAS", "OUTNO", "S2", "G2", 1, 80, 100, 0, 0, 100);
        slip({.no = "S3", .date = "095/03/05", .cus = 203, .salesId = 9});
        line("OUTDATAS", "OUTNO", "S3", "G1", 1, 40, 100, 0, 0, 10);
    }
    void TearDown() override {
        SalesAmountForm::PickHook = {};
        SheetOutput::PreviewHook = {};
        ReportFixture::TearDown();
    }
    void retail(const QString& no, const QString& date, int salesId, const QString& goods,
                double qty, double price, double percent, double cost) {
        exec("INSERT INTO RETAILS (SALENO, SALEDATE, TAX, SalesID) VALUES (:N, :D, 5, :S)",
             {{"N", no}, {"D", date}, {"S", salesId}});
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, GOODSCOST) VALUES (:N, "
            ":G, :Q, :P, :R, :C)",
            {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}, {"R", percent}, {"C", cost}});
    }
};

TEST_F(SalespersonTest, EachMemberTotalsTheSalespersonsSlipsReturnsAndRetail) {
    struct Case {
        SalesAmountKind kind;
        int salesId;
        SalesOrder order;
        const char* key;  // the row's first field
        const char *keys, *amounts, *margins, *shares;
        double total, profit;
    } cases[] = {
        // Rows of one date stay apart, retail first; a return has no margin and no share.
        {SalesAmountKind::Date, 11, SalesOrder::Quantity, "OUTDATE",
         "095/03/02|095/03/02|095/03/02|095/03/03", "300|1000|-200|30", "83.33|25||100",
         "26.55|88.5||2.65", 1130, 0},
        // Deleted goods are left out; G2 sells more pieces, G1 more money, G2 more profit.
        {SalesAmountKind::Goods, 11, SalesOrder::Quantity, "GOODSNO", "G2|G1", "300|800",
         "83.33|25", "55.56|44.44", 1100, 450},
        {SalesAmountKind::Goods, 11, SalesOrder::Amount, "GOODSNO", "G1|G2", "800|300", "25|83.33",
         "44.44|55.56", 1100, 450},
        {SalesAmountKind::Goods, 11, SalesOrder::Profit, "GOODSNO", "G2|G1", "300|800", "83.33|25",
         "55.56|44.44", 1100, 450},
        // Retail sales as one row.
        {SalesAmountKind::Customer, 11, SalesOrder::Amount, "CORP", "客戶甲|門市銷貨", "800|300",
         "25|83.33", "44.44|55.56", 1100, 450},
        // A loss in all: no share.
        {SalesAmountKind::Customer, 12, SalesOrder::Amount, "CORP", "客戶乙", "80", "-25", "", 80,
         -20},
        // Every salesperson; the deleted goods' retail sale counts here, salesperson 9 has no
        // name.
        {SalesAmountKind::Salesperson, 0, SalesOrder::Amount, "NAMEA", "王業務|李業務|",
         "1130|80|40", "42.48|-25|75", "97.96|-4.08|6.12", 1250, 490},
    };
    for (const Case& c : cases) {
        const SalesAmounts r = QuerySalesAmounts(*db_, c.kind, kMarch, c.salesId, c.order);
        const std::string what = std::to_string(int(c.kind)) + "/" + std::to_string(c.salesId) +
                                 "/" + std::to_string(int(c.order));
        EXPECT_EQ(Column(r.rows, c.key), c.keys) << what;
        EXPECT_EQ(Column(r.rows, "Stotal"), c.amounts) << what;
        EXPECT_EQ(Column(r.rows, c.kind == SalesAmountKind::Date ? "rate" : "NS"), c.margins)
            << what;
        EXPECT_EQ(Column(r.rows, c.kind == SalesAmountKind::Date ? "NSrote" : "rate"), c.shares)
            << what;
        EXPECT_DOUBLE_EQ(r.total, c.total) << what;
        EXPECT_DOUBLE_EQ(r.profit, c.profit) << what;
    }
}

TEST_F(SalespersonTest, TheSalespersonEditRefusesAndLooksNamesUpAsPatterns) {
    auto* form = CreateForm<SalesAmountForm>(SalesAmountKind::Date);
    form->Conditions->setText("DATE", "095/03/01", 0);
    form->Conditions->setText("DATE", "095/03/31", 1);
    auto refusals = [&](const QString& typed) {
        ScriptedMessageBoxes boxes;
        form->SalesName->setText(typed);
        form->QueryClick();
        return boxes.Texts();
    };
    EXPECT_EQ(refusals(""), QStringList{"請指明欲查詢之業務員"});
    EXPECT_EQ(refusals("  "), QStringList{"請指明欲查詢之業務員"});
    EXPECT_FALSE(form->Queried());
    EXPECT_EQ(refusals("李%"), QStringList{});
    EXPECT_EQ(Column(form->Result().rows, "Stotal"), "80");
    // Nobody of that name: nothing runs and the grid keeps the last result.
    for (const char* typed : {"趙%", "王'", "王業務%'--"})
        EXPECT_EQ(refusals(typed), QStringList{"無此業務人員"}) << typed;
    EXPECT_EQ(form->Grids[0]->rowCount(), 1);

    // Picked: the picker's salesperson; a name typed over it is looked up again.
    SalesAmountForm::PickHook = [](TCHSalesFORM& picker) {
        picker.EditW2->setText("王");
        picker.BitBtn1Click();
        picker.DBGrid1Choose();
    };
    form->SalesPick->click();
    EXPECT_EQ(form->SalesName->text(), "王業務");
    form->QueryClick();
    EXPECT_EQ(form->Result().rows.size(), 4);
    form->SalesPick->click();
    form->SalesName->clear();
    form->SalesName->insert("李業務");  // as typed, not picked
    form->QueryClick();
    EXPECT_EQ(Column(form->Result().rows, "Stotal"), "80");
    EXPECT_EQ(form->Grids[0]->item(0, 4)->text(), "-25.00%");
    form->Free();
}

TEST_F(SalespersonTest, EnterMovesOnOutsideTheGrid) {
    auto* form = CreateForm<SalesAmountForm>(SalesAmountKind::Goods);
    form->show();
    QApplication::setActiveWindow(form);
    auto enter = [](QWidget* w) {
        w->setFocus();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        return QApplication::focusWidget();
    };
    QWidget* start = form->Conditions->control("DATE", 0);
    QWidget* moved = enter(start);
    EXPECT_NE(moved, start);
    EXPECT_NE(moved, nullptr);
    EXPECT_EQ(enter(form->Grids[0]), form->Grids[0]);
    form->Free();
}

TEST_F(SalespersonTest, TheSheetsPrintTheSalespersonTheBoundsAndTheMargins) {
    auto* form = CreateForm<SalesAmountForm>(SalesAmountKind::Date);
    form->SalesName->setText("王業務");
    form->Conditions->setText("DATE", "095/03/01", 0);
    form->QueryClick();
    EXPECT_EQ(form->Grids[0]->item(1, 4)->text(), "25.00%");
    ASSERT_NE(form->TotalsBox, nullptr);
    EXPECT_EQ(form->TotalsBox->Lines().at(0).value->text(), "20");
    EXPECT_EQ(form->TotalsBox->Lines().at(1).value->text(), "2,129");
    std::vector<PrintedPage> pages;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    QString all = pages[0].texts.join('\n');
    for (const char* text : {"業務日期銷售統計報表", "業務人員：王業務",
                             "資料區間：095/03/01 ~  999/99/99", "25.00%", "資料區間合計:"})
        EXPECT_TRUE(all.contains(text)) << text << "\n" << all.toStdString();
    form->Free();

    auto* every = CreateForm<SalesAmountForm>(SalesAmountKind::Salesperson);
    EXPECT_EQ(every->SalesName, nullptr);
    every->Conditions->setIndex("ORDER", 2);
    every->QueryClick();  // no salesperson asked for, every date
    EXPECT_EQ(Column(every->Result().rows, "NAMEA"), "王業務||李業務");
    every->PrintClick();
    all = pages[0].texts.join('\n');
    for (const char* text :
         {"業務業績毛利統計報表", "資料區間：000/00/00 ~  999/99/99", "銷售總毛利：", "-1.34%"})
        EXPECT_TRUE(all.contains(text)) << text << "\n" << all.toStdString();
    every->Free();
}

}  // namespace

namespace {

TEST(StatSheet, LongResultsRunOverPagesOneRowALine) {
    ReportRows rows;
    rows.fields = {"NAMEA", "Stotal"};
    for (int i = 0; i < 120; ++i) rows.rows.push_back({QStringLiteral("P%1").arg(i), double(i)});
    StatSheetSpec spec;
    spec.title = "T";
    spec.columns = {{"名稱", "NAMEA", 40, {}}, {"金額", "Stotal", 30, "#,##0"}};
    spec.summary = {{"總額：", 7140}};
    auto sheet = BuildStatSheet(spec, rows);
    std::vector<PrintedPage> pages;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    ShowSheet(sheet->report, SheetTarget::Preview);
    SheetOutput::PreviewHook = {};
    ASSERT_GE(pages.size(), 3u);
    int lines = 0;
    for (const PrintedPage& p : pages) {
        EXPECT_LE(p.lines, 50);
        lines += p.lines;
    }
    EXPECT_EQ(lines, 120);
}

}  // namespace
