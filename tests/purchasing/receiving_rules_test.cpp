// The receiving's rules without a window: a new receiving, its save checks, finishing, restore,
// cancel, the guards of a settled or vouchered document, rights, the credit question, line
// numbering, unit conversion, returned quantities, the settled amount, and a failed or killed
// finish that must leave nothing behind.
#include <sys/wait.h>
#include <unistd.h>

#include "core/rounding.h"
#include "core/stockupdates.h"
#include "platform/db/engine/handle.h"
#include "receivingfixture.h"
#include "sales/outdatarules.h"

namespace {

using Receiving = ReceivingFixture;

TEST_F(Receiving, NewReceivingTakesNumberAndDefaults) {
    newReceiving();
    EXPECT_EQ(header().FieldValue("INNO").toString().size(), 9);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_EQ(header().FieldValue("SALETYPE").toString(), "N");
    EXPECT_EQ(header().FieldValue("TAX").toDouble(), 5);
    EXPECT_EQ(header().FieldValue("INDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("CUSFACID").toInt(), 100);
    EXPECT_EQ(header().FieldValue("NAME1").toString(), "王先生");
    EXPECT_FALSE(db_->InTransaction());  // typing holds no write lock
}

// Another workstation saves the drawn number while this receiving is typed: the save draws the
// number again, for the header and its lines alike; a header saved without lines too.
TEST_F(Receiving, ANumberSavedElsewhereMeanwhileIsDrawnAgain) {
    for (bool withLine : {true, false}) {
        newReceiving();
        const QString drawn = header().FieldValue("INNO").toString();
        exec(QStringLiteral("INSERT INTO INDATA (INNO, FINISH, TMONEY) VALUES ('%1', 'N', 0)")
                 .arg(drawn));
        if (withLine) addLine(11, 1, 12);
        saveFinished();
        const QString fresh = header().FieldValue("INNO").toString();
        EXPECT_NE(fresh, drawn);
        EXPECT_EQ(fresh.size(), 9);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM INDATA WHERE INNO = '%1'").arg(fresh))
                      .toInt(),
                  1);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COUNT(*) FROM INDATAS WHERE INNO = '%1'").arg(fresh))
                .toInt(),
            withLine ? 1 : 0);
    }
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(Receiving, SaveChecksRefuseAndKeepTheDocumentOpen) {
    struct Case {
        const char* vendor;
        const char* payWay;
        int payDay;
        const char* message;
    } cases[] = {
        {"C001", "C", 0, "進貨單的客戶第一個字必須為 F ,不可以是 C ,!!!!!!"},
        {"F001", "A", 0, "請輸入貨到後日數!"},
        {"F001", "M", 0, "請輸入月結日!"},
        {"F999", "C", 0, "沒有此客戶或廠商編號!!!!!!"},
        {"F001", "", 0, "收款條件尚未輸入,請輸入! "},  // the save finishes: the term comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        newReceiving(QString::fromUtf8(c.vendor));
        header().SetFieldValue("PAYWAY", QString::fromUtf8(c.payWay));
        header().SetFieldValue("PAYDAY", c.payDay);
        addLine(11, 1, 1);
        expectNewRefusedThenCancel(QString::fromUtf8(c.message));
    }
    EXPECT_EQ(count("INDATA"), 0);
    EXPECT_EQ(count("INDATAS"), 0);
    // Term "C" with no days passes.
    finishedReceiving(11, 1, 1);
    EXPECT_EQ(count("INDATA"), 1);
}

TEST_F(Receiving, FinishRaisesStockCostVendorTotalsAndWritesHistory) {
    const QString no = finishedReceiving(11, 10, 12);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(rules_->CurFinish, "Y");
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_EQ(scalar("SELECT INDATE FROM STOCK WHERE GOODSID = 11").toString(), "114/11/05");
    EXPECT_DOUBLE_EQ(goodsCost(11), 8.5);         // (10 x 5 + 10 x 12) / 20
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 126);  // rebuilt from the receivings' totals
    EXPECT_EQ(vendor("NOWMONEY").toDouble(), 126);
    EXPECT_EQ(vendor("BUYDATE").toString(), "114/11/05");
    EXPECT_EQ(scalar("SELECT MONEYA FROM INDATA WHERE INNO = :N", {{"N", no}}).toDouble(), 120);
    EXPECT_EQ(scalar("SELECT TMONEY FROM INDATA WHERE INNO = :N", {{"N", no}}).toDouble(), 126);
    EXPECT_EQ(
        scalar("SELECT INPRICE FROM HISTORY WHERE CUSFACID = 100 AND GOODSID = 11").toDouble(), 12);
    EXPECT_EQ(boxes_->Texts().last(), "是否確定完成？");
}

// The price memory holds the price of the latest line saved: an older receiving saved again
// without touching a line leaves it; a line changed in that save writes it.
TEST_F(Receiving, OnlyLinesSavedInThisEditWriteThePriceMemory) {
    const QString older = finishedReceiving(11, 10, 8);
    finishedReceiving(11, 5, 9);
    auto remembered = [this] {
        return scalar("SELECT INPRICE FROM HISTORY WHERE CUSFACID = 100 AND GOODSID = 11")
            .toDouble();
    };
    ASSERT_EQ(remembered(), 9);
    ASSERT_TRUE(header().Locate("INNO", older));
    restore();
    saveFinished();
    EXPECT_EQ(remembered(), 9);
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("PRICEU", 7);
    lines().Post();
    saveFinished();
    EXPECT_EQ(remembered(), 7);
}

// With the latest purchase price chosen (settings' InPiKind 2), a typed line is offered the price
// of the goods' latest dated purchase from any vendor: the latest date first, of two purchases on
// one date the later row; rows without a date are no purchase.
TEST_F(Receiving, ALineIsOfferedTheLatestPurchasePriceOfAnyVendor) {
    exec("UPDATE SYSTEMS SET InPiKind = '2'");
    exec(
        "INSERT INTO HISTORY (CUSFACID, GOODSID, INPRICE, INUPDDATE) VALUES (201, 11, 15, "
        "'2025-10-02 09:00:00'), (202, 11, 17, '2025-10-03 09:00:00'), (203, 11, 19, "
        "'2025-10-03 09:00:00'), (204, 11, 30, NULL), (205, 12, 40, '2025-10-09 09:00:00')");
    newReceiving();
    lines().Append();
    lines().SetFieldValue("UNITID", 3);
    rules_->FillGoodsLine(11);
    EXPECT_DOUBLE_EQ(lines().FieldValue("PRICEU").toDouble(), 19);
    lines().Cancel();
}

// Saving the header (the navigator's 確定) with a line still being entered saves that line first:
// it is finished with the rest, not dropped when the lines are read again. An untouched new line
// is dropped.
TEST_F(Receiving, HeaderSaveTakesThePendingLineAlong) {
    newReceiving();
    addLine(11, 4, 8);
    lines().Append();
    lines().SetFieldValue("UNITID", 3);
    rules_->FillGoodsLine(11);
    lines().SetFieldValue("QTYU", 6);
    lines().SetFieldValue("PRICEU", 8);
    saveFinished();
    EXPECT_EQ(count("INDATAS"), 2);
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_EQ(header().FieldValue("MONEYA").toDouble(), 80);

    newReceiving();
    addLine(11, 1, 8);
    lines().Append();
    saveFinished();
    EXPECT_EQ(count("INDATAS"), 3);
    EXPECT_EQ(stockQty(11), 21);
}

TEST_F(Receiving, WeightedAverageCostOfTenAtFiveAndTenAtEight) {
    finishedReceiving(11, 10, 8);
    EXPECT_DOUBLE_EQ(goodsCost(11), 6.5);
}

// A shop rings goods up before their delivery note is booked: 15 sold of the 10 in stock leave
// -5, and the receipt of 15 at 15 that brings the stock back to 10 weighs against no stock, so
// its price is the cost (weighing against -5 made it 20). A restore and a second finish end there.
TEST_F(Receiving, AReceiptAfterSalesBelowZeroCostsItsPrice) {
    struct Case {
        const char* costType;
        double cost;
    };
    const Case cases[] = {{"加權平均成本", 15}, {"最新成本", 15}, {"固定成本", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.costType);
        exec(QStringLiteral("UPDATE SYSTEMS SET COSTTYPE = '%1'")
                 .arg(QString::fromUtf8(c.costType)));
        exec("UPDATE STOCK SET STOCKQTY = 10 WHERE GOODSID = 11");
        exec("UPDATE GOODS SET GOODSCOST = 5 WHERE GOODSID = 11");
        AddStockQty(ctx_, 1, 11, -15);  // what finishing the sales slip posts
        ASSERT_EQ(stockQty(11), -5);

        finishedReceiving(11, 15, 15);
        EXPECT_EQ(stockQty(11), 10);
        EXPECT_DOUBLE_EQ(goodsCost(11), c.cost);
        restore();
        saveFinished();
        EXPECT_DOUBLE_EQ(goodsCost(11), c.cost);
    }
}

TEST_F(Receiving, DecliningTheFinishKeepsTheDocumentInEditing) {
    newReceiving();
    addLine(11, 10, 8);
    boxes_->Answer(IDNO);
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(header().State(), dsInsert);
    EXPECT_EQ(rules_->PostIdle, "Y");
    EXPECT_EQ(stockQty(11), 10);
}

// A restore writes nothing until the save: the receiving stays finished for everyone meanwhile,
// and a cancel leaves it so.
TEST_F(Receiving, RestoreTakesBackAndCancelBringsEverythingBack) {
    finishedReceiving(11, 10, 8);
    restore();
    EXPECT_EQ(header().State(), dsEdit);
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_DOUBLE_EQ(goodsCost(11), 6.5);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 84);

    header().Cancel();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_DOUBLE_EQ(goodsCost(11), 6.5);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 84);
    EXPECT_EQ(vendor("NOWMONEY").toDouble(), 84);
}

TEST_F(Receiving, RestoreAndFinishAgainLeaveCostAndStockWhereTheyWere) {
    finishedReceiving(11, 10, 8);
    restore();
    saveFinished();
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_DOUBLE_EQ(goodsCost(11), 6.5);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 84);
    EXPECT_EQ(rules_->CurFinish, "Y");
}

TEST_F(Receiving, CancelledNewReceivingLeavesNoTrace) {
    const QString before = snapshot();
    newReceiving();
    addLine(11, 10, 8);
    addLine(10, 1, 100);
    EXPECT_EQ(count(rules_->LinesTable()), 2);
    EXPECT_EQ(count("INDATAS"), 0);
    header().Cancel();
    EXPECT_EQ(count("INDATA"), 0);
    EXPECT_EQ(count("INDATAS"), 0);
    EXPECT_EQ(count("HISTORY"), 0);
    EXPECT_EQ(stockQty(11), 10);
    EXPECT_EQ(snapshot(), before);
}

// A restored receiving saved again reverts the stock, cost and vendor's amount of both lines and
// applies them again; whether it is cancelled or saved (finished) again, every table comes back
// to the finished state exactly. The
// boxed goods (2 boxes of 10 packs of 12 at 120) also show the cost kept per middle unit: a pack
// of 12 pieces at 1 costs 12.
TEST_F(Receiving, RestoreThenCancelOrFinishAgainLeavesEverythingAsItWas) {
    for (const bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancel" : "finish again");
        newReceiving();
        addLine(11, 10, 8);
        addLine(10, 2, 120, 1);
        saveFinished();
        EXPECT_EQ(stockQty(10), 240);
        EXPECT_DOUBLE_EQ(goodsCost(10), 12);
        const double moneyA = header().FieldValue("MONEYA").toDouble();
        const double amount = vendor("AMOUNT").toDouble();
        const QString finished = snapshot();

        restore();
        EXPECT_EQ(snapshot(), finished);
        (void)moneyA;
        (void)amount;
        EXPECT_EQ(rules_->SavedTotal, header().FieldValue("TOTALM").toDouble());
        if (cancel)
            header().Cancel();
        else
            saveFinished();
        EXPECT_FALSE(db_->InTransaction());
        EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
        EXPECT_EQ(snapshot(), finished);

        exec("DELETE FROM INDATAS");
        exec("DELETE FROM INDATA");
        exec("UPDATE STOCK SET STOCKQTY = 10, INDATE = NULL WHERE GOODSID = 11");
        exec("DELETE FROM STOCK WHERE GOODSID = 10");
        exec("UPDATE GOODS SET GOODSCOST = 5 WHERE GOODSID = 11");
        exec("UPDATE GOODS SET GOODSCOST = 24 WHERE GOODSID = 10");
        header().Refresh();
    }
}

TEST_F(Receiving, OneTransactionAtATimeAndNoCloseWhileEditing) {
    newReceiving();
    TIndataRules other(ctx_);
    other.Open(LoginUserID, LoginCompID);
    TOutdataRules salesSlip(ctx_);
    salesSlip.Open(LoginUserID, LoginCompID);
    for (TDocRules* form : {static_cast<TDocRules*>(&other), static_cast<TDocRules*>(&salesSlip)}) {
        boxes_->Clear();
        EXPECT_THROW(form->Table1.Append(), EAbort);
        EXPECT_EQ(form->Table1.State(), dsBrowse);
        EXPECT_EQ(boxes_->Texts(),
                  QStringList{"其它相關表單的交易尚在進行中...\r\n請先完成其它表單交易動作"});
    }
    {
        // A browsing form closed meanwhile leaves the other form's session alone.
        TIndataRules closed(ctx_);
        closed.Open(LoginUserID, LoginCompID);
    }
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_THROW(other.Table1.Append(), EAbort);
    EXPECT_FALSE(rules_->CanClose());
    EXPECT_EQ(boxes_->Texts().last(), "單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開");
    header().Cancel();
    EXPECT_TRUE(rules_->CanClose());
    EXPECT_NO_THROW(other.Table1.Append());
    other.Table1.Cancel();
}

TEST_F(Receiving, FinishedDocumentIsEditedOnlyThroughRestore) {
    finishedReceiving(11, 1, 1);
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "進貨單已完成結算，必須先行\r\n還原後方可修改資料！");
    EXPECT_FALSE(db_->InTransaction());
}

TEST_F(Receiving, GuardsOfAVoucheredOrSettledDocument) {
    struct Case {
        const char* voucher;
        double okMoney;
        const char* change;  // "total", "partner" or "number"
        const char* message;
    } cases[] = {
        {"V1", 0, "total", "會計己經產生傳票編號,不得再修改金額!!!!"},
        {"V1", 0, "partner", "會計己經產生傳票編號,不得再改客戶編號!!!!"},
        {"V1", 0, "number", "會計己經產生傳票編號,不得再改進貨單號!!!!"},
        {"", 5, "partner", "己經沖過帳,不得再改客戶編號!!!!"},
        {"", 5, "number", "己經沖過帳,不得再改進貨單號!!!!"},
        {"", 500, "total", "己經沖帳完成,不得再修改金額!!"},
    };
    exec(
        "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MAXMONEY) VALUES (102, 'F002', 'B', "
        "100000)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const QString no = finishedReceiving(11, 10, 8);
        exec("UPDATE INDATA SET VOUCHERNO = :V, OKMONEY = :O WHERE INNO = :N",
             {{"V", QString::fromUtf8(c.voucher)}, {"O", c.okMoney}, {"N", no}});
        header().Refresh();
        restore();
        changeRestored(QString::fromUtf8(c.change), "INNO", no, "F002", 8);
        expectSaveRefusedLast(QString::fromUtf8(c.message));
        EXPECT_EQ(header().State(), dsEdit);
        header().Cancel();
        EXPECT_EQ(stockQty(11), 20);
        exec("UPDATE INDATA SET VOUCHERNO = NULL, OKMONEY = 0");
        exec("DELETE FROM INDATAS");
        exec("DELETE FROM INDATA");
        exec("UPDATE STOCK SET STOCKQTY = 10");
        header().Refresh();
    }
}

TEST_F(Receiving, RightsFromThePermissionRows) {
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'VIEWER', "
        "'進貨單(&N)', '查看')");
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'BOSS', "
        "'進貨單(&N)', ' ')");
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'CLERK', "
        "'進貨單(&N)', '新增')");
    const TDocRights viewer = ReadDocRights(*db_, "VIEWER", "001", "進貨單(&N)");
    EXPECT_FALSE(viewer.insert || viewer.edit || viewer.remove || viewer.finish || viewer.lines);
    const TDocRights boss = ReadDocRights(*db_, "BOSS", "001", "進貨單(&N)");
    EXPECT_TRUE(boss.insert && boss.edit && boss.remove && boss.finish && boss.lines);
    const TDocRights clerk = ReadDocRights(*db_, "CLERK", "001", "進貨單(&N)");
    EXPECT_TRUE(clerk.insert);
    EXPECT_FALSE(clerk.edit || clerk.lines);
    // A viewer's lines table is read-only: a new line is refused by the table itself.
    TIndataRules viewerForm(ctx_);
    viewerForm.Open("VIEWER", "001");
    EXPECT_FALSE(viewerForm.Table2.CanModify());
}

TEST_F(Receiving, CreditQuestionCancelKeepsEditing) {
    exec("UPDATE CUSFAC SET NOWMONEY = 900, MAXMONEY = 1000 WHERE CUSFACID = 100");
    newReceiving();
    addLine(11, 10, 15);  // 150 + 5% tax = 158
    boxes_->Clear();
    boxes_->Answer(IDCANCEL);
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"此廠商的使用額度己超過安全額度,是否繼續？"});
    EXPECT_EQ(header().State(), dsInsert);
    boxes_->Answer(IDOK);
    saveFinished();
    EXPECT_EQ(header().FieldValue("FINISH").toString(), "Y");
}

TEST_F(Receiving, LineNumbersUnitConversionAndTotals) {
    newReceiving();
    for (int i = 0; i < 11; ++i) addLine(11, 1, 1);
    auto q = OpenBound(*db_, "SELECT SUBNO FROM " + rules_->LinesTable() + " ORDER BY SQNO");
    QString subNos;
    for (q->First(); !q->Eof(); q->Next()) subNos += q->Fields()[0]->AsString();
    EXPECT_EQ(subNos, "0123456789:");

    addLine(10, 2, 120, 1);  // 2 boxes of 10 packs of 12 at 120 a box
    EXPECT_EQ(lines().FieldValue("QTY").toDouble(), 240);
    EXPECT_EQ(lines().FieldValue("PRICE").toDouble(), 1);
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "箱");
    lines().Edit();
    lines().SetFieldValue("DISCOUNT", 95.4);
    lines().Post();
    EXPECT_DOUBLE_EQ(lines().FieldValue("TPRICE").toDouble(), 228);  // shown with 95
    EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(), RoundDec(4, 11 + 240 * 0.954));
    header().SetFieldValue("DISCOUNT", 10);
    EXPECT_DOUBLE_EQ(header().FieldValue("TOTALM").toDouble(),
                     RoundDec(0, 1.05 * RoundDec(4, 11 + 240 * 0.954) - 10));
}

TEST_F(Receiving, ReturnedQuantitiesFillTheLinesInOrderAndLockThem) {
    const struct {
        double returned;
        int first, second;
    } cases[] = {{7, 5, 2}, {3, 3, 0}, {20, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returned);
        newReceiving();
        addLine(11, 5, 1);
        addLine(11, 4, 1);
        const QString no = header().FieldValue("INNO").toString();
        exec("DELETE FROM INDATAB");
        exec("DELETE FROM INDATABS");
        exec("INSERT INTO INDATAB (INBNO, INNO) VALUES ('R1', :N)", {{"N", no}});
        exec("INSERT INTO INDATABS (INBNO, GOODSID, QTY) VALUES ('R1', 11, :Q)",
             {{"Q", c.returned}});
        saveFinished();
        auto q =
            OpenBound(*db_, "SELECT QTYT3 FROM INDATAS WHERE INNO = :N ORDER BY SQNO", {{"N", no}});
        q->First();
        EXPECT_EQ(q->Fields()[0]->AsInteger(), c.first);
        q->Next();
        EXPECT_EQ(q->Fields()[0]->AsInteger(), c.second);
    }
    // A returned line can be neither changed nor deleted once the document is restored.
    restore();
    lines().First();
    boxes_->Clear();
    EXPECT_THROW(lines().Edit(), EAbort);
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList({"錯誤!此筆資料已退貨過，不允許修改！！!",
                                            "錯誤!此筆資料已退貨過，不允許修改！！!"}));
    header().Cancel();
}

// Deleting a document with a returned line is refused before anything is deleted; the document
// stays finished with its stock.
TEST_F(Receiving, DeleteIsRefusedForAReturnedLine) {
    newReceiving();
    addLine(10, 12, 1);
    addLine(11, 5, 1);
    const QString no = header().FieldValue("INNO").toString();
    exec("INSERT INTO INDATAB (INBNO, INNO) VALUES ('R1', :N)", {{"N", no}});
    exec("INSERT INTO INDATABS (INBNO, GOODSID, QTY) VALUES ('R1', 11, 2)");
    saveFinished();
    const QString finished = snapshot();
    restore();
    boxes_->Clear();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "錯誤!此筆資料已退貨過，不允許修改！！!");
    EXPECT_EQ(count("INDATAS"), 2);
    EXPECT_EQ(snapshot(), finished);
    EXPECT_EQ(header().State(), dsEdit);
    header().Cancel();
    EXPECT_EQ(snapshot(), finished);
}

TEST_F(Receiving, DeclinedSaveKeepsReturnedLinesLocked) {
    newReceiving();
    addLine(11, 5, 1);
    const QString no = header().FieldValue("INNO").toString();
    exec("INSERT INTO INDATAB (INBNO, INNO) VALUES ('R1', :N)", {{"N", no}});
    exec("INSERT INTO INDATABS (INBNO, GOODSID, QTY) VALUES ('R1', 11, 2)");
    saveFinished();
    restore();
    boxes_->Answer(IDNO);  // declines the finish
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(rules_->PostIdle, "Y");
    lines().First();
    EXPECT_THROW(lines().Edit(), EAbort);
    header().Cancel();
}

TEST_F(Receiving, RecountOkMoneySumsTheSettlementLines) {
    const QString no = finishedReceiving(11, 1, 100);
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P1', :N, 30)", {{"N", no}});
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P2', :N, 45.5)", {{"N", no}});
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P3', 'OTHER', 99)");
    boxes_->Answer(IDYES);
    rules_->RecountOkMoney("PMONEYI", "INNO");
    EXPECT_EQ(scalar("SELECT OKMONEY FROM INDATA WHERE INNO = :N", {{"N", no}}).toDouble(), 75.5);

    // A failing update reports itself and leaves the settled amount as it was.
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P4', :N, 10)", {{"N", no}});
    refuseWrites("BEFORE UPDATE ON INDATA", "header refused");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    rules_->RecountOkMoney("PMONEYI", "INNO");
    ASSERT_EQ(boxes_->Texts().size(), 2);
    EXPECT_TRUE(boxes_->Texts()[1].startsWith("計算已沖金額發生錯誤!"));
    EXPECT_TRUE(boxes_->Texts()[1].contains("header refused"));
    EXPECT_EQ(scalar("SELECT OKMONEY FROM INDATA WHERE INNO = :N", {{"N", no}}).toDouble(), 75.5);
    EXPECT_FALSE(db_->InTransaction());
}

// "紀錄交易狀況" writes the header's own vendor, whichever vendor was looked at last.
TEST_F(Receiving, TradingTermsGoToTheHeadersVendor) {
    exec(
        "INSERT INTO CUSFAC (CUSFACID, CUSFACNO, CORP, MAXMONEY) VALUES (102, 'F002', 'B', "
        "100000)");
    boxes_->Clear();
    EXPECT_THROW(rules_->RecordTradingTerms(), EAbort);  // browsing
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先進入編輯模式方可修改!"});
    newReceiving();
    rules_->PartnerChosen(102, "F002", "李小姐", "A", 30);
    rules_->RecordTradingTerms();
    EXPECT_EQ(boxes_->Texts().last(), "資料更新完成!");
    EXPECT_EQ(scalar("SELECT NAME1 FROM CUSFAC WHERE CUSFACID = 102").toString(), "李小姐");
    EXPECT_EQ(scalar("SELECT GETWAY FROM CUSFAC WHERE CUSFACID = 102").toString(), "A");
    EXPECT_EQ(scalar("SELECT GETDAY FROM CUSFAC WHERE CUSFACID = 102").toInt(), 30);
    EXPECT_EQ(vendor("NAME1").toString(), "王先生");
    EXPECT_EQ(vendor("GETWAY").toString(), "C");
    header().Cancel();
}

// The vendor's own code finds ordinary goods only, and no stopped goods when they are refused.
TEST_F(Receiving, VendorCodeFindsOrdinaryGoods) {
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, CFGOODSNO) VALUES (100, 11, 'V-11')");
    exec("INSERT INTO HISTORY (CUSFACID, GOODSID, CFGOODSNO) VALUES (100, 10, 'V-10')");
    exec("UPDATE GOODS SET GOODSTYPE = 'G' WHERE GOODSID = 10");
    newReceiving();
    const struct {
        const char* code;
        const char* stopp;
        int goodsId;
    } cases[] = {
        {"V-11", "Y", 11}, {"V-10", "Y", -1}, {"NONE", "Y", -1}, {"", "Y", -1}, {"V-11", "N", -1}};
    exec("UPDATE GOODS SET STOPMARK = 'True' WHERE GOODSID = 11");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        exec("UPDATE SYSTEMS SET STOPP = :S", {{"S", QString::fromUtf8(c.stopp)}});
        EXPECT_EQ(rules_->FindGoodsByVendorCode(QString::fromUtf8(c.code)), c.goodsId);
    }
    header().Cancel();
}

TEST_F(Receiving, DeleteTakesTheLinesAndRecomputesTheVendor) {
    finishedReceiving(11, 10, 8);
    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(count("INDATA"), 0);
    EXPECT_EQ(count("INDATAS"), 0);
    EXPECT_EQ(stockQty(11), 10);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 0);
}

// A save that fails part-way is rolled back whole; the receiving stays as typed, open for another
// save or a cancel. The finishing can fail (the stock row refuses the update), or the
// engine can reject the header's own write after the finishing ran.
TEST_F(Receiving, FailedFinishLeavesNoTrace) {
    const struct {
        const char* what;
        const char* trigger;
    } cases[] = {
        {"stock refused", "BEFORE UPDATE ON STOCK"},
        {"header refused", "BEFORE INSERT ON INDATA"},
    };
    const QString before = snapshot();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        refuseWrites(QString::fromUtf8(c.trigger), QString::fromUtf8(c.what));
        newReceiving();
        addLine(11, 10, 8);
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_THROW(header().Post(), EDatabaseError);
        EXPECT_TRUE(boxes_->Texts().contains("資料寫入失敗，系統將自動還原！"));
        EXPECT_EQ(header().State(), dsInsert);
        EXPECT_EQ(header().FieldValue("FINISH").toString(), "N");
        EXPECT_EQ(rules_->PostIdle, "Y");
        EXPECT_FALSE(db_->InTransaction());
        EXPECT_EQ(snapshot(), before);
        header().Cancel();
        EXPECT_EQ(snapshot(), before);
        allowWrites();
    }
    // The form works on: the next receiving is saved.
    finishedReceiving(11, 10, 8);
    EXPECT_EQ(stockQty(11), 20);
}

// The program is killed in the middle of finishing (at the first write after the stock was
// raised): the database holds nothing of the receiving afterwards.
TEST_F(Receiving, KilledFinishLeavesNoTrace) {
    rules_.reset();
    db_.reset();
    TDatabase::ReleaseAll();
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        TDatabase db(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
        db.Open();
        CoreContext ctx = ctx_;
        ctx.database = &db;
        bool stockRaised = false;
        zelvar::db::SetWriteFaultForTesting([&stockRaised](const QString& sql) {
            if (stockRaised) _exit(9);
            stockRaised = sql.contains(QStringLiteral("UPDATE STOCK"));
            return false;
        });
        TIndataRules rules(ctx);
        rules.Open(LoginUserID, LoginCompID);
        rules.Table1.Append();
        rules.Table1.SetFieldValue("CUSFACNO", "F001");
        rules.PartnerEntered("F001");
        rules.Table2.Append();
        rules.Table2.SetFieldValue("UNITID", 3);
        rules.FillGoodsLine(11);
        rules.Table2.SetFieldValue("QTYU", 10);
        rules.Table2.Post();
        boxes_->Answer(IDYES);
        rules.Table1.Post();
        _exit(0);  // not reached: the write after the stock's kills the program first
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 9);
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    EXPECT_EQ(count("INDATA"), 0);
    EXPECT_EQ(count("INDATAS"), 0);
    EXPECT_EQ(count("HISTORY"), 0);
    EXPECT_EQ(stockQty(11), 10);
    EXPECT_EQ(vendor("AMOUNT").toDouble(), 0);
}

}  // namespace

namespace {

// A receiving of a purchase order: typed lines are refused, copied lines (the copy-in flag) are
// saved, and the order's backlog becomes ordered minus received; cancelling a restore of it
// rebuilds the backlog from the data as rolled back.
TEST_F(Receiving, OrderReceivingKeepsTheOrderBacklog) {
    exec(
        "INSERT INTO BUYS (BUYNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT) VALUES "
        "('B1', 1, 11, '0', 10, 10)");
    newReceiving();
    header().SetFieldValue("SALETYPE", "O");
    header().SetFieldValue("BUYNO", "B1");
    boxes_->Clear();
    EXPECT_THROW(addLine(11, 4, 8), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "採購單必需用(代入採購單)不得自行輸入,請另外新增一新單號!!");
    lines().Cancel();
    rules_->CopyingIn = true;
    lines().Append();
    lines().SetFieldValue("UNITID", 3);
    lines().SetFieldValue("SUBNO", "0");
    rules_->FillGoodsLine(11);
    lines().SetFieldValue("QTYU", 4);
    lines().Post();
    rules_->CopyingIn = false;
    EXPECT_EQ(lines().FieldValue("InputNo").toString(), "B1");
    EXPECT_EQ(lines().FieldValue("InputType").toString(), "O");
    saveFinished();
    EXPECT_EQ(scalar("SELECT QTYWAIT FROM BUYS WHERE BUYNO = 'B1'").toDouble(), 6);
    restore();
    header().Cancel();
    EXPECT_EQ(scalar("SELECT QTYWAIT FROM BUYS WHERE BUYNO = 'B1'").toDouble(), 6);
    restore();
    boxes_->Answer(IDYES);
    header().Delete();
    EXPECT_EQ(scalar("SELECT QTYWAIT FROM BUYS WHERE BUYNO = 'B1'").toDouble(), 10);
}

}  // namespace
