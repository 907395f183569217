// The slip copying without a window: finished copies with the customers' own terms, the stock
// they take, a failure that keeps the copies before it, and the numbering that forbids copying.
#include "sales/copyoutrules.h"
#include "salesslipfixture.h"

namespace {

class SlipCopy : public SalesSlipFixture {
  protected:
    // A finished source slip for C001: 2 of G11 at 10 with a 90% line discount, tax 5, a note.
    QString finishedSource() {
        newSlip();
        header().SetFieldValue("NOTE", "整批");
        header().SetFieldValue("DISCOUNT", 3);
        addLine(11, 2, 10);
        lines().Edit();
        lines().SetFieldValue("DISCOUNT", 90);
        lines().Post();
        saveFinished();
        return header().FieldValue("OUTNO").toString();
    }
    static TCopyTarget target(const QVariant& id, const QString& no, int salesId,
                              const QString& way) {
        TCopyTarget t;
        t.cusfacId = id;
        t.cusfacNo = no;
        t.salesId = salesId;
        t.getWay = way;
        t.getDay = 0;
        return t;
    }
};

TEST_F(SlipCopy, EachCustomerGetsAFinishedSlipWithItsOwnTerms) {
    const QString source = finishedSource();
    // The source's salesperson and payment term rows are gone: the slip is still copied.
    exec("UPDATE OUTDATA SET SALESID = 77, GETWAY = 'X' WHERE OUTNO = :N", {{"N", source}});
    exec("UPDATE CUSFAC SET GETWAY = 'M', GETDAY = 25 WHERE CUSFACNO = 'C001'");
    exec("UPDATE CUSFAC SET GETWAY = NULL, SALESID = 0 WHERE CUSFACNO = 'C002'");
    // C002 has no salesperson (there is no salesperson 0): the search finds it all the same.
    const auto targets = FindCopyTargets(*db_, 0, "C001", "C002", 0, false);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].cusfacNo, "C002");
    EXPECT_EQ(CopySlipToCustomers(*db_, *rules_, source, targets), 2);
    EXPECT_TRUE(boxes_->Texts().contains("已複製完成2 筆 至銷貨單"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATA WHERE OUTNO <> :N AND FINISH = 'Y' AND TAX = 5 "
                     "AND NOTE = '整批' AND DISCOUNT = 0",
                     {{"N", source}})
                  .toInt(),
              2);
    EXPECT_EQ(rows("SELECT GETWAY, GETDAY FROM OUTDATA WHERE CUSFACNO = 'C001' AND OUTNO <> :N",
                   {{"N", source}}),
              "M|25|\n");
    EXPECT_EQ(scalar("SELECT GETWAY || CAST(SALESID AS INTEGER) FROM OUTDATA WHERE CUSFACNO = "
                     "'C002'")
                  .toString(),
              "C1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS WHERE OUTNO <> :N AND DISCOUNT = 100 AND QTY "
                     "= 2",
                     {{"N", source}})
                  .toInt(),
              2);
    // Three slips of 2 each have left the warehouse; the copies carry the stock date.
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toDouble(),
              6);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID = 11 AND OUTDATE IS NOT NULL").toInt(), 1);
    EXPECT_GT(scalar("SELECT AMOUNT FROM CUSFAC WHERE CUSFACNO = 'C002'").toDouble(), 0);
}

TEST_F(SlipCopy, AFailedCopyStopsTheCopyingAndKeepsTheCopiesBefore) {
    const QString source = finishedSource();
    std::vector<TCopyTarget> targets = {target(202, "C002", 1, "C"),
                                        target(999, "C999", 1, "C"),  // no such customer
                                        target(201, "C001", 1, "C")};
    EXPECT_EQ(CopySlipToCustomers(*db_, *rules_, source, targets), 1);
    EXPECT_TRUE(boxes_->Texts().contains("資料複製失敗!!") ||
                coreMessages_.contains("資料複製失敗!!"));
    EXPECT_EQ(count("OUTDATA"), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OUTDATAS").toInt(), 2);
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toDouble(),
              8);
}

TEST_F(SlipCopy, CopiesAreRestoredExactly) {
    const QString source = finishedSource();
    const double stockBefore =
        scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toDouble();
    CopySlipToCustomers(*db_, *rules_, source, {target(202, "C002", 1, "C")});
    header().Refresh();
    ASSERT_TRUE(header().Locate("CUSFACNO", "C002"));
    restore();
    header().Cancel();
    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK WHERE STOREID = 1 AND GOODSID = 11").toDouble(),
              stockBefore);
    EXPECT_EQ(scalar("SELECT AMOUNT FROM CUSFAC WHERE CUSFACNO = 'C002'").toDouble(), 0);
}

TEST_F(SlipCopy, TypedSlipNumbersForbidCopying) {
    EXPECT_TRUE(SlipCopyAllowed(*db_));
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'OUTNO'");
    EXPECT_FALSE(SlipCopyAllowed(*db_));
}

}  // namespace
