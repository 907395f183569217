// The quotation's rules without a window: new lines, package content lines and their deletion,
// the save checks, a cancel that asks and leaves nothing, the sales order's copy-in, and another
// workstation finishing a slip while a quotation is typed.
#include <QProcess>

#include "platform/db/aliasconfig.h"
#include "quotefixture.h"
#include "sales/orderarules.h"
#include "sales/quotecopy.h"

namespace {

class Quotation : public QuoteFixture {};

TEST_F(Quotation, ANewLineIsInTheSmallUnitAndTheReplyFollowsTheQuote) {
    newQuote();
    qrows().Append();
    EXPECT_EQ(qrows().FieldValue("UNITID").toInt(), 3);
    EXPECT_EQ(qrows().FieldValue("SGID").toInt(), 0);
    quote_->FillGoodsLine(11);
    EXPECT_EQ(qrows().FieldValue("TMP_PRICEU").toDouble(), 10);  // retail (OutPiKind 1)
    EXPECT_EQ(qrows().FieldValue("PRICEU").toDouble(), 10);
    EXPECT_EQ(qrows().FieldValue("GOODSCOST").toDouble(), 5);
    qrows().SetFieldValue("TMP_QTYU", 4);
    qrows().Post();
    EXPECT_EQ(qrows().FieldValue("QTYU").toDouble(), 4);
    EXPECT_EQ(qrows().FieldValue("QTY").toDouble(), 4);
    // A unit change suggests the price of the new unit.
    qrows().Append();
    quote_->FillGoodsLine(10);
    qrows().SetFieldValue("UNITID", 2);
    quote_->UnitChanged();
    EXPECT_EQ(qrows().FieldValue("TMP_PRICEU").toDouble(), 30);  // 2.5 × 12
}

TEST_F(Quotation, AGiftBringsItsContentLinesWhichGoOnlyWithTheirHead) {
    exec(
        "INSERT INTO GIFTBUY (GIFTID, GOODSID, GOODSNO, QTY, STOCKCOST) VALUES "
        "(30, 10, 'G10', 1, 7)");
    newQuote();
    addQuoteLine(11, 1, 10);
    addQuoteLine(30, 1, 0);
    addQuoteLine(30, 1, 0);  // the same package twice
    const auto lineCount = [&](const QString& where) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                          .arg(quote_->LinesTable(), where))
            .toInt();
    };
    EXPECT_EQ(lineCount("SGID = 30 AND CFGOODSNO = '特賣內容'"), 4);
    EXPECT_EQ(lineCount("SGID = 30 AND CFGOODSNO = '贈品內容' AND GOODSCOST = 1"), 2);
    EXPECT_EQ(lineCount("SUBNO IN ('1','2','3','4')"), 4);  // head, then its contents in order
    EXPECT_EQ(lineCount("SUBNO = '4' AND CFGOODSNO = '贈品內容'"), 1);
    // A unit change of a head refills it without adding its contents again.
    qrows().First();
    qrows().Next();
    quote_->UnitChanged();
    if (quote_->LineEditing()) qrows().Post();
    EXPECT_EQ(lineCount("SGID = 30"), 6);

    // A content line cannot be deleted.
    qrows().Next();
    EXPECT_THROW(qrows().Delete(), EAbort);
    EXPECT_TRUE(told(QStringLiteral(
        "此筆為[特賣內容]或[贈品內容]不得刪除,請刪除此筆的帶頭產品,自然會刪除此明細")));
    // The first head takes its own three lines; the second head keeps its own.
    qrows().Prior();
    qrows().Delete();
    EXPECT_EQ(lineCount("SGID = 30"), 3);
    EXPECT_EQ(lineCount("GOODSID = 30"), 1);
    EXPECT_EQ(lineCount("GOODSID = 11"), 2);  // the ordinary line and one content line
}

TEST_F(Quotation, ANewQuotationIsSavedOnlyWithAPaymentTermAndItsCancelLeavesNothing) {
    exec("UPDATE CUSFAC SET GETWAY = NULL WHERE CUSFACNO = 'C002'");
    newQuote(QStringLiteral("C002"));
    addQuoteLine(11, 2, 10);
    EXPECT_THROW(qhead().Post(), EAbort);
    EXPECT_TRUE(told(QStringLiteral("付款方式尚未輸入,請輸入! ")));
    EXPECT_EQ(count("QUOTE"), 0);
    boxes_->Answer(IDNO);  // 確定要取消嗎？ No: the quotation stays as typed
    EXPECT_THROW(qhead().Cancel(), EAbort);
    EXPECT_TRUE(quote_->HeaderEditing());
    boxes_->Answer(IDYES);
    qhead().Cancel();
    EXPECT_TRUE(told(QStringLiteral("確定要取消嗎？")));
    EXPECT_EQ(count("QUOTES"), 0);

    newQuote();
    qhead().SetFieldValue("VALIDDATE", "99/12/31");
    addQuoteLine(11, 2, 10);
    boxes_->Answer(IDYES);  // 是否確定完成？
    qhead().Post();
    EXPECT_EQ(scalar("SELECT VALIDDATE FROM QUOTE").toString(), "099/12/31");
    EXPECT_EQ(count("QUOTES"), 1);
}

TEST_F(Quotation, TheSalesOrderCopiesTheReply) {
    newQuote();
    addQuoteLine(11, 2, 10);
    addQuoteLine(30, 1, 0);
    qrows().First();
    qrows().Edit();
    qrows().SetFieldValue("QTYU", 2.5);  // the customer's reply: 2.5, whole 2
    qrows().SetFieldValue("PRICEU", 9);
    qrows().Post();
    boxes_->Answer(IDYES);
    qhead().Post();

    TOrderaRules order(ctx_);
    order.Open(LoginUserID, LoginCompID);
    CopyQuoteIntoOrder(*db_, order, quote_->CurrentHeader(), quote_->CurrentLines());
    order.Table1.Post();
    const QString no = order.Table1.FieldValue("ORDERNO").toString();
    EXPECT_EQ(scalar("SELECT CUSFACNO || GETWAY || CAST(SALESID AS INTEGER) || NAME1 FROM ORDERA "
                     "WHERE ORDERNO = :N",
                     {{"N", no}})
                  .toString(),
              "C001C1陳小姐");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", no}}).toInt(), 4);
    EXPECT_EQ(rows("SELECT QTYU, PRICEU, UNITID FROM ORDERS WHERE ORDERNO = :N AND SUBNO = '0'",
                   {{"N", no}}),
              "2|9|3|\n");
    EXPECT_EQ(scalar("SELECT CFGOODSNO FROM ORDERS WHERE ORDERNO = :N AND SUBNO = '3'", {{"N", no}})
                  .toString(),
              "贈品內容");
}

TEST_F(Quotation, AnotherWorkstationFinishesASlipWhileAQuotationIsTyped) {
    newQuote();
    addQuoteLine(11, 2, 10);
    addQuoteLine(30, 1, 0);
    ASSERT_TRUE(quote_->HeaderEditing());
    AliasConfig::Save();  // the other workstation reads the folder from the alias file
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QStringLiteral(ZELVAR_SLIP_WORKSTATION),
                {AliasConfig::ConfigFile(), "C002", "11", "3", "1000"});
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAll().toStdString();  // each step within a second
    boxes_->Answer(IDYES);
    qhead().Post();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(count("QUOTES"), 4);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toDouble(),
              9);  // the other's slip of 3, finished, restored and saved again
}

}  // namespace
