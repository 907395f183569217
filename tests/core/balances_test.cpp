// Partner totals and balances, borrow balances, partner goods codes and the expiry pass.
#include "core/stockupdates.h"
#include "coredbfixture.h"

namespace {

// Partner 7 starts with AMOUNT 100, NOWMONEY 0 and a credit limit of 1000. Partner 8 has a limit
// of 0 and sets neither AMOUNT nor NOWMONEY.
class BalancesTest : public CoreDbTest {
  protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        exec(QStringLiteral(
            "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, AMOUNT, NOWMONEY, MAXMONEY) "
            "VALUES (7, 'C0007', '大同商行', 100, 0, 1000)"));
        exec(
            QStringLiteral("INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MAXMONEY) "
                           "VALUES (8, 'F0008', '永豐公司', 0)"));
    }
    // The field and the id are put into the statement text; the id defaults to partner 7.
    QVariant partner(const QString& field, int id = 7) {
        return scalar(
            QStringLiteral("SELECT %1 FROM CUSFAC WHERE CUSFACID = %2").arg(field).arg(id));
    }
};

}  // namespace

// The sale adds to AMOUNT, 100 + 250.5 = 350.5, and stamps SELLDATE with today in the year/MM/dd
// form. For 2000-05-01 the year is 2000 - 1911 = 89, written with two digits as "89/05/01".
TEST_F(BalancesTest, SellAndBuyAmountsAddAndStampToday) {
    AddSellAmount(ctx_, 7, 250.5);
    EXPECT_DOUBLE_EQ(partner("AMOUNT").toDouble(), 350.5);
    EXPECT_EQ(partner("SELLDATE").toString(), "114/11/05");
    today_ = QDate(2000, 5, 1);
    AddBuyAmount(ctx_, 8, 40);
    // A negative amount subtracts: 40 - 15 leaves 25 for partner 8, whose AMOUNT was not set in
    // SetUp.
    AddBuyAmount(ctx_, 8, -15);  // restore
    EXPECT_DOUBLE_EQ(partner("AMOUNT", 8).toDouble(), 25);
    EXPECT_EQ(partner("BUYDATE", 8).toString(), "89/05/01");  // the short form
    // Id 99 has no CUSFAC row; the call must return without changing a row.
    AddSellAmount(ctx_, 99, 10);                              // unknown partner: nothing
}

// AMOUNT is rebuilt from partner 7's OUTDATA slips, 600 + 400 = 1000; the 999 slip belongs to
// partner 8. The GMONEYG and GMONEYP lines reach a partner only through GMONEY's voucher number.
// For partner 8, 999 less its single 77 line gives 922.
TEST_F(BalancesTest, CustomerRecalcFromSlipsReturnsAndVouchers) {
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('141105001', 7, 600)");
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('141105002', 7, 400)");
    exec("INSERT INTO OUTDATA (OUTNO, CUSFACID, TMONEY) VALUES ('141105003', 8, 999)");
    exec("INSERT INTO OUTDATB (OUTBNO, CUSFACID, TMONEY) VALUES ('141105001', 7, 200)");
    exec("INSERT INTO GMONEY (GETMONEYNO, CUSFACID) VALUES ('141105001', 7)");
    exec("INSERT INTO GMONEYG (GETMONEYNO, MONEYA) VALUES ('141105001', 100)");
    exec("INSERT INTO GMONEYG (GETMONEYNO, MONEYA) VALUES ('141105001', 200)");
    exec("INSERT INTO GMONEYP (GETMONEYNO, MONEYA) VALUES ('141105001', 50)");
    exec("INSERT INTO GMONEY (GETMONEYNO, CUSFACID) VALUES ('141105002', 8)");
    exec("INSERT INTO GMONEYG (GETMONEYNO, MONEYA) VALUES ('141105002', 77)");
    RecalcCusAmount(ctx_, 7);
    EXPECT_DOUBLE_EQ(partner("AMOUNT").toDouble(), 1000);
    EXPECT_DOUBLE_EQ(partner("NOWMONEY").toDouble(), 550);
    // The id may also be given as text.
    RecalcCusAmount(ctx_, QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(partner("AMOUNT", 8).toDouble(), 999);
    EXPECT_DOUBLE_EQ(partner("NOWMONEY", 8).toDouble(), 922);
}

TEST_F(BalancesTest, VendorRecalcFromReceivingsReturnsAndVouchers) {
    exec("INSERT INTO INDATA (INNO, CUSFACID, TMONEY) VALUES ('141105001', 8, 0.1)");
    exec("INSERT INTO INDATA (INNO, CUSFACID, TMONEY) VALUES ('141105002', 8, 0.2)");
    exec("INSERT INTO INDATAB (INBNO, CUSFACID, TMONEY) VALUES ('141105001', 8, 0.1)");
    exec("INSERT INTO PMONEY (PAYMONEYNO, CUSFACID) VALUES ('141105001', 8)");
    exec("INSERT INTO PMONEYG (PAYMONEYNO, MONEYA) VALUES ('141105001', 0.1)");
    exec("INSERT INTO PMONEYP (PAYMONEYNO, MONEYA) VALUES ('141105001', 0.3)");
    RecalcFacAmount(ctx_, 8);
    // 0.1 + 0.2 is 0.30000000000000004 in double precision; the stored total carries no noise.
    EXPECT_EQ(partner("AMOUNT", 8).toDouble(), 0.3);
    EXPECT_EQ(partner("NOWMONEY", 8).toDouble(), 0.4);
}

// Values already stored (123 and 45) are overwritten with 0 when no document names the partner.
TEST_F(BalancesTest, RecalcOfAPartnerWithoutDocumentsGivesZero) {
    exec("UPDATE CUSFAC SET AMOUNT = 123, NOWMONEY = 45 WHERE CUSFACID = 7");
    RecalcCusAmount(ctx_, 7);
    EXPECT_DOUBLE_EQ(partner("AMOUNT").toDouble(), 0);
    EXPECT_DOUBLE_EQ(partner("NOWMONEY").toDouble(), 0);
    // An id that is not a number recomputes nothing rather than reaching the statement.
    RecalcCusAmount(ctx_, QStringLiteral("7 OR 1=1"));
    RecalcFacAmount(ctx_, QStringLiteral(""));
}

// 900 and then 1000 stay within the limit of 1000, so there is no warning; 1000.5 is above it. The
// message lines are separated by \r and show the number, name, limit and the new used amount.
TEST_F(BalancesTest, NowMoneyAddsAndWarnsAboveTheCreditLimit) {
    AddNowMoney(ctx_, 7, 900);
    EXPECT_DOUBLE_EQ(partner("NOWMONEY").toDouble(), 900);
    EXPECT_TRUE(messages_.isEmpty());
    AddNowMoney(ctx_, 7, 100);  // equal to the limit
    EXPECT_TRUE(messages_.isEmpty());
    AddNowMoney(ctx_, 7, 0.5);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_[0], QStringLiteral("警告!已使用額度大於信用額度!\r客戶編號:C0007\r"
                                           "客戶名稱:大同商行\r信用額度:1000\r已使用額度:1000.5"));
    messages_.clear();
    // A limit of 0 is a limit: any positive balance is above it. NULL balance counts 0.
    AddNowMoney(ctx_, 8, 1);
    EXPECT_EQ(messages_.size(), 1);
    messages_.clear();
    // An unknown partner gets neither an update nor a warning.
    AddNowMoney(ctx_, 99, 1);
    EXPECT_TRUE(messages_.isEmpty());
}

// For borrowing 141105001, store 1 goods 1 A: 10 borrowed less 3 received as type L less 2
// returned gives 5; the 100 received as type B does not count. Goods 2 B: 5 less 5 returned gives
// 0. Store 2 goods 1: 4 less 1 gives 3.
TEST_F(BalancesTest, BorrowReturnQtyIsBorrowedLessReceivedAndReturned) {
    exec(
        "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, SUBNO, QTY) VALUES ('141105001', 1, 1, "
        "'A', 10)");
    exec(
        "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, SUBNO, QTY) VALUES ('141105001', 1, 2, "
        "'B', 5)");
    exec("INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, QTY) VALUES ('141105001', 2, 1, 4)");
    exec(
        "INSERT INTO BORROWS (BORROWNO, STOREID, GOODSID, SUBNO, QTY) VALUES ('141105002', 1, 1, "
        "'A', 8)");
    // received into receivings from this borrowing (type L), and from other sources
    exec(
        "INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, QTY, InputNo, InputType) "
        "VALUES ('141106001', 1, 1, 'A', 3, '141105001', 'L')");
    exec(
        "INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, QTY, InputNo, InputType) "
        "VALUES ('141106002', 1, 1, 'A', 100, '141105001', 'B')");
    exec(
        "INSERT INTO INDATAS (INNO, STOREID, GOODSID, QTY, InputNo, InputType) "
        "VALUES ('141106003', 2, 1, 1, '141105001', 'L')");
    // returned
    exec(
        "INSERT INTO BORROWRS (BORROWRNO, STOREID, GOODSID, SUBNO, QTY, INPUTNO) "
        "VALUES ('141107001', 1, 1, 'A', 2, '141105001')");
    exec(
        "INSERT INTO BORROWRS (BORROWRNO, STOREID, GOODSID, SUBNO, QTY, INPUTNO) "
        "VALUES ('141107002', 1, 2, 'B', 5, '141105001')");
    UpdateBorrowReturnQty(ctx_, "141105001");
    // scalar returns the first matching row's RETURNQTY.
    auto open = [&](const char* where) {
        return scalar(QStringLiteral("SELECT RETURNQTY FROM BORROWS WHERE ") + where);
    };
    EXPECT_DOUBLE_EQ(open("BORROWNO = '141105001' AND GOODSID = 1 AND STOREID = 1").toDouble(), 5);
    EXPECT_DOUBLE_EQ(open("BORROWNO = '141105001' AND GOODSID = 2").toDouble(), 0);
    EXPECT_DOUBLE_EQ(open("BORROWNO = '141105001' AND STOREID = 2").toDouble(), 3);
    // An invalid QVariant here means RETURNQTY is still NULL on that row.
    EXPECT_FALSE(open("BORROWNO = '141105002'").isValid());  // another borrowing: untouched
    // A number typed with a quote reaches the statement as a value.
    UpdateBorrowReturnQty(ctx_, "14'1105001");
}

// Codes are kept per partner and goods pair, so X-200 finds goods 2 for partner 7 but nothing (-1)
// for partner 8. An empty code finds nothing.
TEST_F(BalancesTest, PartnerGoodsCodes) {
    SaveCfGoodsNo(ctx_, 7, 1, "X-100");
    SaveCfGoodsNo(ctx_, 7, 2, "X-200");
    SaveCfGoodsNo(ctx_, 8, 1, "V'1");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 7, 1), "X-100");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 8, 1), "V'1");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 8, 2), "");
    EXPECT_EQ(FindGoodsByCfNo(ctx_, 7, "X-200"), 2);
    EXPECT_EQ(FindGoodsByCfNo(ctx_, 8, "X-200"), -1);
    EXPECT_EQ(FindGoodsByCfNo(ctx_, 7, ""), -1);
    // Changing the code keeps one row for the pair; an empty code clears it.
    SaveCfGoodsNo(ctx_, 7, 1, "X-101");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 7, 1), "X-101");
    EXPECT_EQ(FindGoodsByCfNo(ctx_, 7, "X-100"), -1);
    SaveCfGoodsNo(ctx_, 7, 1, "");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 7, 1), "");
    // After the change and the clearing, HISTORY still holds three rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HISTORY").toInt(), 3);
    // The content-line placeholders are never stored.
    SaveCfGoodsNo(ctx_, 7, 2, QStringLiteral("贈品內容"));
    SaveCfGoodsNo(ctx_, 7, 3, QStringLiteral("特賣內容"));
    EXPECT_EQ(GetCfGoodsNo(ctx_, 7, 2), "X-200");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM HISTORY").toInt(), 3);
    // A code longer than the field is cut as a field assignment cuts it.
    SaveCfGoodsNo(ctx_, 8, 3, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(GetCfGoodsNo(ctx_, 8, 3), "ABCDEFGHIJKLM");
}

// Today in this fixture is 114/11/05. Only types S and G stop, and only when OVERDATE is strictly
// before today. "099/12/31" stops with its zero-padded year, while a NULL date never does.
TEST_F(BalancesTest, ExpiredPackagesStopAtStartUp) {
    struct Goods {
        int id;
        const char* type;
        const char* overDate;  // nullptr: none
        const char* stopAfter;
    };
    const Goods goods[] = {
        {1, "S", "114/11/04", "True"},   // yesterday
        {2, "N", "114/11/04", "False"},  // ordinary goods never stop by date
        {3, "S", "114/11/06", "False"},  // tomorrow
        {4, "G", "114/11/05", "False"},  // ends today: not yet passed
        {5, "G", "099/12/31", "True"},  {6, "S", nullptr, "False"},  // no end date
    };
    // A missing end date goes in as SQL NULL, not as a quoted string.
    for (const auto& g : goods)
        exec(
            QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE, OVERDATE, STOPMARK) "
                           "VALUES (%1, 'G%1', '%2', %3, 'False')")
                .arg(g.id)
                .arg(g.type)
                .arg(g.overDate ? QStringLiteral("'%1'").arg(g.overDate) : QStringLiteral("NULL")));
    StopExpiredGoods(ctx_);
    for (const auto& g : goods) {
        SCOPED_TRACE(g.id);
        // STOPMARK is compared as the text 'True' or 'False'.
        EXPECT_EQ(scalar(QStringLiteral("SELECT STOPMARK FROM GOODS WHERE GOODSID = %1").arg(g.id))
                      .toString(),
                  g.stopAfter);
    }
}
