// The goods reports on a small book: one goods item's lines with per-line rounding and retail
// sales, its daily totals over finished documents, and every goods item's purchase totals.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "analyses/goods/goodsforms.h"
#include "analyses/goods/goodsreports.h"
#include "core/corecontext.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reportfixture.h"

namespace {

const StatPeriod kYear{"095/01/01", "095/12/31"};

class GoodsReportsTest : public ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        exec(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT3) VALUES (901, 'G1', "
            "'甲品', 'N', '個'), (902, 'G2', '乙品', 'N', '個')");
    }
    // A retail sale of goods; an empty date is a sale not yet completed.
    void retail(const QString& no, const QString& date, const QString& goods, double qty,
                double price, double tax = 0) {
        // The header carries the slip's tax rate and each sale gets exactly one line, so two calls
        // with the same number would clash on the header rather than add a second line.
        exec("INSERT INTO RETAILS (SALENO, SALEDATE, TAX) VALUES (:N, :D, :T)",
             {{"N", no}, {"D", date}, {"T", tax}});
        exec(
            "INSERT INTO RETAILSS (SALENO, GOODSNO, QTY, PRICE, PERCENT) VALUES (:N, :G, :Q, :P, "
            "100)",
            {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}});
    }
    // A receiving or purchase-return header for vendor F001 with no tax or discount; finish
    // defaults to "Y", so passing "N" is how a test builds an unfinished document.
    void inDoc(const QString& table, const QString& noField, const QString& dateField,
               const QString& no, const QString& date, const QString& finish = "Y") {
        exec("INSERT INTO " + table + " (" + noField + ", " + dateField +
                 ", CUSFACNO, TAX, DISCOUNT, FINISH) VALUES (:N, :D, 'F001', 0, 0, :F)",
             {{"N", no}, {"D", date}, {"F", finish}});
    }
    void inLine(const QString& table, const QString& noField, const QString& no,
                const QString& goods, double qty, double price) {
        // The goods name is copied from GOODS by a subquery, so a goods number missing from GOODS
        // gets a null name; QTYU and PRICEU just repeat QTY and PRICE.
        exec("INSERT INTO " + table + " (" + noField +
                 ", GOODSNO, GOODSNAME, QTY, PRICE, DISCOUNT, QTYU, PRICEU, UNIT) VALUES (:N, :G, "
                 "(SELECT GOODSNAME FROM GOODS WHERE GOODSNO = :G), :Q, :P, 100, :Q, :P, '個')",
             {{"N", no}, {"G", goods}, {"Q", qty}, {"P", price}});
    }
    // Joins the field's text over all rows with "|", so one string checks both the values and
    // their order, and an empty result compares as "".
    static QString column(const ReportRows& rows, const QString& field) {
        QStringList out;
        for (int i = 0; i < rows.size(); ++i) out << rows.text(i, field);
        return out.join('|');
    }
};

TEST_F(GoodsReportsTest, SalesLinesRoundEachLineAndListRetailSalesAsTheStore) {
    slip({.no = "S1", .date = "095/03/02", .tax = 5});
    line("OUTDATAS", "OUTNO", "S1", "G1", 2, 10.4);  // 20.8 -> 21, tax 1.04 -> 1
    slip({.no = "S2", .date = "095/03/03", .tax = 5});
    line("OUTDATAS", "OUTNO", "S2", "G1", 1, 10.4);  // 10.4 -> 10, tax 0.52 -> 1
    ret({.no = "R1", .date = "095/03/04", .tax = 5});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 1, 20);        // -20, tax -1
    slip({.no = "S3", .date = "095/03/05", .cus = 999});  // a deleted customer: not listed
    line("OUTDATAS", "OUTNO", "S3", "G1", 5, 10);
    retail("P1", "095/03/06", "G1", 3, 10, 5);  // 30, tax 1.5 -> 2
    retail("P2", "", "G1", 7, 10);              // not completed: nowhere

    const GoodsLines r = QueryGoodsLines(*db_, GoodsSide::Sales, kYear, "G1");
    // The rows follow the document dates 03/02, 03/03, 03/04 and 03/06; S3 is missing because its
    // customer 999 does not exist, and P2 because its empty date marks it as not completed.
    EXPECT_EQ(column(r.rows, "OUTNO"), "S1|S2|R1|P1");
    EXPECT_EQ(column(r.rows, "IO"), "銷貨|銷貨|退貨|門市");
    // A retail line has no customer number, and the report shows the store label in its party
    // column instead.
    EXPECT_EQ(r.rows.text(3, "CUSFACNO").trimmed(), "");
    EXPECT_EQ(r.rows.text(3, "CORP").trimmed(), "門市銷貨");
    EXPECT_EQ(r.rows.text(3, "UNIT"), "個");
    EXPECT_DOUBLE_EQ(r.net, 21 + 10 - 20 + 30);
    EXPECT_DOUBLE_EQ(r.qty, 2 + 1 - 1 + 3);
    EXPECT_DOUBLE_EQ(r.tax, 1 + 1 - 1 + 2);
    // An empty goods number matches no line rather than every line.
    EXPECT_EQ(QueryGoodsLines(*db_, GoodsSide::Sales, kYear, "").rows.size(), 0);
}

// I1 holds two G1 lines of 5 and 15, and B1 returns 5 on an earlier date. The expected "-5|15|5"
// puts the return first by date, then I1's larger line ahead of its smaller one; qty 1 + 3 - 1 = 3
// and net 5 + 15 - 5 = 15.
TEST_F(GoodsReportsTest, PurchaseLinesOfOneDayAndNumberGoLargestAmountFirst) {
    inDoc("INDATA", "INNO", "INDATE", "I1", "095/02/01");
    inLine("INDATAS", "INNO", "I1", "G1", 1, 5);
    inLine("INDATAS", "INNO", "I1", "G1", 3, 5);
    inDoc("INDATAB", "INBNO", "INBDATE", "B1", "095/01/15");
    inLine("INDATABS", "INBNO", "B1", "G1", 1, 5);
    const GoodsLines r = QueryGoodsLines(*db_, GoodsSide::Purchases, kYear, "G1");
    EXPECT_EQ(column(r.rows, "Scount"), "-5|15|5");
    EXPECT_EQ(column(r.rows, "IO"), "進退|進貨|進貨");
    EXPECT_DOUBLE_EQ(r.qty, 3);
    EXPECT_DOUBLE_EQ(r.net, 15);
}

// On 03/02 the slip's 9.9 is rounded to 10 in sStotal, while the return's -9.9 stays unrounded in
// sNStotal. 03/04 holds only a return, so its sStotal is 0 and sSUM is -5. On 03/05 the unfinished
// S2 adds no row amount, so that day's 14 comes from the retail sale 2 x 7.
TEST_F(GoodsReportsTest, DailyTotalsCountFinishedDocumentsAndRetailOnTheirDay) {
    slip({.no = "S1", .date = "095/03/02", .tax = 10});
    line("OUTDATAS", "OUTNO", "S1", "G1", 3, 3.3);  // 9.9 -> 10
    ret({.no = "R1", .date = "095/03/02", .tax = 10});
    line("OUTDATBS", "OUTBNO", "R1", "G1", 3, 3.3);  // -9.9 stays
    ret({.no = "R2", .date = "095/03/04"});
    line("OUTDATBS", "OUTBNO", "R2", "G1", 1, 5);  // a day of returns only
    slip({.no = "S2", .date = "095/03/05", .tax = 10, .finish = "N"});
    line("OUTDATAS", "OUTNO", "S2", "G1", 1, 100);  // unfinished: no row, but its tax counts
    retail("P1", "095/03/05", "G1", 2, 7);
    const GoodsDays d = QueryGoodsDays(*db_, GoodsSide::Sales, kYear, "G1");
    EXPECT_EQ(column(d.rows, "OUTDATE"), "095/03/02|095/03/04|095/03/05");
    EXPECT_EQ(column(d.rows, "sStotal"), "10|0|14");
    EXPECT_DOUBLE_EQ(d.rows.number(0, "sNStotal"), -9.9);
    EXPECT_DOUBLE_EQ(d.rows.number(1, "sSUM"), -5);
    EXPECT_DOUBLE_EQ(d.qty, 3 - 3 - 1 + 2);
    // amount = 10 - 9.9 - 5 + 14 = 9.1, compared with a tolerance because the -9.9 is not rounded.
    // Tax is 10 % of 9.9 on each side, which cancels, plus S2's 10 % of 100, which still counts
    // though S2 has no row.
    EXPECT_NEAR(d.amount, 10 - 9.9 - 5 + 14, 1e-9);
    EXPECT_NEAR(d.tax, 0.99 - 0.99 + 10, 1e-9);
}

// G1 nets 10 + 5 - 3 = 12 units worth 20 + 10 - 6 = 24, counting the unfinished I2. G2 nets 1 - 2
// = -1 unit worth 10 - 20 = -10. That gives sq = 11 and sp = 14.
TEST_F(GoodsReportsTest, PurchaseTotalsNetReturnsAndShareByAmountWhenMoreCameBack) {
    inDoc("INDATA", "INNO", "INDATE", "I1", "095/02/01");
    inLine("INDATAS", "INNO", "I1", "G1", 10, 2);
    inDoc("INDATA", "INNO", "INDATE", "I2", "095/02/02", "N");  // unfinished still counts
    inLine("INDATAS", "INNO", "I2", "G1", 5, 2);
    inLine("INDATAS", "INNO", "I2", "G2", 1, 10);
    inDoc("INDATAB", "INBNO", "INBDATE", "B1", "095/02/03");
    inLine("INDATABS", "INBNO", "B1", "G1", 3, 2);
    inLine("INDATABS", "INBNO", "B1", "G2", 2, 10);
    const GoodsPurchases byQty = QueryGoodsPurchases(*db_, kYear, false);
    EXPECT_EQ(column(byQty.rows, "GOODSNO"), "G1|G2");
    EXPECT_EQ(column(byQty.rows, "SQTY"), "12|-1");
    EXPECT_DOUBLE_EQ(byQty.sq, 11);
    EXPECT_DOUBLE_EQ(byQty.sp, 14);
    // By quantity, G1's share is 12 / 11 = 109.09 %. G2, with more returned than bought, takes its
    // share by amount instead: -10 / 14 = -71.43 % rather than -1 / 11.
    EXPECT_DOUBLE_EQ(byQty.rows.number(0, "Srote"), 109.09);  // 12 / 11
    EXPECT_DOUBLE_EQ(byQty.rows.number(1, "Srote"), -71.43);  // its amount: -10 / 14
    const GoodsPurchases byAmount = QueryGoodsPurchases(*db_, kYear, true);
    EXPECT_EQ(column(byAmount.rows, "GOODSNO"), "G1|G2");
    // Ordered by amount, G1's share is 24 / 14 = 171.43 %.
    EXPECT_DOUBLE_EQ(byAmount.rows.number(0, "Srote"), 171.43);
}

TEST_F(GoodsReportsTest, TheDailyFormRefusesUnknownGoodsAndBlankDates) {
    auto* form = CreateForm<GoodsDaysForm>(GoodsSide::Sales);
    auto* number = form->findChild<QLineEdit*>("ChGoodsNo");
    struct Case {
        QString goods, start, end, message;
    };
    // An empty and an unknown goods number both give the not-found message, and the masked blank "
    // /  /  " counts as a missing start or end date; the goods check comes before the date checks.
    const std::vector<Case> cases = {
        {"", "095/01/01", "095/12/31", "輸入的產品編號找不到!!"},
        {"NOPE", "095/01/01", "095/12/31", "輸入的產品編號找不到!!"},
        {"G1", "   /  /  ", "095/12/31", "沒有輸入的開始日期!!"},
        {"G1", "095/01/01", "   /  /  ", "沒有輸入的截止日期!!"},
    };
    for (const Case& c : cases) {
        number->setText(c.goods);
        form->Conditions->setText("DATE", c.start, 0);
        form->Conditions->setText("DATE", c.end, 1);
        // A fresh recorder for each case, so Texts() holds only the boxes raised by this query.
        ScriptedMessageBoxes boxes;
        form->QueryClick();
        EXPECT_EQ(boxes.Texts(), QStringList{c.message}) << c.goods.toStdString();
    }
    ScriptedMessageBoxes boxes;
    number->setText("NOPE");
    // Leaving the number box with an unknown number reports failure. A known number succeeds and
    // fills the name box from GOODS.
    EXPECT_FALSE(form->GoodsNumberExit());
    number->setText("G1");
    EXPECT_TRUE(form->GoodsNumberExit());
    EXPECT_EQ(form->findChild<QLineEdit*>("ChGoodsName")->text(), "甲品");
    form->Free();
}

}  // namespace
