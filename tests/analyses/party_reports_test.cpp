// The party reports on a small book: one customer's and vendor's lines with their totals, goods
// totals with shares, every party's totals, the export of the grid and a printed sheet.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "analyses/party/partyforms.h"
#include "analyses/party/partyreports.h"
#include "core/corecontext.h"
#include "platform/report/reportdocument.h"
#include "platform/text/big5.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "printedpages.h"
#include "reportfixture.h"
#include "reports/sheetoutput.h"

namespace {

const StatPeriod kYear{"095/01/01", "095/12/31"};

class PartyReportsTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        // The second and third goods share one name; the goods-totals test relies on that to show
        // customers keeping them apart and vendors merging them.
        addGoods({"甲品", "乙品", "乙品"});
    }
    // A receiving (or purchase return) line named as its goods; receiving lines keep no cost.
    void inLine(const QString& no, const QString& goods, double qty, double price,
                const QString& table = "INDATAS", const QString& noField = "INNO") {
        // The name comes from GOODS through a subquery, so an unknown goods number gets a null
        // name.
        exec("INSERT INTO " + table + " (" + noField +
                 ", GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, UNIT) VALUES (:N, :G, "
                 "(SELECT GOODSNAME FROM GOODS WHERE GOODSNO = :G), :Q, :P, 100, :Q, :P, '個')",
             {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}});
    }
    // "%" as the way matches every way.
    ReportRows lines(PartySide side, const QString& party, const QString& way = "%") {
        return QueryPartyLines(*db_, side, kYear, party, way).rows;
    }
    // Column field of every row, "|"-joined.
    static QString column(const ReportRows& rows, const QString& field) {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) out << rows.text(i, field);
        return out.join('|');
    }
};

// S1 has lines of 200 and 1 x 50 at 80 % = 40, with discount 10; R1 returns 100 with discount 4.
// That gives net 200 + 40 - 100 = 140, tax 5 % = 7, discount 10 - 4 = 6 and total 140 + 7 - 6 =
// 141. S2 falls in the next year.
TEST_F(PartyReportsTest, ACustomersLinesListTheReturnNegativeWithTheirTotals) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5, .discount = 10});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100);     // 200
    line("OUTDATAS", "OUTNO", "S1", "G2", 1, 50, 80);  // 40
    ret({.no = "R1", .date = "095/03/01", .way = "M", .tax = 5, .discount = 4});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 100);  // -100
    slip({.no = "S2", .date = "096/01/02"});         // outside the period
    line("OUTDATAS", "OUTNO", "S2", "G1", 9, 100);

    const PartyLines r = QueryPartyLines(*db_, PartySide::Customer, kYear, "C001", "%");
    ASSERT_EQ(r.rows.size(), 3);
    // R1, dated 03/01, comes before S1, dated 03/02.
    EXPECT_EQ(column(r.rows, "OUTNO"), "R1|S1|S1");  // by date, number and line
    EXPECT_EQ(column(r.rows, "QTY"), "-1|2|1");
    EXPECT_DOUBLE_EQ(r.net, 140);
    EXPECT_DOUBLE_EQ(r.tax, 7);
    EXPECT_DOUBLE_EQ(r.discount, 6);
    EXPECT_DOUBLE_EQ(r.total(), 141);

    // The way narrows both halves by their own way field; an empty party lists nothing.
    EXPECT_EQ(column(lines(PartySide::Customer, "C001", "M"), "OUTNO"), "R1");
    EXPECT_EQ(lines(PartySide::Customer, "").size(), 0);
    // A quote in the party is a character, "%" a pattern that the discount does not follow.
    EXPECT_EQ(lines(PartySide::Customer, "C0'1").size(), 0);
    const PartyLines every = QueryPartyLines(*db_, PartySide::Customer, kYear, "C%", "%");
    EXPECT_EQ(every.rows.size(), 3);
    EXPECT_DOUBLE_EQ(every.discount, 0);
}

// The return names goods GONE, which is absent from GOODS: the customer lines drop it entirely,
// while the vendor lines still show its -10.
TEST_F(PartyReportsTest, ReturnsOfDeletedGoodsLeaveTheCustomerListButNotTheVendorList) {
    ret({.no = "R1", .date = "095/03/01"});
    line("OUTDATBS", "OUTBNO", "R1", "GONE", 1, 10);
    EXPECT_EQ(lines(PartySide::Customer, "C001").size(), 0);
    exec(
        "INSERT INTO INDATAB (INBNO, INBDATE, CUSFACNO, GETWAY, TAX, DISCOUNT) VALUES ('B1', "
        "'095/03/01', 'F001', 'C', 0, 0)");
    line("INDATABS", "INBNO", "B1", "GONE", 1, 10);
    EXPECT_EQ(column(lines(PartySide::Vendor, "F001"), "Scount"), "-10");
}

TEST_F(PartyReportsTest, GoodsLinesFollowTheGoodsConditionAndCountSmallUnits) {
    slip({.no = "S1", .date = "095/03/02", .tax = 10});
    // The extra arguments give this line a small-unit count; qty 12, net 12 x 10 = 120 and tax 10
    // % = 12.
    line("OUTDATAS", "OUTNO", "S1", "G1", 12, 10, 100, 1, 120);  // one dozen
    line("OUTDATAS", "OUTNO", "S1", "G2", 1, 50);
    const PartyLines one = QueryPartyGoodsLines(*db_, PartySide::Customer, kYear, "C001", "G1");
    ASSERT_EQ(one.rows.size(), 1);
    EXPECT_DOUBLE_EQ(one.qty, 12);
    EXPECT_DOUBLE_EQ(one.net, 120);
    EXPECT_DOUBLE_EQ(one.tax, 12);
    // "%", an empty string and a single space each select every goods item, so both lines come
    // back.
    for (const QString& every : {QString("%"), QString(), QString(" ")})
        EXPECT_EQ(QueryPartyGoodsLines(*db_, PartySide::Customer, kYear, "C001", every).rows.size(),
                  2);
}

// Amounts 125, 75 and -20 make ss = 180 and tax 5 % = 9. Each Srote is a whole-number share of
// 180: 125 / 180 = 69.4 -> 69, 75 / 180 = 41.7 -> 42, -20 / 180 = -11.1 -> -11.
TEST_F(PartyReportsTest, GoodsTotalsShareTheAmountHalfToEvenLargestFirst) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 5, 25);  // 125 = 62.5 %
    line("OUTDATAS", "OUTNO", "S1", "G2", 3, 25);  // 75 = 37.5 %
    ret({.no = "R1", .date = "095/03/05", .tax = 5});
    line("OUTDATBS", "OUTBNO", "R1", "G3", 2, 10);  // -20, same name as G2
    const PartyGoods c = QueryPartyGoods(*db_, PartySide::Customer, kYear, "C001");
    EXPECT_DOUBLE_EQ(c.ss, 180);
    EXPECT_DOUBLE_EQ(c.tax, 9);
    EXPECT_EQ(column(c.rows, "GOODSNO"), "G1|G2|G3");  // customers keep same-named goods apart
    EXPECT_EQ(column(c.rows, "Srote"), "69|42|-11");   // 69.4, 41.7, -11.1

    // Vendors merge goods of one name; an item returned whole has no average price.
    exec(
        "INSERT INTO INDATA (INNO, INDATE, CUSFACNO, PAYWAY, TAX, DISCOUNT) VALUES ('I1', "
        "'095/02/01', 'F001', 'C', 0, 0)");
    exec(
        "INSERT INTO INDATAB (INBNO, INBDATE, CUSFACNO, GETWAY, TAX, DISCOUNT) VALUES ('B1', "
        "'095/02/02', 'F001', 'C', 0, 0)");
    inLine("I1", "G2", 1, 30);
    inLine("I1", "G3", 1, 10);
    inLine("I1", "G1", 2, 5);
    inLine("B1", "G1", 2, 5, "INDATABS", "INBNO");
    // 乙品 merges G2 and G3 into 2 units worth 40. 甲品 nets 2 - 2 = 0 units and 0 amount, so its
    // average price is null rather than a division by zero, and the shares of 40 are 100 and 0.
    const PartyGoods v = QueryPartyGoods(*db_, PartySide::Vendor, kYear, "F001");
    EXPECT_EQ(column(v.rows, "GOODSNAME"), "乙品|甲品");
    EXPECT_EQ(column(v.rows, "Sqty"), "2|0");
    EXPECT_TRUE(v.rows.value(1, "Sagv").isNull());
    EXPECT_EQ(column(v.rows, "Srote"), "100|0");
}

// C001 nets S1's 200 (profit 80) less R1's 100 (profit -40), giving 100 with profit 40. C002 has
// 100 with profit 90, and the missing customer has 50 with profit 0. Sales total 250 and profit
// 130; discount 3 - 1 = 2, tax 5 % of 200 = 10, and 250 + 10 - 2 = 258.
TEST_F(PartyReportsTest, AllCustomersGroupADeletedCustomerUnderAnEmptyNumber) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5, .discount = 3});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100, 100, 0, 0, 60);  // 200, profit 80
    slip({.no = "S2", .date = "095/03/03", .cus = 202});
    line("OUTDATAS", "OUTNO", "S2", "G1", 1, 100, 100, 0, 0, 10);  // 100, profit 90
    slip({.no = "S3", .date = "095/03/04", .cus = 999});           // no such customer
    line("OUTDATAS", "OUTNO", "S3", "G1", 1, 50, 100, 0, 0, 50);   // 50, profit 0
    ret({.no = "R1", .date = "095/04/01", .discount = 1});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 100, 100, 0, 0, 60);  // -100, profit -40

    const AllParties bySale = QueryAllParties(*db_, PartySide::Customer, kYear, true);
    // Equal sales order by profit next.
    EXPECT_EQ(column(bySale.rows, "CUSFACNO"), "C002|C001|");
    EXPECT_EQ(column(bySale.rows, "ST"), "100|100|50");
    EXPECT_DOUBLE_EQ(bySale.ssale, 250);
    EXPECT_DOUBLE_EQ(bySale.smoney, 130);
    EXPECT_DOUBLE_EQ(bySale.discount, 2);
    EXPECT_DOUBLE_EQ(bySale.tax, 10);
    EXPECT_DOUBLE_EQ(bySale.total(), 258);
    // Sales shares are 100 / 250 = 40, 40 and 50 / 250 = 20; profit shares are 90 / 130 = 69.2 ->
    // 69, 40 / 130 = 30.8 -> 31, and 0.
    EXPECT_EQ(column(bySale.rows, "rote"), "40|40|20");
    const AllParties byProfit = QueryAllParties(*db_, PartySide::Customer, kYear, false);
    EXPECT_EQ(column(byProfit.rows, "CUSFACNO"), "C002|C001|");
    EXPECT_EQ(column(byProfit.rows, "rote"), "69|31|0");
}

// F001 buys 10 and C001 20, inserted here as a vendor; the shares are 20 / 30 = 66.67 and 10 / 30
// = 33.33, with two decimals where the customer shares are whole numbers.
TEST_F(PartyReportsTest, VendorSharesHaveTwoDecimals) {
    exec(
        "INSERT INTO INDATA (INNO, INDATE, CUSFACNO, PAYWAY, TAX, DISCOUNT) VALUES ('I1', "
        "'095/02/01', 'F001', 'C', 0, 0), ('I2', '095/02/01', 'C001', 'C', 0, 0)");
    inLine("I1", "G1", 1, 10);
    inLine("I2", "G1", 2, 10);
    const AllParties v = QueryAllParties(*db_, PartySide::Vendor, kYear, true);
    EXPECT_EQ(column(v.rows, "rote"), "66.67|33.33");
}

class PartyFormsTest : public PartyReportsTest {
  protected:
    // Both hooks capture test locals by reference, so they are cleared before the next test runs.
    void TearDown() override {
        SheetOutput::PreviewHook = {};
        SheetOutput::SaveNameHook = {};
        PartyReportsTest::TearDown();
    }
};

TEST_F(PartyFormsTest, TheTextExportWritesTheGridTitlesAndCleanedValues) {
    slip({.no = "S1", .date = "095/03/02"});
    exec(
        "INSERT INTO OUTDATAS (OUTNO, SUBNO, GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, "
        "PRICEU, UNIT, NOTE) VALUES ('S1', 'A', 'G1', '甲品', 1, 5, 100, 1, 5, '個', 'a,b')");
    auto* form = CreateForm<PartyLinesForm>(PartySide::Customer);
    form->findChild<QLineEdit*>("EditsCustNo")->setText("C001");
    QTemporaryDir out;
    const QString file = out.filePath("x.txt");

    // An empty file name stands for a cancelled dialog: no message box is shown and no file is
    // written.
    SheetOutput::SaveNameHook = [] { return QString(); };  // cancelled: nothing at all
    {
        ScriptedMessageBoxes boxes;
        form->TextClick();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_FALSE(QFile::exists(file));
    }
    SheetOutput::SaveNameHook = [&] { return file; };
    ScriptedMessageBoxes boxes;
    form->TextClick();
    EXPECT_EQ(boxes.Texts(), QStringList{"已經將資料轉到" + file + "了"});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The export is Big5 text with CRLF line ends; the header line holds the grid titles.
    const QStringList text = big5::decode(f.readAll()).split("\r\n");
    EXPECT_EQ(text.value(0), "銷退貨編號,銷退貨日期,產品編號,產品名稱,單位,數量,單價,小計,備註");
    // The note "a,b" comes out as "a b", so its comma cannot split the field in this
    // comma-separated line.
    EXPECT_EQ(text.value(1), "S1,095/03/02,G1,甲品,個,1,5,5,a b");
    form->Free();
}

TEST_F(PartyFormsTest, ACustomerNumberTypedAndEnteredShowsItsNameAndPrintsIt) {
    exec("UPDATE CUSFAC SET NAME1 = '陳先生', TELNUM1 = '02-1234' WHERE CUSFACNO = 'C001'");
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 1, 5);
    auto* form = CreateForm<PartyLinesForm>(PartySide::Customer);
    form->show();
    auto* number = form->findChild<QLineEdit*>("EditsCustNo");
    // Collects the read-only boxes that share the number's parent, in findChildren order; a
    // missing box reads "?" so it fails visibly instead of passing as empty.
    auto box = [&](int i) {
        // The read-only boxes after the number: company, contact, telephone.
        QList<QLineEdit*> boxes;
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            if (e->isReadOnly() && e->parentWidget() == number->parentWidget()) boxes << e;
        return boxes.value(i) ? boxes.value(i)->text() : QString("?");
    };
    number->setFocus();
    // Typing the number and pressing Return is what triggers the lookup; setting the text alone
    // would not go through the key path.
    QTest::keyClicks(number, "C001");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(box(0), "客戶甲");
    EXPECT_EQ(box(1), "陳先生");
    EXPECT_EQ(box(2), "02-1234");
    std::vector<PrintedPage> pages;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    const QString all = pages[0].texts.join('\n');
    EXPECT_TRUE(all.contains("客戶名稱：客戶甲　　電    話：02-1234")) << all.toStdString();
    EXPECT_TRUE(all.contains("聯絡人：陳先生"));

    // A number of nobody (or a pattern) leaves no other customer's name behind.
    number->setText("C9");
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(box(0), "");
    EXPECT_EQ(box(1), "");
    form->Free();
}

TEST_F(PartyFormsTest, GoodsTotalsRefuseAnEmptyPartyAndTheSheetPrintsTheBounds) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100);
    auto* form = CreateForm<PartyGoodsTotalsForm>(PartySide::Customer);
    {
        // With no party given, the query is refused, and the customer and vendor forms each use
        // their own wording.
        ScriptedMessageBoxes boxes;
        form->QueryClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"請指明欲查詢之客戶名稱"});
    }
    auto* vendor = CreateForm<PartyGoodsTotalsForm>(PartySide::Vendor);
    {
        ScriptedMessageBoxes boxes;
        vendor->QueryClick();
        EXPECT_EQ(boxes.Texts(), QStringList{"請指明欲查詢之廠商"});
    }
    vendor->Free();
    form->findChild<QLineEdit*>("EditsCustNo")->setText("C001");
    form->QueryClick();
    EXPECT_DOUBLE_EQ(form->Result().ss, 200);
    std::vector<PrintedPage> pages;
    SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = Pages(d, LineBands::AlsoDetail); };
    form->PrintClick();
    ASSERT_EQ(pages.size(), 1u);
    const QString all = pages[0].texts.join('\n');
    EXPECT_TRUE(all.contains("客戶期間產品銷退貨統計表"));
    // The form's default period runs from 000/00/00 to 999/12/31, and the sheet prints it as
    // given. The sales total 210 is 200 plus 5 % tax of 10.
    EXPECT_TRUE(all.contains("期間：000/00/00 ~  999/12/31")) << all.toStdString();
    EXPECT_TRUE(all.contains("銷售總額 : 210")) << all.toStdString();
    form->Free();
}

TEST_F(PartyFormsTest, ChangingTheOrderWithoutAQueryKeepsTheGridOnTheLastOne) {
    slip({.no = "S1", .date = "095/03/02"});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 100, 100, 0, 0, 60);
    auto* form = CreateForm<AllPartiesForm>(PartySide::Customer);
    form->QueryClick();
    EXPECT_EQ(form->OrderMark(), "M");
    // Changing the order choice alone does not touch the mark or the grid headers; both change
    // only with the next QueryClick.
    form->Conditions->setIndex("ORDER", 0);
    EXPECT_EQ(form->OrderMark(), "M");
    EXPECT_EQ(form->Grids[0]->horizontalHeaderItem(4)->text(), "毛利比率");
    form->QueryClick();
    EXPECT_EQ(form->OrderMark(), "S");
    EXPECT_EQ(form->Grids[0]->horizontalHeaderItem(4)->text(), "銷售比率");
    form->Free();
}

}  // namespace
