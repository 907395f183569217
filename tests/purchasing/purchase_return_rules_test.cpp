// The purchase return's rules without a window: the copy-in from a receiving, the limit of what
// may be returned, the receiving's returned quantities, finishing, restore and cancel, and the
// delete that asks for every line.
#include "returnfixture.h"

namespace {

using PurchaseReturn = PurchaseReturnFixture;

const QString kReceiving = QStringLiteral("114110001");

TEST_F(PurchaseReturn, CopyInOffersWhatIsLeftAtTheReceivingsPrice) {
    // 4 of the 10 screws and every washer are back already.
    seedReceiving(kReceiving, {{11, 10, 12, 4}, {10, 5, 3, 5}});
    seedReturn(QStringLiteral("RB0000001"), kReceiving, 11, 4);
    seedReturn(QStringLiteral("RB0000002"), kReceiving, 10, 5);
    copiedReturn(kReceiving);
    ASSERT_TRUE(rules_->HeaderEditing());
    EXPECT_EQ(header().FieldValue("INNO").toString(), kReceiving);
    EXPECT_EQ(header().FieldValue("CUSFACNO").toString(), "F001");
    EXPECT_EQ(header().FieldValue("TRADDRESS").toString(), "台北倉");
    EXPECT_EQ(header().FieldValue("GETWAY").toString(), "C");
    EXPECT_EQ(count(rules_->LinesTable()), 1);
    lines().First();
    EXPECT_EQ(lines().FieldValue("GOODSNO").toString(), "G11");
    EXPECT_EQ(lines().FieldValue("QTYU").toDouble(), 6);
    EXPECT_EQ(lines().FieldValue("UNITID").toInt(), 3);
    EXPECT_EQ(lines().FieldValue("PRICEU").toDouble(), 12);
    EXPECT_EQ(lines().FieldValue("GOODSCOST").toDouble(), 5);
    EXPECT_EQ(lines().FieldValue("SUBNO").toString(), "0");
    EXPECT_EQ(lines().FieldValue("InputNo").toString(), kReceiving);
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 72);

    saveFinished();
    EXPECT_EQ(stockQty(11), 44);
    EXPECT_EQ(returnedQty(kReceiving), (QList<int>{10, 5}));

    // Copied again while edited, the return is offered its own 6 once more, not 0.
    restore();
    boxes_->Clear();
    rules_->CopyIn(kReceiving);
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_EQ(count(rules_->LinesTable()), 1);
    lines().First();
    EXPECT_EQ(lines().FieldValue("QTYU").toDouble(), 6);
    saveFinished();
    EXPECT_EQ(stockQty(11), 44);

    // Nothing is left to return: the new return is dropped.
    const int returns = count("INDATAB");
    boxes_->Clear();
    header().Append();
    EXPECT_THROW(rules_->CopyIn(kReceiving), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"進貨單 " + kReceiving + " 已無產品可供退貨!"});
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(count("INDATAB"), returns);
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(PurchaseReturn, AReceivingThatDoesNotExistIsRefused) {
    header().Append();
    EXPECT_THROW(rules_->CopyIn(QStringLiteral("999999999")), EAbort);
    // A number typed by hand is refused at the save; the return stays as typed.
    header().SetFieldValue("CUSFACNO", "F001");
    rules_->PartnerEntered(QStringLiteral("F001"));
    header().SetFieldValue("INNO", "999999999");
    EXPECT_THROW(saveFinished(), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList({"找不到你所輸入的進貨單號", "找不到你所輸入的進貨單號"}));
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_EQ(count("INDATAB"), 0);
}

// More than the receiving brought in cancels the whole return; a typed line on a return of a
// receiving is refused; a free return takes typed lines without a limit.
TEST_F(PurchaseReturn, LinesOfAReceivingStayWithinIt) {
    seedReceiving(kReceiving, {{11, 10, 12, 4}});
    seedReturn(QStringLiteral("RB0000001"), kReceiving, 11, 4);
    const QString before = snapshot();
    // The raised line saved by itself, or along with the header's save.
    for (const bool byHeaderSave : {false, true}) {
        SCOPED_TRACE(byHeaderSave);
        copiedReturn(kReceiving);
        lines().First();
        lines().Edit();
        lines().SetFieldValue("QTYU", 7);
        boxes_->Clear();
        if (byHeaderSave)
            EXPECT_THROW(header().Post(), EAbort);
        else
            EXPECT_THROW(lines().Post(), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{"進退貨數量大於進貨數量,不合理!!"});
        EXPECT_FALSE(rules_->HeaderEditing());
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(db_->InTransaction());
    }

    copiedReturn(kReceiving);
    boxes_->Clear();
    EXPECT_THROW(addLine(10, 1, 1), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"此張單據為由進貨單代入,不得自行輸入,請另外新增一新單號!!"});
    lines().Cancel();
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_EQ(count(rules_->LinesTable()), 1);
    header().Cancel();

    newDocument(QStringLiteral("F001"));
    addLine(11, 30, 12);
    saveFinished();
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_EQ(returnedQty(kReceiving), QList<int>{4});
}

// Returns another workstation saved while this one was typed count at the save: the return is
// refused and stays as typed.
TEST_F(PurchaseReturn, AReturnSavedElsewhereMeanwhileCountsAtTheSave) {
    seedReceiving(kReceiving, {{11, 10, 12, 0}});
    copiedReturn(kReceiving);
    seedReturn(QStringLiteral("RB0000009"), kReceiving, 11, 1);
    boxes_->Clear();
    EXPECT_THROW(saveFinished(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"進退貨數量大於進貨數量,不合理!!"});
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_EQ(count("INDATAB"), 1);
    EXPECT_FALSE(db_->InTransaction());
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 9);
    lines().Post();
    saveFinished();
    EXPECT_EQ(returnedQty(kReceiving), QList<int>{10});
}

// A return of a receiving deleted since stays and can still be deleted.
TEST_F(PurchaseReturn, AReturnOfADeletedReceivingStays) {
    seedReturn(QStringLiteral("RB0000001"), kReceiving, 11, 4);
    rules_->Table1.Refresh();
    ASSERT_TRUE(header().Locate("INBNO", QStringLiteral("RB0000001")));
    for (int i = 0; i < 2; ++i) boxes_->Answer(IDYES);
    header().Delete();
    EXPECT_EQ(count("INDATAB"), 0);
    EXPECT_EQ(stockQty(11), 54);  // its finished line is back in stock
}

// Only goods stocked in the line's warehouse go on a line, by number or by the vendor's code.
TEST_F(PurchaseReturn, GoodsAreFoundOnlyInTheLinesWarehouse) {
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, CFGOODSNO) VALUES (100, 11, 'V-11')");
    newDocument(QStringLiteral("F001"));
    EXPECT_EQ(rules_->FindGoodsNo(QStringLiteral("G11"), 1), 11);
    EXPECT_EQ(rules_->FindGoodsNo(QStringLiteral("G11"), 2), -1);
    EXPECT_EQ(rules_->FindGoodsByVendorCode(QStringLiteral("V-11"), 1), 11);
    EXPECT_EQ(rules_->FindGoodsByVendorCode(QStringLiteral("V-11"), 2), -1);
    header().Cancel();
}

TEST_F(PurchaseReturn, AReturnFillsTheReceivingsLinesOfAGoodsInOrderAndLocksThem) {
    seedReceiving(kReceiving, {{11, 5, 12, 0}, {11, 4, 12, 0}});
    copiedReturn(kReceiving);
    EXPECT_EQ(count(rules_->LinesTable()), 2);
    lines().Last();
    lines().Edit();
    lines().SetFieldValue("QTYU", 2);
    lines().Post();
    saveFinished();
    EXPECT_EQ(returnedQty(kReceiving), (QList<int>{5, 2}));

    TIndataRules receiving(ctx_);
    receiving.Open(LoginUserID, LoginCompID);
    ASSERT_TRUE(receiving.Table1.Locate("INNO", kReceiving));
    boxes_->Answer(IDYES);  // 確定還原？
    receiving.bbtnFinishClick();
    boxes_->Clear();
    receiving.Table2.First();
    EXPECT_THROW(receiving.Table2.Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!此筆資料已退貨過，不允許修改！！!"});
    receiving.Table1.Cancel();

    // A goods deleted from the return is given back to the receiving at the save.
    restore();
    lines().First();
    lines().Delete();
    lines().First();
    lines().Delete();
    saveFinished();
    EXPECT_EQ(returnedQty(kReceiving), (QList<int>{0, 0}));
}

TEST_F(PurchaseReturn, FinishLowersStockAndRestoreAndCancelBringEverythingBack) {
    seedReceiving(kReceiving, {{11, 10, 12, 0}, {10, 6, 3, 0}});
    const double balance = vendorBalance();
    copiedReturn(kReceiving);
    saveFinished();
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(stockQty(11), 40);
    EXPECT_EQ(stockQty(10), 44);
    // 10 at 12 and 6 at 3 with 5% tax: what the vendor is owed falls by it.
    EXPECT_EQ(header().FieldValue("TMONEY").toDouble(), 145);
    EXPECT_EQ(vendorBalance(), balance - 145);

    boxes_->Clear();
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"進退單已完成結算，必須先行\r\n還原後方可修改資料！"});

    const QString finished = snapshot();
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 3);
    lines().Post();
    header().Cancel();
    EXPECT_EQ(snapshot(), finished);

    // Restored and saved with a smaller line: the stock follows the new quantity.
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 3);
    lines().Post();
    saveFinished();
    EXPECT_EQ(stockQty(11), 47);
    EXPECT_EQ(returnedQty(kReceiving), (QList<int>{3, 6}));
}

TEST_F(PurchaseReturn, DeleteAsksForTheHeaderAndEveryLine) {
    newDocument(QStringLiteral("F001"));
    addLine(11, 1, 12);
    addLine(11, 2, 12);
    addLine(10, 3, 3);
    saveFinished();
    const QString saved = snapshot();
    boxes_->Clear();
    for (int answer : {IDYES, IDYES, IDNO}) boxes_->Answer(answer);
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList(3, QStringLiteral("確定刪除資料？")));
    EXPECT_EQ(snapshot(), saved);
    EXPECT_FALSE(db_->InTransaction());

    boxes_->Clear();
    for (int i = 0; i < 4; ++i) boxes_->Answer(IDYES);
    header().Delete();
    EXPECT_EQ(boxes_->Texts(), QStringList(4, QStringLiteral("確定刪除資料？")));
    EXPECT_EQ(count("INDATAB"), 0);
    EXPECT_EQ(count("INDATABS"), 0);
    EXPECT_EQ(stockQty(11), 50);
    EXPECT_EQ(stockQty(10), 50);
}

}  // namespace

// The return's own texts: its finish question, and a failed write's message with its second
// line; the failed save leaves the return as typed and nothing stored.
TEST_F(PurchaseReturn, FinishQuestionAndFailedWriteUseTheReturnsTexts) {
    seedReceiving(kReceiving, {{11, 10, 12, 0}});
    const QString before = snapshot();
    refuseWrites("BEFORE UPDATE ON STOCK", "refused");
    copiedReturn(kReceiving);
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Post(), EDatabaseError);
    ASSERT_GE(boxes_->Texts().size(), 2);
    EXPECT_EQ(boxes_->Texts().first(), "確定完成？");
    EXPECT_EQ(boxes_->Texts().last(), "資料寫入失敗，系統將自動還原！\r\n請先完成其它表單交易動作");
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_EQ(snapshot(), before);
    allowWrites();
    boxes_->Clear();
    saveFinished();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定完成？"});
    EXPECT_EQ(stockQty(11), 40);
}
