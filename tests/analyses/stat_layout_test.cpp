// The statistics' screens and sheets as laid out, on one small book: the totals under the grids
// (a caption label and a right-aligned value label each), the party row's caption, and the
// page number's caption of every sheet.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "analyses/goods/goodsforms.h"
#include "analyses/goods/goodsprofitform.h"
#include "analyses/monthly/monthlyforms.h"
#include "analyses/party/partyforms.h"
#include "analyses/period/periodforms.h"
#include "analyses/retail/retailforms.h"
#include "analyses/salesperson/salesamountform.h"
#include "analyses/yearly/yearlyforms.h"
#include "basicdata/chgoodsform.h"
#include "core/editw.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

// Shares one small book among every test here. SetUp fills it, expectPanel checks a form's totals
// panel before and after a query, pickG1 works the goods picker as a clerk would, and TearDown
// empties the static hooks that the print tests set.
class StatLayoutTest : public ReportFixture {
  protected:
    // The form's totals panel: blank before the first query, then each total's caption and its
    // value as shown, right aligned in a label of its own beside the caption; no line repeats
    // the figures.
    static void expectPanel(StatReportForm* form, const QString& title, const QStringList& captions,
                            const QStringList& values) {
        // An ASSERT inside a void helper returns from expectPanel only, so a form without a panel
        // fails here without stopping the test's loop over the other forms.
        ASSERT_NE(form->TotalsBox, nullptr);
        // Held by reference, so the sizes and labels checked after QueryClick are the ones the
        // panel holds at that time.
        const std::vector<TotalLine>& lines = form->TotalsBox->Lines();
        // Every value label must still be blank before the first query.
        for (const TotalLine& l : lines) EXPECT_EQ(l.value->text(), "");
        form->QueryClick();
        // After a query the single line of totals stays hidden and the panel of caption and value
        // labels shows in its place.
        EXPECT_FALSE(form->Totals->isVisible());
        EXPECT_TRUE(form->TotalsBox->isVisible());
        // A panel may have no title label; an empty expected title then matches the null case.
        EXPECT_EQ(form->TotalsBox->Title() ? form->TotalsBox->Title()->text() : QString(), title);
        // The case must list exactly one caption and one value for each line of the panel, or the
        // indexed checks below would run past either list.
        ASSERT_EQ(lines.size(), size_t(captions.size()));
        for (size_t i = 0; i < lines.size(); ++i) {
            const TotalLine& l = lines[i];
            EXPECT_EQ(l.caption->text(), captions[int(i)]);
            EXPECT_EQ(l.value->text(), values[int(i)]) << captions[int(i)].toStdString();
            EXPECT_TRUE(l.value->alignment() & Qt::AlignRight) << i;
            // The value sits on the same row as its caption, since their top edges map to one y in
            // the form.
            EXPECT_EQ(l.value->mapTo(form, QPoint()).y(), l.caption->mapTo(form, QPoint()).y());
            // The value's left edge must not start before the caption's right edge, so the two
            // never overlap.
            EXPECT_GE(l.value->mapTo(form, QPoint()).x(),
                      l.caption->mapTo(form, QPoint(l.caption->width(), 0)).x());
        }
        // The old single line named every total; a label of the panel names one.
        for (QLabel* label : form->findChildren<QLabel*>()) {
            // Hidden labels are skipped, which covers those of the single line the panel replaces.
            if (!label->isVisible()) continue;
            // Counts the panel's captions that appear in this label's text; each bool adds 0 or 1.
            int named = 0;
            for (const QString& caption : captions) named += label->text().contains(caption);
            // A visible label that contains two captions would be a line repeating the figures.
            EXPECT_LE(named, 1) << label->text().toStdString();
        }
    }

    // Builds the book every case reads, in the 095 and 096 years.
    void SetUp() override {
        ReportFixture::SetUp();
        // When the fixture has marked the test skipped, no book is built.
        if (IsSkipped()) return;
        addGoods({"甲品"});
        exec("UPDATE GOODS SET STOPMARK = 'False'");  // the pickers list goods in use only
        // Customer C001: 10 sold at 150 (cost 60), 2 of them returned, tax 5 on both.
        slip({.no = "S1", .date = "095/03/02", .tax = 5});
        // Ten at 150 less two returned makes 1,200 net, with 5 % tax making 60 and 1,260 in all.
        // At a cost of 60 the profit is 8 × 90 = 720, which the customer's year expects.
        line("OUTDATAS", "OUTNO", "S1", "G1", 10, 150, 100, 0, 0, 60);
        ret({.no = "R1", .date = "095/03/02", .tax = 5});
        line("OUTDATBS", "OUTBNO", "R1", "G1", 2, 150, 100, 0, 0, 60);
        // One sold at the counter for 30, tax 10.
        exec(
            "INSERT INTO RETAILS (SALENO, SALEDATE, TAX, MONEYA) VALUES ('P1', '095/03/04', 10, "
            "30)");
        // The counter sale adds 30 net and 3 tax, so panels that count store sales show 1,230, 63
        // and 1,293.
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT, MONEYA, GOODSCOST) "
            "VALUES ('P1', 'G1', 1, 30, 100, 30, 0)");
        // Vendor F001: 4 received at 500, tax 5; 3 ordered at 400.
        receiving({.no = "I1", .date = "095/03/03", .cus = 301, .tax = 5});
        // The receiving's lines keep no cost of their own.
        exec(
            "INSERT INTO INDATAS (INNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, "
            "UNIT) VALUES ('I1', 'G1', 'G1', 4, 500, 100, 4, 500, '個')");
        // The receiving's four at 500 make 2,000, with 5 % tax making 100 and 2,100 in all; this
        // order of three at 400 makes the 1,200 of the purchase-order lines.
        exec(
            "INSERT INTO BUY (BUYNO, BUYDATE, CUSFACID, CUSFACNO) VALUES ('B1', '095/03/05', 301, "
            "'F001')");
        exec(
            "INSERT INTO BUYS (BUYNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, "
            "UNIT) VALUES ('B1', 'G1', '甲品', 3, 400, 100, 3, 400, '個')");
        // A year later, customer C003: 3 sold at 3.3 less 10 % (cost 1.25), tax 5: fractions.
        slip({.no = "S2", .date = "096/02/01", .cus = 203, .tax = 5});
        // At 90 % the three at 3.3 net 8.91, and the 0.99 given away is the book's discount. The
        // cost of 3.75 leaves 5.16 profit, which the goods-profit case reads in 096.
        line("OUTDATAS", "OUTNO", "S2", "G1", 3, 3.3, 90, 0, 0, 1.25);
    }
    // The hooks are static; cleared here, they cannot run a lambda whose captured locals died with
    // an earlier test.
    void TearDown() override {
        SheetOutput::PreviewHook = {};
        YearlyChartForm::PrintChoiceHook = {};
        ReportFixture::TearDown();
    }
    // Index 0 of "DATE" is the first day and index 1 the last.
    static void wholeYear(StatReportForm* f, const QString& year = "095") {
        f->Conditions->setText("DATE", year + "/01/01", 0);
        f->Conditions->setText("DATE", year + "/12/31", 1);
    }
    // G1 chosen in the goods picker of the form's goods row, as a clerk picks it, once the picker
    // stands open.
    static void pickG1(StatReportForm* f) {
        // Started before the click, the timer fires while the picker stands open and polls every
        // 10 ms until it appears.
        auto* wait = new QTimer;
        QObject::connect(wait, &QTimer::timeout, [wait] {
            // The picker is found by its form name, not through the click.
            auto* picker = qobject_cast<TCHGOODSFORM*>(TForm::FindForm("CHGOODSFORM"));
            // Returning keeps the timer polling until the picker is both found and visible.
            if (!picker || !picker->isVisible()) return;
            // Deleted once the picker is found, so the poll stops.
            wait->deleteLater();
            picker->Edit1->setText("G1");
            picker->BitBtn1Click();
            picker->DBGrid1Choose();
            // If choosing left the picker open, it is closed so the click below can return.
            if (picker->isVisible())
                picker->Close();  // nothing to choose: the test fails, not hangs
        });
        wait->start(10);
        // The picker's button is taken as the first push button that shares a parent widget with
        // the "choseprcname" edit.
        f->findChild<QLineEdit*>("choseprcname")
            ->parentWidget()
            ->findChild<QPushButton*>()
            ->click();
    }
};

// Each case opens a form and sets its conditions without querying; expectPanel then queries and
// checks the panel's captions and values.
TEST_F(StatLayoutTest, EachTotalIsACaptionAndItsValueRightAligned) {
    // Every dated form reads the whole of 095, so the 096 slip stays out.
    auto dates = [](StatReportForm* f) { wholeYear(f); };
    auto typed = [](StatReportForm* f, const char* box, const char* text) {
        f->findChild<QLineEdit*>(box)->setText(text);
    };
    // Yearly forms read the year from "EditYM" and the party or goods from the named edit.
    auto yearly = [&](YearlyKind kind, const char* box, const char* entity) {
        // The form's pointer is cast to StatReportForm so that every case can return the same
        // type.
        auto* f = CreateForm<YearlyTableForm>(kind);
        typed(f, box, entity);
        f->Conditions->setText("EditYM", "095/01/01");
        return static_cast<StatReportForm*>(f);
    };
    auto party = [&](StatReportForm* f, const char* box, const char* no) {
        typed(f, box, no);
        dates(f);
        return f;
    };
    auto dated = [&](StatReportForm* f) {
        dates(f);
        return f;
    };
    auto salesperson = [&](SalesAmountKind kind) {
        auto* f = CreateForm<SalesAmountForm>(kind);
        if (f->SalesName) f->SalesName->setText("王業務");
        dates(f);
        return static_cast<StatReportForm*>(f);
    };
    struct Case {
        const char* form;
        std::function<StatReportForm*()> open;
        QString title;
        QStringList captions, values;
    };
    const std::vector<Case> cases = {
        {"daily sales of one goods",
         [&] {
             // Sales of one goods add the counter's piece and its 30 to the slips, making 9 and
             // 1,230, but keep the slips' tax only, making 60 and 1,290.
             auto* f = CreateForm<GoodsDaysForm>(GoodsSide::Sales);
             typed(f, "ChGoodsNo", "G1");
             dates(f);
             return f;
         },
         {},
         {"數量總計：", "銷售淨額：", "銷售稅額：", "銷售總額："},
         {"9", "1,230", "60", "1,290"}},
        {"daily purchases of one goods",
         [&] {
             auto* f = CreateForm<GoodsDaysForm>(GoodsSide::Purchases);
             typed(f, "CHGOODSNAMENO", "G1");
             dates(f);
             return f;
         },
         {},
         {"數量總計：", "金額總計："},
         {"4", "2,000"}},
        {"customer's year",
         [&] { return yearly(YearlyKind::CustomerSales, "EditsCustNo", "C001"); },
         {},
         {"營業淨額：", "總毛利：", "營業稅額：", "營業總額："},
         {"1,200", "720", "60", "1,260"}},
        {"vendor's year",
         [&] { return yearly(YearlyKind::VendorPurchases, "EditsCustNo", "F001"); },
         {},
         {"進貨數量：", "進貨淨額：", "進貨稅額：", "進貨總額："},
         {"4", "2,000", "100", "2,100"}},
        {"goods' year of sales",
         [&] { return yearly(YearlyKind::GoodsSales, "Chosegoodno", "G1"); },
         "銷貨總計:",
         {"總數量", "銷貨總額", "毛利總額"},
         {"9", "1,230元", "750元"}},
        {"goods' year of purchases",
         [&] { return yearly(YearlyKind::GoodsPurchases, "Chosegoodno", "G1"); },
         {},
         {"總數量：", "進貨淨額：", "進貨稅額：", "進貨總額："},
         {"4", "2,000", "100", "2,100"}},
        {"company's year",
         [&] {
             auto* f = CreateForm<CompanyYearForm>();
             dates(f);
             return f;
         },
         "總     額",
         {"進額累計：", "銷售淨計：", "累計毛利："},
         {"2,000", "1,200", "720"}},
        {"sales and store lines",
         [&] {
             auto* f = CreateForm<SalesPeriodForm>();
             dates(f);
             return f;
         },
         {},
         {"銷貨淨額：", "銷貨稅額：", "銷貨總額：", "門市淨額：", "門市稅額：", "門市總額：",
          "總  淨  額：", "總  稅  額：", "總  金  額："},
         {"1,200", "60", "1,260", "30", "3", "33", "1,230", "63", "1,293"}},
        {"purchase lines",
         [&] {
             auto* f = CreateForm<PurchasePeriodForm>(false);
             dates(f);
             return f;
         },
         {},
         {"總數量：", "淨額：", "稅額：", "總額："},
         {"4", "2,000", "100", "2,100"}},
        {"purchase-order lines",
         [&] {
             auto* f = CreateForm<PurchasePeriodForm>(true);
             dates(f);
             return f;
         },
         "採購總計:",
         {"總數量", "總金額"},
         {"3", "1,200"}},
        {"one customer's lines",
         [&] {
             return party(CreateForm<PartyLinesForm>(PartySide::Customer), "EditsCustNo", "C001");
         },
         {},
         {"銷售淨額：", "銷售稅額：", "帳面折扣：", "銷售總額："},
         {"1,200", "60", "0", "1,260"}},
        {"one vendor's lines",
         [&] {
             return party(CreateForm<PartyLinesForm>(PartySide::Vendor), "EditsCustNo", "F001");
         },
         {},
         {"進貨淨額：", "進貨稅額：", "帳面折扣：", "進貨總額："},
         {"2,000", "100", "0", "2,100"}},
        {"one customer's goods lines",
         [&] {
             return party(CreateForm<PartyGoodsLinesForm>(PartySide::Customer), "EditsCustNo",
                          "C001");
         },
         {},
         {"銷售總數量：", "銷售淨額：", "稅額：", "銷售總額："},
         {"8", "1,200", "60", "1,260"}},
        {"one vendor's goods lines",
         [&] {
             auto* f = CreateForm<PartyGoodsLinesForm>(PartySide::Vendor);
             // Emptied, so whatever the form does through OpenPicker opens nothing while the
             // vendor number is typed.
             f->OpenPicker = [] {};
             return party(f, "edCusNo", "F001");
         },
         {},
         {"進貨數量：", "進貨淨額：", "稅額：", "進貨總額："},
         {"4", "2,000", "100", "2,100"}},
        {"one customer's goods totals",
         [&] {
             return party(CreateForm<PartyGoodsTotalsForm>(PartySide::Customer), "EditsCustNo",
                          "C001");
         },
         {},
         {"淨額：", "稅額：", "總額："},
         {"1,200", "60", "1,260"}},
        {"one vendor's goods totals",
         [&] {
             return party(CreateForm<PartyGoodsTotalsForm>(PartySide::Vendor), "EditsCustNo",
                          "F001");
         },
         {},
         {"淨計：", "稅額：", "總額："},
         {"2,000", "100", "2,100"}},
        {"every customer",
         [&] { return dated(CreateForm<AllPartiesForm>(PartySide::Customer)); },
         {},
         {"累計銷售淨額：", "累計毛利金額：", "累計銷售稅額：", "累計帳面折扣：", "累計銷售總額："},
         {"1,200", "720", "60", "0", "1,260"}},
        {"every vendor",
         [&] { return dated(CreateForm<AllPartiesForm>(PartySide::Vendor)); },
         {},
         {"累  計  數  量：", "累計進貨淨額：", "累計進貨稅額：", "累計帳面折扣：",
          "累計進貨總額："},
         {"4", "2,000", "100", "0", "2,100"}},
        {"sales lines of one goods",
         [&] {
             // The dates are set first, then G1 is chosen in the goods row's picker.
             auto* f = dated(CreateForm<GoodsLinesForm>(GoodsSide::Sales));
             pickG1(f);
             return f;
         },
         {},
         {"銷售總數量：", "銷售淨額：", "銷售稅額：", "銷售總額："},
         {"9", "1,230", "63", "1,293"}},
        {"purchase lines of one goods",
         [&] {
             auto* f = dated(CreateForm<GoodsLinesForm>(GoodsSide::Purchases));
             pickG1(f);
             return f;
         },
         "進貨總計:",
         {"總數量", "總金額"},
         {"4", "2,000"}},
        {"purchases of every goods",
         [&] { return dated(CreateForm<GoodsPurchasesForm>()); },
         {},
         {"累計數量：", "累計金額："},
         {"4", "2,000"}},
        {"goods' amounts and gross profit",
         [&] {
             auto* f = CreateForm<GoodsProfitForm>();
             // Dates are set after show; the loop's second show finds the form already visible.
             f->show();  // showing sets both dates to today
             wholeYear(f, "096");
             return f;
         },
         {},
         {"累計數量：", "累計淨額：", "累計毛利：", "帳面折扣：", "累計稅額：", "累計總額："},
         {"3", "8.91", "5.16", "0.99", "0", "9"}},
        {"purchase amounts by date",
         [&] { return dated(CreateForm<AmountsByDateForm>(false)); },
         {},
         {"數量總計", "金額總計"},
         {"4", "2,000"}},
        {"a salesperson's lines",
         [&] {
             auto* f = CreateForm<SalespersonLinesForm>();
             // The salesperson is chosen by the text in the combo box, not typed.
             f->cbSalesName->setCurrentIndex(f->cbSalesName->findText("王業務"));
             return dated(f);
         },
         {},
         {"數量總計", "金額總計"},
         {"8", "1,200"}},
        {"purchases by month",
         [&] {
             // This form reads a year from "EditYM" and has no date range.
             auto* f = CreateForm<TTimeInmonthFORM>();
             f->Conditions->setText("EditYM", "095/01/01");
             return static_cast<StatReportForm*>(f);
         },
         {},
         {"總數量：", "進貨淨額：", "進貨稅額：", "進貨總額："},
         {"4", "2,000", "100", "2,100"}},
        {"a salesperson's dates",
         [&] { return salesperson(SalesAmountKind::Date); },
         {},
         {"數量總計", "金額總計"},
         {"8", "1,200"}},
        {"a salesperson's goods",
         [&] { return salesperson(SalesAmountKind::Goods); },
         {},
         {"銷售額總計", "毛利總計"},
         {"1,200", "720"}},
        {"every salesperson",
         [&] { return salesperson(SalesAmountKind::Salesperson); },
         {},
         {"銷售額總計", "毛利總計"},
         {"1,230", "750"}},
    };
    // A fresh form is used for each case, checked and then freed.
    for (const Case& c : cases) {
        // Tags every failure with the case's form.
        SCOPED_TRACE(c.form);
        StatReportForm* form = c.open();
        // Shown before the check, since isVisible in expectPanel is false for any widget of a form
        // never shown.
        form->show();
        expectPanel(form, c.title, c.captions, c.values);
        form->Free();
    }
}

// The yearly tables of a customer and of a vendor caption their party "客戶名稱" and "廠商名稱",
// one caption before the number, the picker and the name.
TEST_F(StatLayoutTest, TheYearlyPartyRowIsCaptionedByThePartysName) {
    // The customer's table and the vendor's table each take their own caption.
    for (auto [kind, caption] : {std::pair{YearlyKind::CustomerSales, "客戶名稱"},
                                 std::pair{YearlyKind::VendorPurchases, "廠商名稱"}}) {
        auto* form = CreateForm<YearlyTableForm>(kind);
        // The party row is the parent of the party-number edit.
        QWidget* row = form->findChild<QLineEdit*>("EditsCustNo")->parentWidget();
        QStringList texts;
        for (QLabel* l : row->findChildren<QLabel*>()) texts << l->text();
        // Exactly one label in the row, and it holds the caption.
        EXPECT_EQ(texts, QStringList{caption});
        form->Free();
    }
}

// Each sheet prints its page number after the caption its report has always printed.
TEST_F(StatLayoutTest, EachSheetPrintsItsOwnPageCaption) {
    // Holds the sheet's text as the preview hook exports it.
    QString printed;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { printed = TextExporter::toText(d); };
    // The yearly print asks for a choice first; the hook takes option 0 and marks it chosen.
    YearlyChartForm::PrintChoiceHook = [](TChprintForm& d) {
        d.SetChoice(0);
        d.Chosen = true;
    };
    // Most sheets print through PrintClick; sales period lines use their own buttons.
    auto print = [](StatReportForm* f) { f->PrintClick(); };
    // A yearly form prints inside this helper, after its party and year are set.
    auto yearly = [&](YearlyKind kind, const char* entity) {
        auto* f = CreateForm<YearlyTableForm>(kind);
        f->findChild<QLineEdit*>("EditsCustNo")->setText(entity);
        f->Conditions->setText("EditYM", "095/01/01");
        f->PrintClick();
        return f;
    };
    // Sets the whole of 095, then prints in the way the case passes in.
    auto dated = [&](StatReportForm* f, std::function<void(StatReportForm*)> press) {
        wholeYear(f);
        press(f);
        return f;
    };
    struct Case {
        const char* sheet;
        std::function<StatReportForm*()> print;
        QString caption;
    };
    const std::vector<Case> cases = {
        {"daily sales of one goods",
         [&] {
             auto* f = CreateForm<GoodsDaysForm>(GoodsSide::Sales);
             f->findChild<QLineEdit*>("ChGoodsNo")->setText("G1");
             return dated(f, print);
         },
         "頁數："},
        {"purchases of all goods", [&] { return dated(CreateForm<GoodsPurchasesForm>(), print); },
         "頁　數："},
        {"goods' amounts and gross profit",
         [&] { return dated(CreateForm<GoodsProfitForm>(), print); }, "頁　數："},
        {"customer's year", [&] { return yearly(YearlyKind::CustomerSales, "C001"); }, "頁數："},
        {"vendor's year", [&] { return yearly(YearlyKind::VendorPurchases, "F001"); }, "頁　數："},
        {"sales lines",
         [&] {
             auto* f = CreateForm<SalesPeriodForm>();
             // The sales period form prints slip lines from one button and store lines from
             // another.
             return dated(f, [f](StatReportForm*) { f->SalesButton->click(); });
         },
         "頁　數："},
        {"store lines",
         [&] {
             auto* f = CreateForm<SalesPeriodForm>();
             return dated(f, [f](StatReportForm*) { f->RetailButton->click(); });
         },
         "頁　數："},
        {"purchase lines", [&] { return dated(CreateForm<PurchasePeriodForm>(false), print); },
         "頁　數："},
        {"purchase-order lines", [&] { return dated(CreateForm<PurchasePeriodForm>(true), print); },
         "頁　數："},
        {"sales amounts by date", [&] { return dated(CreateForm<AmountsByDateForm>(true), print); },
         "頁　數："},
        {"purchase amounts by date",
         [&] { return dated(CreateForm<AmountsByDateForm>(false), print); }, "頁　數："},
        {"a salesperson's lines",
         [&] {
             auto* f = CreateForm<SalespersonLinesForm>();
             f->cbSalesName->setCurrentIndex(f->cbSalesName->findText("王業務"));
             return dated(f, print);
         },
         "頁　數："},
        {"hour slots", [&] { return dated(CreateForm<TQPD3FORM>(), print); }, "頁　　次："},
    };
    for (const Case& c : cases) {
        // Cleared first, so a form that prints nothing leaves the text empty and fails instead of
        // passing on an earlier sheet.
        printed.clear();
        StatReportForm* form = c.print();
        // The caption must stand right before page number 1.
        EXPECT_TRUE(printed.contains(c.caption + "1")) << c.sheet << "\n" << printed.toStdString();
        form->Free();
    }
}

}  // namespace
