// The transfer and the other goods in and out, without a window: finishing moves the stock in one
// write and restoring moves it back, lines name known goods, typed numbers are unique, rights
// take away buttons, and a slip never saved leaves nothing.
#include <gtest/gtest.h>

#include "stock/slips/goodsiorules.h"
#include "stock/slips/movearules.h"
#include "stockfixture.h"

namespace {

class TransferRules : public StockFixture<TMoveaRules> {
  protected:
    // A saved transfer from warehouse 1 to 2 of the given lines.
    QString savedTransfer(std::initializer_list<std::pair<const char*, double>> goods) {
        header().Append();
        header().SetFieldValue("SOURCE", 1);
        header().SetFieldValue("TARGET", 2);
        for (const auto& [no, qty] : goods) addLine(no, "QTY", qty);
        header().Post();
        return header().FieldValue("MOVENO").toString();
    }
};

TEST_F(TransferRules, FinishMovesStockFromSourceToTargetAndRestoreMovesItBack) {
    const QString before = tables({"STOCK"});
    const QString no = savedTransfer({{"G11", 5}});
    EXPECT_EQ(tables({"STOCK"}), before);  // saving moves nothing
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");

    boxes_->Clear();
    finishButton();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定完成？"});
    EXPECT_EQ(scalar("SELECT FINISH FROM MOVEA WHERE MOVENO = :N", {{"N", no}}).toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 5);
    EXPECT_DOUBLE_EQ(stockQty(2, 11), 5);
    EXPECT_FALSE(db_->InTransaction());

    // Finished: no delete, no line change.
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_THROW(lines().Edit(), EAbort);
    EXPECT_EQ(count("MOVES"), 1);

    boxes_->Clear();
    finishButton();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定還原？"});
    EXPECT_EQ(tables({"STOCK"}), before);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");

    // Cancel in the question changes nothing.
    boxes_->Answer(IDCANCEL);
    rules_->bbtnFinishClick();
    EXPECT_EQ(tables({"STOCK"}), before);
}

TEST_F(TransferRules, ASlipBeingTypedIsFinishedByItsSaveInOneWrite) {
    header().Append();
    header().SetFieldValue("TARGET", 2);
    addLine("G11", "QTY", 4);
    finishButton();
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(scalar("SELECT FINISH FROM MOVEA").toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 6);
    EXPECT_DOUBLE_EQ(stockQty(2, 11), 4);
}

// A failure at any statement of the finish or the restore (a full disk, the commit itself) leaves
// the slip and the stock as they were.
TEST_F(TransferRules, AFailureInsideAFinishOrRestoreLeavesSlipAndStockAsBefore) {
    savedTransfer({{"G11", 5}, {"G10", 2}});
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restore" : "finish");
        EXPECT_GT(failEveryWrite({"MOVEA", "MOVES", "STOCK"}, [&] { finishButton(); }), 3);
    }
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 10);
    EXPECT_DOUBLE_EQ(stockQty(2, 11), 0);
}

TEST_F(TransferRules, ALineNeedsKnownGoods) {
    header().Append();
    lines().Append();
    lines().SetFieldValue("GOODSNO", "NOPE");
    lines().SetFieldValue("QTY", 1);
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    EXPECT_TRUE(rules_->LineEditing());
    lines().SetFieldValue("GOODSNO", "G10");
    lines().Post();
    EXPECT_EQ(lines().FieldValue("GOODSID").toInt(), 10);  // the id follows the number
}

TEST_F(TransferRules, CancellingANeverSavedSlipLeavesNoLines) {
    const QString before = tables({"MOVEA", "MOVES", "STOCK"});
    header().Append();
    addLine("G11", "QTY", 1);
    addLine("G10", "QTY", 1);
    EXPECT_EQ(count("MOVES"), 0);  // typed lines live in the session
    header().Cancel();
    EXPECT_EQ(tables({"MOVEA", "MOVES", "STOCK"}), before);
}

TEST_F(TransferRules, ATypedNumberIsUniqueWhenLeftAndWhenSaved) {
    const QString taken = savedTransfer({{"G11", 1}});
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'MOVENO'");
    header().Append();
    EXPECT_EQ(rules_->DocNoKind, "4");
    header().SetFieldValue("MOVENO", taken);
    boxes_->Clear();
    EXPECT_FALSE(rules_->NumberLeft());
    EXPECT_EQ(boxes_->Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
    addLine("G11", "QTY", 2);
    expectSaveRefused("單號重覆!!此單號已經被使用了!!");
    EXPECT_EQ(count("MOVEA"), 1);
    EXPECT_EQ(count("MOVES"), 1);
    header().SetFieldValue("MOVENO", "T2");
    EXPECT_TRUE(rules_->NumberLeft());
    header().Post();
    EXPECT_EQ(count("MOVEA"), 2);
    // An empty number is refused too.
    header().Append();
    header().SetFieldValue("MOVENO", "");
    expectSaveRefused("錯誤!缺少單據編號!");
    header().Cancel();
}

// The rights of "調撥單(&A)": without "完成及還原" the finish does nothing, without "增修細項" the
// lines cannot change.
TEST_F(TransferRules, RightsTakeAwayTheFinishAndTheLines) {
    savedTransfer({{"G11", 5}});
    const QString before = tables({"MOVEA", "STOCK"});
    grantOnly("調撥單(&A)", {"新增", "刪除", "修改"});
    rules_ = std::make_unique<TMoveaRules>(ctx_);
    rules_->Open(LoginUserID, LoginCompID);
    EXPECT_FALSE(rules_->rights.finish);
    EXPECT_FALSE(rules_->rights.lines);
    EXPECT_TRUE(rules_->rights.insert);
    EXPECT_THROW(rules_->bbtnFinishClick(), EAbort);
    EXPECT_EQ(tables({"MOVEA", "STOCK"}), before);
    header().Edit();
    EXPECT_ANY_THROW(lines().Append());
    header().Cancel();
}

class GoodsInOutRules : public StockFixture<TGoodsioRules> {};

TEST_F(GoodsInOutRules, EachLineMovesItsOwnWarehouseBySignedQuantity) {
    header().Append();
    addLine("G11", "QTY", -5);
    lines().Append();
    lines().SetFieldValue("STOREID", 2);
    lines().SetFieldValue("GOODSNO", "G10");
    lines().SetFieldValue("QTY", 3);
    lines().Post();
    EXPECT_EQ(lines().FieldValue("GOODSNAME").toString(), "墊片");
    header().Post();
    finishButton();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 5);
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 3);  // a missing stock row is added
    finishButton();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 10);
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 0);
    EXPECT_EQ(scalar("SELECT FINISH FROM GOODSIO").toString(), "N");
}

TEST_F(GoodsInOutRules, ALineNeedsKnownGoods) {
    header().Append();
    lines().Append();
    lines().SetFieldValue("GOODSNO", "G1");  // a prefix is no goods
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    header().Cancel();
    EXPECT_EQ(count("GOODSIOS"), 0);
}

TEST_F(GoodsInOutRules, TheReasonIsAppendedOnceAndItsDateRefreshed) {
    header().Append();
    header().SetFieldValue("REMARK", "報廢");
    header().Post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PHRASE02 WHERE REMARK = '報廢'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT LASTDATE FROM PHRASE02 WHERE REMARK = '報廢'").toString(),
              "114/11/05");
    exec("UPDATE PHRASE02 SET LASTDATE = '113/01/01'");
    header().Edit();
    header().Post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PHRASE02").toInt(), 1);
    EXPECT_EQ(scalar("SELECT LASTDATE FROM PHRASE02").toString(), "114/11/05");
}

// A finished slip's header may be edited and saved; its stock effect stays once.
TEST_F(GoodsInOutRules, EditingAFinishedHeaderKeepsItsStockEffectOnce) {
    header().Append();
    addLine("G11", "QTY", -5);
    header().Post();
    finishButton();
    header().Edit();
    header().SetFieldValue("NAMEA", "王");
    EXPECT_THROW(lines().Edit(), EAbort);
    header().Post();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 5);
}

}  // namespace
