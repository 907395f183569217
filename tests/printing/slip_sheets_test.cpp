// The two slip sheets filled for one slip: the labels of each kind in each way, the money,
// discount and goods format (規格) options, the pages and the last page's footer on the pre-printed
// paper.
#include <gtest/gtest.h>

#include "core/displayformats.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportsink.h"
#include "platform/text/big5.h"
#include "printing/slipsheets.h"
#include "slipfixture.h"

namespace {

// The printed texts of each page.
class PageTexts : public ReportSink {
  public:
    // One list per begun page, holding the trimmed, non-empty texts of visible text items in the
    // order their bands are placed. A page without such texts stays as an empty list.
    std::vector<QStringList> pages;
    // Each new page appends its list first, so placeBand always writes into the list of the page
    // being rendered.
    void beginPage(const ReportContext&) override { pages.emplace_back(); }
    void placeBand(const ReportBand& band, double, const ReportContext& ctx, Layer layer) override {
        // Calls for the Drawings layer add nothing, so only text items placed in the other layers
        // are collected.
        if (layer == Layer::Drawings) return;
        for (const auto& item : band.items())
            if (item->visible && item->isText()) {
                // The text is trimmed, so padded labels such as the pre-printed number and name
                // are matched with and without their leading spaces. Blank texts are dropped, so
                // an empty label never shows up as an entry.
                const QString t = ctx.textOf(*item, band).trimmed();
                if (!t.isEmpty()) pages.back() << t;
            }
    }
};

// Prepare is called on each call, so a sheet filled again yields the pages of its latest fill, as
// the footer test relies on.
std::vector<QStringList> Pages(TSlipSheet& sheet) {
    PageTexts texts;
    sheet.Prepare().render(texts);
    return texts.pages;
}

class SlipSheets : public SlipFixture {
  protected:
    // ReadSlipHeader's result is dereferenced, so the slip must be seeded before fill is called.
    // The salesperson is looked up from the header's SALESID, and the date, company name and both
    // text lines are fixed so label texts compare exactly.
    SlipFill fill(SlipKind::Id id, const QString& no) {
        SlipFill f;
        f.kind = &kind(id);
        f.header = *ReadSlipHeader(*db_, *f.kind, no);
        f.lines = ReadSlipLines(*db_, *f.kind, no);
        f.salesperson = SalespersonName(*db_, f.header.value("SALESID"));
        f.today = "114/11/05";
        f.companyName = "本公司";
        f.signature = "經理：";
        f.companyLine = "地址：台北";
        return f;
    }
};

// What the plain sheet's header and summary labels say for each kind in each way.
TEST_F(SlipSheets, PlainLabelsOfEachKindAndWay) {
    seed(SlipKind::Receiving, "R1", "114/11/01",
         {{"BUYNO", "P9"},
          {"ADDRESS2", "收貨處"},
          {"PAYWAY", "a"},
          {"PAYDAY", 7},
          {"BUYNAME1", "採購乙"},
          {"BILLNO", "AB123"},
          {"VOUCHERNO", "V1"}},
         {{11, 1, 1, 100}});
    seed(SlipKind::PurchaseReturn, "RB1", "114/11/02", {{"INNO", "R1"}}, {{11, 1, 1, 100}});
    seed(SlipKind::SalesSlip, "S1", "114/11/01",
         {{"ORDERNO", "O9"},
          {"GETWAY", "A"},
          {"GETDAY", 30},
          {"SALESID", 5},
          {"TAX", 5},
          {"MONEYA", 1010},
          {"TMONEY", 1061}},
         {{11, 1, 1010, 100}});
    seed(SlipKind::SalesReturn, "SB1", "114/11/03",
         {{"OUTNO", "S1"},
          {"PAYWAY", ""},
          {"UNIFORM", "33333333"},
          {"BIADDRESS", "退貨發票"},
          {"ADDRESS2", "退貨處"},
          {"SALESID", 7}},
         {{11, 1, 1, 100}});
    seed(SlipKind::PurchaseOrder, "P1", "114/11/04", {{"GETDATE", "114/12/01"}, {"ADDRESS2", "倉"}},
         {{11, 1, 1, 100}});
    seed(SlipKind::CustomerOrder, "O1", "114/11/04", {{"GETDATE", "114/12/02"}}, {{11, 1, 1, 100}});
    using W = SlipFillWay;
    // A nullptr text means the label must not print, and then only Prints is checked; otherwise
    // the exact text is checked as well.
    struct Case {
        SlipKind::Id kind;
        const char* no;
        W way;
        const char* label;
        const char* text;  // nullptr: does not print
    };
    const Case cases[] = {
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel21", "採購單號：P9"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel22", "進貨單號：R1"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel16", "廠商編號：F001"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel19", "交貨地址：收貨處"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel29", "發票號碼：AB123"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel51", "貨到 45日"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel39", "採購人："},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel47", "採購乙"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel50", "V1"},
        {SlipKind::Receiving, "R1", W::SinglePreview, "QRLabel15", "【 進 貨 單 】"},
        {SlipKind::Receiving, "R1", W::Save, "QRLabel19", "交貨地址：廠商送貨地址"},
        {SlipKind::PurchaseReturn, "RB1", W::SinglePreview, "QRLabel21", "進貨單號：R1"},
        {SlipKind::PurchaseReturn, "RB1", W::SinglePreview, "QRLabel23", "進退日期：114/11/02"},
        {SlipKind::PurchaseReturn, "RB1", W::ContinuousPreview, "QRLabel23", "進退日期：114/11/02"},
        {SlipKind::PurchaseReturn, "RB1", W::Save, "QRLabel23", "進退日期：114/11/02"},
        // A vendor's number is captioned as one in every way, a customer's as a customer's.
        {SlipKind::Receiving, "R1", W::ContinuousPreview, "QRLabel16", "廠商編號：F001"},
        {SlipKind::Receiving, "R1", W::Save, "QRLabel16", "廠商編號：F001"},
        {SlipKind::PurchaseReturn, "RB1", W::ContinuousPreview, "QRLabel16", "廠商編號：F001"},
        {SlipKind::PurchaseReturn, "RB1", W::Save, "QRLabel16", "廠商編號：F001"},
        {SlipKind::PurchaseOrder, "P1", W::ContinuousPreview, "QRLabel16", "廠商編號：F001"},
        {SlipKind::PurchaseOrder, "P1", W::Save, "QRLabel16", "廠商編號：F001"},
        {SlipKind::SalesSlip, "S1", W::ContinuousPreview, "QRLabel16", "客戶編號：C001"},
        {SlipKind::CustomerOrder, "O1", W::Save, "QRLabel16", "客戶編號：C001"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel16", "客戶編號：C001"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel17", "貴  寶  號：客戶甲"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel51", "貨到 30日"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel47", "業務甲"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel52", "51"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel53", "1,061"},
        {SlipKind::SalesSlip, "S1", W::SinglePreview, "QRLabel45", "5%"},
        {SlipKind::SalesReturn, "SB1", W::SinglePreview, "QRLabel31", "統一編號：22222222"},
        {SlipKind::SalesReturn, "SB1", W::SinglePreview, "QRLabel20", "發票地址：客戶發票地址"},
        {SlipKind::SalesReturn, "SB1", W::SinglePreview, "QRLabel19", "交貨地址：客戶送貨地址"},
        {SlipKind::SalesReturn, "SB1", W::ContinuousPreview, "QRLabel31", "統一編號：33333333"},
        {SlipKind::SalesReturn, "SB1", W::ContinuousPreview, "QRLabel19", "交貨地址：退貨處"},
        {SlipKind::SalesReturn, "SB1", W::SinglePreview, "QRLabel51", "Local L/C"},
        {SlipKind::SalesReturn, "SB1", W::SinglePreview, "QRLabel47", ""},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel21", nullptr},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel22", "採購單號：P1"},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel42", "交貨日期："},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel50", "114/12/01"},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel29", ""},
        {SlipKind::PurchaseOrder, "P1", W::SinglePreview, "QRLabel19", "交貨地址：倉"},
        {SlipKind::PurchaseOrder, "P1", W::ContinuousPreview, "QRLabel21", "採購單號：P1"},
        {SlipKind::PurchaseOrder, "P1", W::ContinuousPreview, "QRLabel22", nullptr},
        {SlipKind::CustomerOrder, "O1", W::Save, "QRLabel21", "訂購單號：O1"},
        {SlipKind::CustomerOrder, "O1", W::Save, "QRLabel22", nullptr},
    };
    // Each case uses a fresh sheet created with money on, so no label text or placement from an
    // earlier fill carries into the next case.
    for (const Case& c : cases) {
        TPG4FORM sheet;
        sheet.PG4FormCreate(true);
        sheet.Fill(fill(c.kind, c.no), c.way);
        // Failure messages name the slip number, the way as its integer value and the label, since
        // the same label appears in several cases.
        const QString what = QStringLiteral("%1 %2 %3").arg(c.no).arg(int(c.way)).arg(c.label);
        EXPECT_EQ(sheet.Prints(c.label), c.text != nullptr) << what.toStdString();
        if (c.text) {
            EXPECT_EQ(sheet.Text(c.label), QString::fromUtf8(c.text)) << what.toStdString();
        }
    }
}

// Saved and pre-printed documents put the invoice title and address at 42.1 and 110.6 mm; the
// pre-printed orders under the customer name and the delivery address.
TEST_F(SlipSheets, InvoiceTitleAndAddressPlaces) {
    // Only the line item is seeded; the labels checked here take their places from the kind and
    // the way, not from header values.
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {}, {{11, 1, 1, 100}});
    seed(SlipKind::CustomerOrder, "O1", "114/11/01", {}, {{11, 1, 1, 100}});
    TPG4FORM plain;
    plain.Fill(fill(SlipKind::SalesSlip, "S1"), SlipFillWay::Save);
    EXPECT_DOUBLE_EQ(plain.Item("QRLabel18").rect.left(), 42.1);
    EXPECT_DOUBLE_EQ(plain.Item("QRLabel20").rect.left(), 110.6);
    // Refilling the same sheet in another way moves both labels, so Fill sets these places on
    // every call rather than keeping the earlier ones.
    plain.Fill(fill(SlipKind::SalesSlip, "S1"), SlipFillWay::SinglePreview);
    EXPECT_DOUBLE_EQ(plain.Item("QRLabel18").rect.left(), 107.7);
    EXPECT_DOUBLE_EQ(plain.Item("QRLabel20").rect.left(), 1.9);
    TPG44FORM paper;
    paper.Fill(fill(SlipKind::CustomerOrder, "O1"));
    // On the pre-printed sheet an order lines the invoice title up under the customer name and the
    // address under the delivery address, and leaves the number label unprinted.
    EXPECT_DOUBLE_EQ(paper.Item("QRLabel18").rect.left(), paper.Item("QRLabel17").rect.left());
    EXPECT_DOUBLE_EQ(paper.Item("QRLabel20").rect.left(), paper.Item("QRLabel19").rect.left());
    EXPECT_FALSE(paper.Prints("QRLabel22"));
    paper.Fill(fill(SlipKind::SalesSlip, "S1"));
    EXPECT_DOUBLE_EQ(paper.Item("QRLabel18").rect.left(), 42.1);
    EXPECT_TRUE(paper.Prints("QRLabel22"));
    // The pre-printed number is pushed right by 20 leading spaces, not by moving the label.
    EXPECT_EQ(paper.Text("QRLabel22"), QString(20, ' ') + "S1");
}

// "列印金額" off leaves price, amount and every total off the printed pages of both sheets.
TEST_F(SlipSheets, WithoutMoneyNoPriceAmountOrTotalPrints) {
    // The four strings checked below are the price, the amount of 2 × 617 = 1,234, the total 1,296
    // and 62, which is 1,296 − 1,234.
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {{"TAX", 5}, {"MONEYA", 1234}, {"TMONEY", 1296}},
         {{11, 2, 617, 100}});
    // Both settings run, so the money strings are proved present with money on and absent only
    // because of the option. The goods number G11 must print either way, so an empty page cannot
    // pass.
    for (const bool money : {true, false}) {
        TPG4FORM plain;
        plain.PG4FormCreate(money);
        plain.Fill(fill(SlipKind::SalesSlip, "S1"), SlipFillWay::SinglePreview);
        // The arguments are discount, goods format, paper length, then the top, bottom, left and
        // right margins, as the next test shows.
        plain.PG4FormSetup(false, false, 139.75, 3, 10, 4, 5);
        TPG44FORM paper;
        paper.PG44FormCreate(money);
        paper.Fill(fill(SlipKind::SalesSlip, "S1"));
        for (TSlipSheet* sheet :
             {static_cast<TSlipSheet*>(&plain), static_cast<TSlipSheet*>(&paper)}) {
            // Only the first page is read, since one line fits on it.
            const QStringList texts = Pages(*sheet).at(0);
            for (const char* amount : {"617", "1,234", "1,296", "62"})
                EXPECT_EQ(texts.contains(amount), money) << amount << " money " << money;
            EXPECT_TRUE(texts.contains("G11"));
        }
    }
}

// "折扣" and "產品規格" off drop their columns, centre the amount and name headers and widen the
// name; the page takes the dialog's length and margins.
TEST_F(SlipSheets, DiscountAndGoodsFormatOptionsAndMargins) {
    TPG4FORM sheet;
    // Both options are on here, with length 150 and margins 1, 2, 3, 4 in the order top, bottom,
    // left, right.
    sheet.PG4FormSetup(true, true, 150, 1, 2, 3, 4);
    EXPECT_TRUE(sheet.Prints("QRDBText6"));
    EXPECT_TRUE(sheet.Prints("QRDBText9"));
    EXPECT_DOUBLE_EQ(sheet.Item("QRDBText2").rect.width(), 36.5);
    EXPECT_DOUBLE_EQ(sheet.Item("QRLabel35").rect.left(), 164.8);
    EXPECT_DOUBLE_EQ(sheet.report.page.paperLength, 150);
    EXPECT_DOUBLE_EQ(sheet.report.page.leftMargin, 3);
    // The frame spans the page width less the left and right margins: 210 − 3 − 4 = 203 mm.
    EXPECT_DOUBLE_EQ(sheet.Item("QRShape1").rect.width(), 210 - 3 - 4);
    sheet.PG4FormSetup(false, false, 139.75, 3, 10, 4, 5);
    for (const char* name : {"QRLabel6", "QRDBText6", "QRShape9", "QRShape17", "QRLabel27",
                             "QRDBText9", "QRShape19", "QRShape18"})
        EXPECT_FALSE(sheet.Prints(name)) << name;
    // With the discount and format columns gone, the name widens from 36.5 to 58.5 mm.
    EXPECT_DOUBLE_EQ(sheet.Item("QRDBText2").rect.width(), 58.5);
    // Centred between the rules of their columns.
    for (const auto& [label, from, to] :
         {std::tuple{"QRLabel35", 151.1, 181.8}, std::tuple{"QRLabel2", 26.7, 99.5}}) {
        // The expected centres are (151.1 + 181.8) / 2 = 166.45 for the amount header, which stood
        // at 164.8 before, and (26.7 + 99.5) / 2 = 63.1 for the name header.
        const QRectF r = sheet.Item(label).rect;
        EXPECT_NEAR(r.center().x(), (from + to) / 2, 1e-9) << label;
    }
    EXPECT_DOUBLE_EQ(sheet.report.page.bottomMargin, 10);
}

// A pre-printed slip of more lines than a page holds prints its summary values in the footer of
// its last page only; filled again with another slip, the footer shows that slip's values once.
TEST_F(SlipSheets, PrePrintedFooterValuesOnTheLastPageOnly) {
    // S1 is seeded without lines; its 14 lines are inserted below, enough for the two or more
    // pages asserted after the fill.
    seed(SlipKind::SalesSlip, "S1", "114/11/01",
         {{"TAX", 5}, {"MONEYA", 1010}, {"TMONEY", 1061}, {"VOUCHERNO", "V77"}, {"GETWAY", "M"}},
         {});
    for (int i = 0; i < 14; ++i)
        exec(
            "INSERT INTO OUTDATAS (OUTNO, GOODSID, GOODSNO, GOODSNAME, QTYU, PRICEU, DISCOUNT) "
            "VALUES ('S1', 11, 'G11', '螺絲', 1, 1, 100)");
    seed(SlipKind::SalesSlip, "S2", "114/11/02", {{"TMONEY", 52}, {"VOUCHERNO", "V88"}},
         {{11, 1, 1, 100}});
    TPG44FORM sheet;
    sheet.PG44FormCreate(true);
    sheet.Fill(fill(SlipKind::SalesSlip, "S1"));
    const auto pages = Pages(sheet);
    ASSERT_GE(pages.size(), 2u);
    for (size_t p = 0; p < pages.size(); ++p) {
        // The last page is told apart by its index, since every page carries the same header
        // values.
        const bool last = p + 1 == pages.size();
        // The expected texts are TMONEY as formatted, the voucher number, the label printed for
        // GETWAY "M" and the 5% tax.
        for (const char* value : {"1,061", "V77", "月結", "5%"})
            EXPECT_EQ(pages[p].contains(value), last) << value << " page " << p + 1;
        EXPECT_TRUE(pages[p].contains("C001")) << "header values on every page";
    }
    // Refilling the same sheet with S2 must give one page with 52 exactly once and no trace of
    // S1's voucher, so the footer values are replaced and not appended.
    sheet.Fill(fill(SlipKind::SalesSlip, "S2"));
    const auto again = Pages(sheet);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].count("52"), 1);
    EXPECT_TRUE(again[0].contains("V88"));
    EXPECT_FALSE(again[0].contains("V77"));
}

// The pre-printed name box takes 14 Big5 bytes at most and never half a character.
TEST_F(SlipSheets, PrePrintedCustomerNameIsCutToFourteenBytes) {
    // Seven Chinese characters take exactly 14 bytes and print whole, and a trailing X would make
    // 15, so it is dropped. A leading A leaves 13 bytes after six characters, and the seventh
    // would make 15, so it is cut rather than split.
    const struct {
        const char* corp;
        const char* printed;
    } cases[] = {{"甲乙丙丁戊己庚", "甲乙丙丁戊己庚"},
                 {"甲乙丙丁戊己庚X", "甲乙丙丁戊己庚"},
                 {"A甲乙丙丁戊己庚", "A甲乙丙丁戊己"},
                 {"ABC", "ABC"}};
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {}, {{11, 1, 1, 100}});
    for (const auto& c : cases) {
        // The same slip is filled again after each change to CORP, each time on a fresh sheet.
        exec("UPDATE CUSFAC SET CORP = :C WHERE CUSFACID = 201",
             {{"C", QString::fromUtf8(c.corp)}});
        TPG44FORM sheet;
        sheet.Fill(fill(SlipKind::SalesSlip, "S1"));
        // The name is placed after 18 leading spaces; the byte limit applies only to the trimmed
        // name.
        EXPECT_EQ(sheet.Text("QRLabel17"), QString(18, ' ') + QString::fromUtf8(c.printed))
            << c.corp;
        EXPECT_LE(big5::byteLength(sheet.Text("QRLabel17").trimmed()), 14);
    }
}

// A line of 3 at 10 less 10% shows 27 in the money format; a slip without lines prints nothing.
TEST_F(SlipSheets, LineAmountsAndEmptySlips) {
    // MoneyFmt is global and is restored after the two money checks, so later tests keep their
    // format.
    const QString saved = MoneyFmt;
    MoneyFmt = "#,##0.00";
    // The line amount is 3 × 10 = 30 at 90, giving 27, which shows as 27.00 in the format
    // #,##0.00.
    seed(SlipKind::SalesSlip, "S1", "114/11/01", {}, {{11, 3, 10, 90}});
    TPG4FORM plain;
    plain.Fill(fill(SlipKind::SalesSlip, "S1"), SlipFillWay::SinglePreview);
    EXPECT_TRUE(Pages(plain).at(0).contains("27.00"));
    TPG44FORM paper;
    paper.Fill(fill(SlipKind::SalesSlip, "S1"));
    EXPECT_TRUE(Pages(paper).at(0).contains("27.00"));
    MoneyFmt = saved;

    // The fill has only a kind, with no header or lines, and both sheets must prepare zero pages
    // from it.
    SlipFill empty;
    empty.kind = &kind(SlipKind::SalesSlip);
    TPG4FORM p2;
    p2.Fill(empty, SlipFillWay::SinglePreview);
    EXPECT_EQ(p2.Prepare().pageCount(), 0);
    TPG44FORM p3;
    p3.Fill(empty);
    EXPECT_EQ(p3.Prepare().pageCount(), 0);
}

}  // namespace
