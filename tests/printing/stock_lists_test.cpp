// The stock lists as plain rules: the ledger over each of the nineteen movement kinds, the
// monthly report's columns and opening, the refusals of their form, the stock list's and the
// unsold goods' rows, and the sheets read back as printed text.
#include <gtest/gtest.h>

#include "listsfixture.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "printing/lists/listsheets.h"
#include "printing/lists/movementkinds.h"
#include "printing/lists/stockledger.h"
#include "printing/lists/stocklists.h"

namespace {

using StockLists = ListsFixture;

QString printed(ReportSheet& s) {
    // The report is prepared so its pages are laid out before they are exported as text.
    ReportDocument d(s.report);
    d.prepare();
    return TextExporter::toText(d);
}

// The ledger's rows as "T1|T2|T3|T4|T5|T6|T7|T8" lines.
QStringList lines(const ReportRows& rows) {
    QStringList out;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList cells;
        // Cells T1 to T8 are joined with '|'. An empty cell leaves two bars side by side.
        for (int c = 1; c <= 8; ++c) cells << rows.text(r, QStringLiteral("T%1").arg(c));
        out << cells.join('|');
    }
    return out;
}

TEST_F(StockLists, LedgerListsEachKindInItsColumnAndCountsItsSign) {
    stock(1, 1, 10, 0);
    // Each kind's two tables are emptied before and after its turn, so only that kind's two
    // movements are counted.
    for (int kind = 1; kind <= 19; ++kind) {
        SCOPED_TRACE(kind);
        exec("DELETE FROM " + LedgerKinds()[size_t(kind - 1)].tables[0]);
        exec("DELETE FROM " + LedgerKinds()[size_t(kind - 1)].tables[1]);
        const MovementKind& k = LedgerKinds()[size_t(kind - 1)];
        // Movement D (2) falls in the period and is listed. Movement E (3), in January, only moves
        // the opening: with sign +1 the opening is 13 and the closing 15, with sign -1 they are 7
        // and 5.
        movement(kind, "D" + QString::number(kind), "089/02/10", 2);
        movement(kind, "E" + QString::number(kind), "089/01/05", 3);  // before the period
        const ReportRows rows = BuildLedgerRows(*db_, "089/02", "089/03", 1, 1);
        ASSERT_EQ(rows.size(), 3);
        EXPECT_EQ(rows.number(0, "T5"), 10 + 3 * k.sign);
        EXPECT_EQ(rows.text(1, "T2"), k.title);
        EXPECT_EQ(rows.text(1, "T3"), "D" + QString::number(kind));
        // An incoming kind puts its quantity in T6, and any other kind in T7, leaving the other
        // cell null.
        EXPECT_EQ(rows.number(1, k.in ? "T6" : "T7"), 2);
        EXPECT_TRUE(rows.value(1, k.in ? "T7" : "T6").isNull());
        EXPECT_EQ(rows.number(2, "T8"), 10 + 5 * k.sign);
        exec("DELETE FROM " + k.tables[0]);
        exec("DELETE FROM " + k.tables[1]);
    }
}

TEST_F(StockLists, LedgerOfReceivingAndSaleGivesItsFourRows) {
    stock(1, 1, 10, 12);
    movement(1, "I1", "089/02/01", 5);  // first day of the period: listed
    movement(3, "S1", "089/02/20", 3);
    movement(1, "I2", "089/02/05", 99, false);  // unfinished: neither listed nor counted
    movement(16, "L1", "089/02/21", 2);         // lent: listed, balance unchanged
    movement(5, "AG1", "089/01/31", 1);         // an assembly issue counts whatever its state
    // Opening 9 is 10 less the 089/01/31 assembly issue of 1. Closing 11 is 9 + 5 − 3: the
    // unfinished I2 and the loan L1 leave it unchanged.
    const ReportRows rows = BuildLedgerRows(*db_, "089/02", "089/02", 1, 1);
    EXPECT_EQ(lines(rows),
              (QStringList{"089/02|期初存量||01總倉|9|||", "089/02/01|進貨|I1|01總倉||5||",
                           "089/02/20|銷貨|S1|01總倉|||3|", "089/02/21|借出|L1|01總倉|||2|",
                           "089/02　　|期末存量||01總倉||||11"}));
}

TEST_F(StockLists, LedgerOverAllWarehousesShowsATransferOutOfOneAndIntoTheOther) {
    stock(1, 1, 10, 0);
    movement(13, "M1", "089/02/03", 4, true, 1, 1, 2);  // from 1 to 2
    // A null warehouse covers every warehouse, so each gets its own opening, lines and closing.
    const ReportRows rows = BuildLedgerRows(*db_, "089/02", "089/02", 1, QVariant());
    EXPECT_EQ(lines(rows),
              (QStringList{"089/02|期初存量||01總倉|10|||", "089/02/03|調撥|M1|01總倉|||4|",
                           "089/02　　|期末存量||01總倉||||6", "089/02|期初存量||02門市|0|||",
                           "089/02/03|調撥|M1|02門市||4||", "089/02　　|期末存量||02門市||||4"}));
    // Kept in the work table and read back as the sheet reads it: by date, openings first.
    SaveWorkRows(*db_, "B10TEMP", rows);
    const ReportRows sheetRows = ReadWorkRows(*db_, "B10TEMP");
    EXPECT_EQ(sheetRows.text(0, "T2"), "期初存量");
    EXPECT_EQ(sheetRows.text(1, "T2"), "期初存量");
    EXPECT_EQ(sheetRows.text(5, "T2"), "期末存量");
    // The sheet takes the company and the from-month, to-month, goods number and name for its
    // heading.
    auto sheet = LedgerSheet(sheetRows, "範例公司", {"089/02", "089/02", "G1", "綠茶,大"});
    const QString text = printed(*sheet);
    EXPECT_TRUE(text.contains("範例公司【進銷存明細表】"));
    EXPECT_TRUE(text.contains("089年02月～089年02月"));
    EXPECT_TRUE(text.contains("產品編號：G1"));
    EXPECT_TRUE(text.contains("總計："));
}

// Each case gives the inputs and the expected refusal text; an empty text means the input is
// accepted. A blank mask or month 13 both count as no month, and a monthly report with an empty
// to-goods counts as reversed order.
TEST_F(StockLists, ChecksRefuseWithTheirTexts) {
    const struct {
        StockReportKind kind;
        const char *from, *to, *goodsFrom, *goodsTo, *refusal;
    } cases[] = {
        {StockReportKind::Ledger, "   /  ", "   /  ", "G1", "", "請輸入月份!"},
        {StockReportKind::Ledger, "   /  ", "089/02", "G1", "", "請輸入月份!"},
        {StockReportKind::Ledger, "089/02", "   /  ", "G1", "", "請輸入月份!"},
        {StockReportKind::Ledger, "089/13", "089/13", "G1", "", "請輸入月份!"},
        {StockReportKind::Ledger, "089/03", "089/02", "G1", "", "月份順序顛倒!"},
        {StockReportKind::Ledger, "089/02", "089/03", "G9", "", "無此產品!"},
        {StockReportKind::Ledger, "089/02", "089/03", "", "", "無此產品!"},
        {StockReportKind::Ledger, "089/02", "089/03", "G1", "", ""},
        {StockReportKind::Monthly, "   /  ", "", "G1", "G2", "請輸入月份!"},
        {StockReportKind::Monthly, "089/02", "", "G2", "G1", "產品編號順序顛倒!"},
        {StockReportKind::Monthly, "089/02", "", "G1", "", "產品編號順序顛倒!"},
        {StockReportKind::Monthly, "089/02", "", "G1", "G9", "無此產品!"},
        {StockReportKind::Monthly, "089/02", "", "G1", "G2", ""},
    };
    for (const auto& c : cases) {
        StockReportInput in{c.kind, c.from, c.to, kAllWarehouses, c.goodsFrom, c.goodsTo};
        StockReportGoods found;
        EXPECT_EQ(CheckStockReport(*db_, in, found), QString::fromUtf8(c.refusal))
            << c.from << " " << c.to << " " << c.goodsFrom << " " << c.goodsTo;
    }
    StockReportGoods found;
    // A warehouse given by name is resolved to its id, here 總倉 to 1, along with the goods found.
    ASSERT_EQ(CheckStockReport(
                  *db_, {StockReportKind::Ledger, "089/02", "089/02", "總倉", "G1", ""}, found),
              QString());
    EXPECT_EQ(found.goodsId, 1);
    EXPECT_EQ(found.goodsName, "綠茶,大");
    EXPECT_EQ(found.storeId, 1);
}

TEST_F(StockLists, MonthlyPutsTheMonthsMovementsInTheirColumnsAndEarlierOnesInTheOpening) {
    stock(1, 1, 10, 17, {{"STOCKRENUM", 16}});
    stock(2, 1, 1, 0);
    movement(1, "I1", "089/03/01", 5);            // first day of the month: 本期進貨
    movement(9, "DB1", "089/02/10", 4);           // earlier dismantling return: opening
    movement(19, "IO1", "089/01/10", 4);          // a second kind with the same sum before
    movement(13, "M1", "089/03/05", 3, true, 1);  // transfer: 調撥 only
    movement(14, "B1", "089/03/07", 6);           // borrowed: 借入, outside the book
    movement(3, "S1", "089/03/31", 2);
    const ReportRows rows = BuildMonthlyRows(*db_, "089/03", "G1", "G2");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.text(0, "T1"), "G1");
    // The opening is 19: 10 and 1 from the two warehouses, plus the February DB1 and January IO1
    // movements of 4 each, all dated before March.
    EXPECT_EQ(rows.number(0, "T3"), 10 + 1 + 4 + 4);
    EXPECT_EQ(rows.number(0, "T4"), 5);
    EXPECT_EQ(rows.number(0, "T6"), 2);
    EXPECT_EQ(rows.number(0, "T12"), 0);
    EXPECT_EQ(rows.number(0, "T15"), 6);
    EXPECT_EQ(rows.number(0, "T17"), 3);
    EXPECT_EQ(rows.number(0, "T20"), 17);
    // T21 is 19 + 5 received − 2 sold = 22. The transfer (T17) and the borrowing (T15) are listed
    // but do not enter it.
    EXPECT_EQ(rows.number(0, "T21"), 19 + 5 - 2);
    // T20 and T22 echo the stock row's quantity 17 and its STOCKRENUM 16.
    EXPECT_EQ(rows.number(0, "T22"), 16);
    EXPECT_EQ(rows.number(0, "T23"), 0);
    // G2 is in the goods range without any stock row and still gets a row, with an opening of 0.
    EXPECT_EQ(rows.number(1, "T3"), 0);  // G2: nothing at all

    SaveWorkRows(*db_, "B13TEMP", rows);
    auto sheet = MonthlySheet(ReadWorkRows(*db_, "B13TEMP"), "範例公司", "089/03");
    const QString text = printed(*sheet);
    EXPECT_TRUE(text.contains("範例公司【進產銷存月報表】"));
    EXPECT_TRUE(text.contains("089年03月"));
    EXPECT_TRUE(text.contains("洋芋片"));
}

StockListConditions warehouse(const char* name) {
    // Buyers are left open. The other conditions keep their defaults.
    StockListConditions c;
    c.warehouse = QString::fromUtf8(name);
    c.buyer = kAllBuyers;
    return c;
}

TEST_F(StockLists, StockListHoldsTheWarehousesRowsWithoutStoppedGoodsUnlessAsked) {
    stock(1, 1, 0, 3, {{"BUYER", 7}, {"PLACEID", 2}});
    stock(1, 2, 0, 2);
    stock(1, 3, 0, 1);
    stock(2, 1, 0, 100);
    // Each call returns the goods numbers in row order, so the order is checked too.
    auto numbers = [&](const StockListConditions& c) {
        const ReportRows rows = ReadStockList(*db_, c);
        QStringList out;
        for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "GOODSNO");
        return out;
    };
    // G3 is left out unless includeStopped is set.
    EXPECT_EQ(numbers(warehouse("總倉")), (QStringList{"G1", "G2"}));
    StockListConditions c = warehouse("總倉");
    c.includeStopped = true;
    EXPECT_EQ(numbers(c), (QStringList{"G1", "G2", "G3"}));
    c = warehouse("總倉");
    c.buyer = QStringLiteral("王採購");
    EXPECT_EQ(numbers(c), QStringList{"G1"});
    c = warehouse("總倉");
    c.typeFrom = 2;
    EXPECT_EQ(numbers(c), QStringList{"G2"});
    c = warehouse("總倉");
    c.namePrefix = QStringLiteral("綠");
    EXPECT_EQ(numbers(c), QStringList{"G1"});

    const ReportRows rows = ReadStockList(*db_, warehouse("總倉"));
    EXPECT_EQ(rows.text(0, "NAMEA"), QStringLiteral("王採購"));
    EXPECT_EQ(rows.text(0, "PLACENAME"), QStringLiteral("B架"));
    EXPECT_EQ(rows.text(0, "TYPEA"), QStringLiteral("飲料"));
    // Each TVALUE is quantity × cost: 3 × 10 + 2 × 20.5 = 71, the same total the sheet prints
    // below.
    EXPECT_DOUBLE_EQ(rows.sum("TVALUE"), 3 * 10 + 2 * 20.5);
    auto sheet = StockListSheet(rows,
                                {{"產品編號", "GOODSNO", {}},
                                 {"產品名稱", "GOODSNAME", {}},
                                 {"類別", "TYPEA", {}},
                                 {"規格", "FORMATA", {}},
                                 {"庫存量", "STOCKQTY", {}},
                                 {"成本", "GOODSCOST", {}},
                                 {"金額", "TVALUE", {}},
                                 {"存放位置", "PLACENAME", {}}},
                                "範例公司【庫存產品資料表】V2.0");
    const QString text = printed(*sheet);
    EXPECT_TRUE(text.contains("合計庫存金額：71")) << text.toStdString();
    EXPECT_TRUE(text.contains("合計庫存量：5"));
    EXPECT_TRUE(text.contains("範例公司【庫存產品資料表】V2.0"));

    // The count sheet reads the list with the extra true argument and prints a 盤點數量 column.
    auto count = StockCountSheet(ReadStockList(*db_, warehouse("總倉"), true));
    const QString counted = printed(*count);
    EXPECT_TRUE(counted.contains("庫存產品盤點單"));
    EXPECT_TRUE(counted.contains("盤點數量"));
    EXPECT_FALSE(counted.contains("舊貨"));
}

TEST_F(StockLists, UnsoldGoodsCountDaysSinceTheLastSaleAndLeaveNeverSoldOutWithADate) {
    EXPECT_EQ(DelayDays("089/03/15", QDate(2000, 5, 10)), 55);
    EXPECT_EQ(DelayDays("088/12/31", QDate(2000, 1, 1)), 365 - 330 - 30);
    // An empty last-sale date gives a null delay rather than zero.
    EXPECT_TRUE(DelayDays("", QDate(2000, 1, 1)).isNull());

    stock(1, 1, 0, 3, {{"OUTDATE", "089/03/15"}, {"STOCKRENUM", 4}, {"PLACEID", 1}});
    stock(1, 2, 0, 2, {{"STOCKRENUM", 2}, {"PLACEID", 2}});  // never sold
    exec("INSERT INTO GOODTYPE (GOODSID, TYPEA) VALUES (1, '茶類')");
    UnsoldConditions c;
    c.warehouse = QStringLiteral("總倉");
    // G2 has no sale date, so its delay is null. G1's value is 40, which is 4 × 10: its STOCKRENUM
    // times its cost.
    ReportRows rows = ReadUnsold(*db_, c, UnsoldUse::Screen, QDate(2000, 5, 10));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.value(0, "DELAYDAYS"), 55);
    EXPECT_EQ(rows.text(0, "TYPEA"), QStringLiteral("茶類"));
    EXPECT_TRUE(rows.value(1, "DELAYDAYS").isNull());
    EXPECT_DOUBLE_EQ(rows.number(0, "TVALUE"), 40);

    // A since date keeps only goods whose last sale came before it. G1, sold 089/03/15, stays, and
    // the never-sold G2 drops out.
    c.sinceDate = QStringLiteral("089/04/01");
    rows = ReadUnsold(*db_, c, UnsoldUse::Screen, QDate(2000, 5, 10));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.text(0, "GOODSNO"), "G1");

    // A place range narrows the screen only; the sheet and its export keep every place, and
    // goods without a GOODTYPE row.
    c.sinceDate.clear();
    c.placeFrom = 2;
    // From place 2 onward only G2 stays on the screen, while the sheet rows keep both goods.
    EXPECT_EQ(ReadUnsold(*db_, c, UnsoldUse::Screen, QDate(2000, 5, 10)).size(), 1);
    const ReportRows sheetRows = ReadUnsold(*db_, c, UnsoldUse::Sheet, QDate(2000, 5, 10));
    EXPECT_EQ(sheetRows.size(), 2);
    auto sheet = UnsoldSheet(sheetRows, {}, "範例公司【滯銷產品分析】V2.0", "B4");
    const QString text = printed(*sheet);
    EXPECT_TRUE(text.contains("檔案名稱：B4"));
    EXPECT_TRUE(text.contains("洋芋片"));
    EXPECT_TRUE(text.contains("合計庫存金額："));
}

}  // namespace
