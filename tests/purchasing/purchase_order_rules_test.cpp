// The purchase order's rules without a window: defaults, units, warnings, save checks, typed
// numbers, the read-only saved order, the open quantity drawn down by a receiving and the locks
// that follow, and the copy-in of an inquiry.
#include "orderfixture.h"

namespace {

using PurchaseOrder = OrderFixture;

TEST_F(PurchaseOrder, ANewOrderAndANewLineTakeTheirDefaults) {
    newOrder();
    EXPECT_EQ(header().FieldValue("BUYNO").toString().size(), 9);
    EXPECT_EQ(header().FieldValue("BUYDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("GETDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("TAX").toDouble(), 0);
    EXPECT_EQ(header().FieldValue("DISCOUNT").toDouble(), 0);
    EXPECT_EQ(header().FieldValue("PAYWAY").toString(), "M");  // the vendor's term
    EXPECT_EQ(header().FieldValue("NAME1").toString(), "王先生");
    // The terms written back to the vendor, without a word.
    header().SetFieldValue("NAME1", "李小姐");
    header().SetFieldValue("PAYDAY", 20);
    boxes_->Clear();
    rules_->RecordTradingTerms();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_EQ(
        scalar("SELECT NAME1 || GETWAY || CAST(GETDAY AS INTEGER) FROM CUSFAC WHERE CUSFACID = 100")
            .toString(),
        "李小姐M20");
    lines().Append();
    EXPECT_EQ(lines().FieldValue("STOREID").toInt(), 1);
    EXPECT_EQ(lines().FieldValue("DISCOUNT").toDouble(), 100);
    EXPECT_EQ(lines().FieldValue("UNITID").toInt(), 1);
    lines().SetFieldValue("QTYU", 7);
    rules_->FillGoodsLine(10);
    EXPECT_EQ(lines().FieldValue("QTYU").toDouble(), 1);
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "箱");
    EXPECT_FALSE(db_->InTransaction());
}

// Quantities and prices in the small unit; goods without unit factors convert as if they were 1.
TEST_F(PurchaseOrder, LinesStoreTheSmallUnitAndWarnOfZeroes) {
    struct Case {
        int goods, unit;
        double qtyU, priceU, qty, price;
        const char* warning;
    } cases[] = {
        {10, 2, 10, 240, 120, 20, nullptr},
        {10, 1, 1, 1200, 120, 10, nullptr},
        {12, 1, 3, 24, 3, 24, nullptr},
        {12, 2, 3, 24, 3, 24, nullptr},
        {11, 3, 5, 0, 5, 0, "警告!單價為0"},
        {11, 3, 0, 4, 0, 4, "警告!數量為0"},
        {11, 3, 0, 0, 0, 0, "警告!數量及單價為0"},
        {10, 2, 1, 1.1234567, 12, 1.1234567 / 12, nullptr},  // kept unrounded
    };
    newOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods * 10 + c.unit);
        boxes_->Clear();
        addLine(c.goods, c.qtyU, c.priceU, c.unit);
        EXPECT_DOUBLE_EQ(lines().FieldValue("QTY").toDouble(), c.qty);
        EXPECT_DOUBLE_EQ(lines().FieldValue("PRICE").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines().FieldValue("QTYWAIT").toDouble(), c.qty);
        EXPECT_EQ(boxes_->Texts(),
                  c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
    }
    saveFinished();  // the warnings stop nothing
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUYS").toInt(), 8);
    EXPECT_DOUBLE_EQ(scalar("SELECT QTYWAIT FROM BUYS WHERE SUBNO = '0'").toDouble(), 120);
    // The lines' sum, unrounded, and the total by the money rule.
    EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(),
                     2400 + 1200 + 72 + 72 + 0 + 0 + 0 + 1.1234567);
    EXPECT_DOUBLE_EQ(scalar("SELECT PRICEU FROM BUYS WHERE SUBNO = '7'").toDouble(), 1.1234567);
}

// The wholesale price is per middle unit: a box holds UNIT12 of them, a piece is 1/UNIT23 of one;
// factors never set count as 1.
TEST_F(PurchaseOrder, TheWholesaleSuggestionFollowsTheUnit) {
    exec("UPDATE SYSTEMS SET InPiKind = '1'");
    struct Case {
        int goods, unit;
        double price;
    } cases[] = {{10, 1, 240}, {10, 2, 24}, {10, 3, 2}, {12, 1, 24}, {12, 2, 24}, {12, 3, 24}};
    newOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goods * 10 + c.unit);
        lines().Append();
        lines().SetFieldValue("UNITID", c.unit);
        rules_->FillGoodsLine(c.goods);
        EXPECT_DOUBLE_EQ(lines().FieldValue("PRICEU").toDouble(), c.price);
        lines().Cancel();
    }
}

TEST_F(PurchaseOrder, SaveChecksRefuseAndKeepTheOrderOpen) {
    struct Case {
        const char* vendor;
        const char* payWay;
        int payDay;
        const char* message;
    } cases[] = {
        {"F001", "", 0, "付款條件尚未輸入,請輸入! "},
        {"F001", "A", 0, "請輸入貨到後日數!"},
        {"F001", "M", 0, "請輸入月結日!"},
        {"F999", "C", 0, "沒有此客戶或廠商編號!!!!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        newOrder();
        header().SetFieldValue("CUSFACNO", QString::fromUtf8(c.vendor));
        header().SetFieldValue("PAYWAY", QString::fromUtf8(c.payWay));
        header().SetFieldValue("PAYDAY", c.payDay);
        expectSaveRefused(QString::fromUtf8(c.message));
        EXPECT_TRUE(rules_->HeaderEditing());
        boxes_->Answer(IDYES);  // 確定要取消嗎？
        header().Cancel();
    }
    EXPECT_EQ(count("BUY"), 0);
}

// Numbers typed by the user: trimmed, present, at most nine characters, used by no other order.
TEST_F(PurchaseOrder, ATypedNumberIsCheckedAtSave) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'BUYNO'");
    exec("INSERT INTO BUY (BUYNO, CUSFACID, CUSFACNO) VALUES ('P1', 100, 'F001')");
    header().Refresh();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"   ", "錯誤!缺少單據編號!"},
        {"1234567890", "單號不得超過9個字!"},
        {"P1", "單號重覆!!此單號已經被使用了!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        newOrder();
        header().SetFieldValue("BUYNO", QString::fromUtf8(c.typed));
        expectSaveRefused(QString::fromUtf8(c.message));
        boxes_->Answer(IDYES);
        header().Cancel();
    }
    newOrder();
    header().SetFieldValue("BUYNO", " P2 ");
    addLine(11, 2, 8);
    saveFinished();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUYS WHERE BUYNO = 'P2'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUY WHERE BUYNO = 'P2'").toInt(), 1);
}

TEST_F(PurchaseOrder, ASavedOrderIsChangedOnlyAfterRestoreAndCancelIsAsked) {
    savedOrder({{11, 10}});
    boxes_->Clear();
    EXPECT_THROW(header().Edit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單據已完成結算，必須先行\r\n還原後方可修改資料！"});
    restore();
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_FALSE(db_->InTransaction());
    boxes_->Clear();
    boxes_->Answer(IDNO);
    EXPECT_THROW(header().Cancel(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要取消嗎？"});
    EXPECT_TRUE(rules_->HeaderEditing());
    boxes_->Answer(IDYES);
    header().Cancel();
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_TRUE(rules_->CanClose());
    // Deleted after restore, with its lines.
    restore();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    header().Delete();
    EXPECT_EQ(count("BUY"), 0);
    EXPECT_EQ(count("BUYS"), 0);
}

// A receiving copied from an order: open lines only, in whole small units; once saved, the order
// line's open quantity is what is left and the line and the order are locked.
TEST_F(PurchaseOrder, AReceivingDrawsTheOrderDownAndLocksWhatItReceived) {
    const QString no = savedOrder({{11, 10}, {11, 5}, {11, 0.4}, {11, 2.6}});
    exec("UPDATE BUYS SET MARKCANCEL = '*' WHERE SUBNO = '1'");
    exec("UPDATE BUYS SET QTYWAIT = QTY");

    TIndataRules receiving(ctx_);
    receiving.Open(LoginUserID, LoginCompID);
    receiving.Table1.Append();
    receiving.CopyInOrder(no);
    EXPECT_EQ(receiving.Table1.FieldValue("SALETYPE").toString(), "O");
    EXPECT_EQ(receiving.Table1.FieldValue("CUSFACNO").toString(), "F001");
    QStringList copied;
    for (receiving.Table2.First(); !receiving.Table2.Eof(); receiving.Table2.Next())
        copied << receiving.Table2.FieldValue("SUBNO").toString() + ":" +
                      receiving.Table2.FieldValue("QTYU").toString() + ":" +
                      receiving.Table2.FieldValue("UNITID").toString() + ":" +
                      receiving.Table2.FieldValue("PRICEU").toString();
    EXPECT_EQ(copied, QStringList({"0:10:3:8", "3:3:3:8"}));
    receiving.Table2.First();
    receiving.Table2.Edit();
    receiving.Table2.SetFieldValue("QTYU", 4);
    receiving.Table2.Post();
    boxes_->Answer(IDYES);
    receiving.Table1.Post();
    const QString inNo = receiving.Table1.FieldValue("INNO").toString();
    EXPECT_DOUBLE_EQ(wait(no, "0"), 6);
    EXPECT_DOUBLE_EQ(wait(no, "3"), 2.6 - 3);

    // The order: its received line is neither changed nor deleted, nor the order itself.
    header().Refresh();
    header().Locate("BUYNO", no);
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 12);
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"此筆明細資料己經轉入進貨單,單號為" + inNo + ",不得更改!!"});
    lines().Cancel();
    boxes_->Clear();
    EXPECT_THROW(rules_->ToggleCancelMark(), EAbort);  // the mark is a change too
    lines().Cancel();
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "此筆明細資料己經轉入進貨單,單號為" + inNo + ",不得刪除!");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList({"確定刪除資料？", "已有進貨無法刪除"}));
    // A line nothing received from is free; saving recomputes every open quantity.
    lines().Locate("SUBNO", "1");
    rules_->ToggleCancelMark();
    EXPECT_EQ(lines().FieldValue("MARKCANCEL").toString(), "");
    saveFinished();
    EXPECT_DOUBLE_EQ(wait(no, "0"), 6);
    EXPECT_DOUBLE_EQ(wait(no, "1"), 5);

    // The receiving restored and deleted gives the order back what it took.
    receiving.Table1.Locate("INNO", inNo);
    boxes_->Answer(IDYES);
    receiving.bbtnFinishClick();
    boxes_->Answer(IDYES);
    receiving.Table1.Delete();
    EXPECT_DOUBLE_EQ(wait(no, "0"), 10);
    EXPECT_DOUBLE_EQ(wait(no, "3"), 2.6);
}

// Another workstation receives a line while this one has the order open and changes that line:
// the save is refused and the order stays open as typed.
TEST_F(PurchaseOrder, ALineReceivedElsewhereMeanwhileStaysAsStored) {
    const QString no = savedOrder({{11, 10}, {11, 5}});
    restore();
    lines().First();
    lines().Edit();
    lines().SetFieldValue("QTYU", 12);
    lines().Post();
    exec(
        "INSERT INTO INDATA (INNO, INDATE, SALETYPE, BUYNO, FINISH, TMONEY) VALUES "
        "('R9', '114/11/06', 'O', :B, 'N', 0)",
        {{"B", no}});
    exec("INSERT INTO INDATAS (INNO, STOREID, GOODSID, SUBNO, QTY) VALUES ('R9', 1, 11, '0', 3)");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    EXPECT_THROW(header().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "此筆明細資料己經轉入進貨單,單號為R9,不得更改!!");
    EXPECT_TRUE(rules_->HeaderEditing());
    EXPECT_DOUBLE_EQ(scalar("SELECT QTY FROM BUYS WHERE SUBNO = '0'").toDouble(), 10);
    // Cancelled and restored again, the received line is locked and the rest of the order saves.
    boxes_->Answer(IDYES);
    header().Cancel();
    restore();
    lines().Last();
    lines().Edit();
    lines().SetFieldValue("QTYU", 7);
    lines().Post();
    saveFinished();
    EXPECT_DOUBLE_EQ(wait(no, "0"), 7);
    EXPECT_DOUBLE_EQ(wait(no, "1"), 7);
}

TEST_F(PurchaseOrder, CopyingAnUnknownOrderIsRefused) {
    TIndataRules receiving(ctx_);
    receiving.Open(LoginUserID, LoginCompID);
    receiving.Table1.Append();
    EXPECT_THROW(receiving.CopyInOrder("NONE"), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"找不到你所輸入的採購單號"});
    receiving.Table1.Cancel();
}

// The inquiry's reply, not what was asked, with its line letters; an invoice means a tax of 5.
TEST_F(PurchaseOrder, AnInquiryIsCopiedWithItsReply) {
    const QVariantMap inquiry = {{"CUSFACID", 100},
                                 {"CUSFACNO", "F001"},
                                 {"PAYWAY", "A"},
                                 {"PAYDAY", 30},
                                 {"MUSTBILL", "Y"}};
    std::vector<QVariantMap> replies;
    replies.push_back({{"SUBNO", "0"},
                       {"GOODSID", 10},
                       {"GOODSNO", "G10"},
                       {"UNITID", 2},
                       {"UNIT", "盒"},
                       {"QTYU", 3},
                       {"PRICEU", 240},
                       {"NOTE", "急"}});
    replies.push_back({{"SUBNO", "2"},
                       {"GOODSID", 11},
                       {"GOODSNO", "G11"},
                       {"UNITID", 3},
                       {"UNIT", "個"},
                       {"QTYU", 7},
                       {"PRICEU", 9}});
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        if (edited) {
            restore();
            addLine(11, 1, 1);
        } else {
            newOrder();
            header().SetFieldValue("TAX", 0);
        }
        rules_->CopyInquiry(inquiry, replies);
        EXPECT_EQ(header().FieldValue("TAX").toDouble(), 5);
        EXPECT_EQ(header().FieldValue("PAYWAY").toString(), "A");
        EXPECT_EQ(header().FieldValue("PAYDAY").toInt(), 30);
        EXPECT_EQ(header().FieldValue("NAME1").toString(), "王先生");
        saveFinished();
        const QString no = header().FieldValue("BUYNO").toString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BUYS WHERE BUYNO = :B", {{"B", no}}).toInt(), 2);
        EXPECT_DOUBLE_EQ(wait(no, "0"), 36);
        EXPECT_DOUBLE_EQ(wait(no, "2"), 7);
        EXPECT_DOUBLE_EQ(
            scalar("SELECT PRICE FROM BUYS WHERE BUYNO = :B AND SUBNO = '0'", {{"B", no}})
                .toDouble(),
            20);
    }
}

}  // namespace
