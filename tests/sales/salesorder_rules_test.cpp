// The sales order's rules without a window: a new order and its lines, unit conversion with
// missing unit factors, the save refusals, typed numbers, nothing written until the save (the
// number taken there, a program killed while typing leaving no line without its order), the open
// quantities moved by finished slips copied from the order, the refusals once something was
// shipped, and the slip's copy-in.
#include <QRegularExpression>
#include <cmath>
#include <map>

#include "core/boundstatement.h"
#include "killloop.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/engine/handle.h"
#include "salesorderfixture.h"

namespace {

using SalesOrder = SalesOrderFixture;

TEST_F(SalesOrder, NewOrderDefaultsAndGoodsLines) {
    newOrder();
    EXPECT_EQ(orderNo().size(), 9);
    EXPECT_EQ(header().FieldValue("ORDERDATE").toString(), "114/11/05");
    EXPECT_EQ(header().FieldValue("TAX").toDouble(), 0);
    EXPECT_EQ(header().FieldValue("DISCOUNT").toDouble(), 0);
    EXPECT_EQ(header().FieldValue("SALESID").toInt(), 1);  // the only salesperson
    EXPECT_EQ(header().FieldValue("CUSFACID").toInt(), 201);
    EXPECT_EQ(header().FieldValue("NAME1").toString(), "陳小姐");
    EXPECT_EQ(header().FieldValue("GETWAY").toString(), "C");

    lines().Append();
    EXPECT_EQ(lines().FieldValue("UNITID").toInt(), 3);
    EXPECT_EQ(lines().FieldValue("DISCOUNT").toDouble(), 100);
    EXPECT_EQ(lines().FieldValue("STOREID").toInt(), 1);
    // Only goods offered in the line's warehouse are found by number.
    EXPECT_EQ(rules_->FindGoodsNo("G10", 1), -1);
    EXPECT_EQ(rules_->FindGoodsNo("G10", 2), 10);
    lines().SetFieldValue("STOREID", 2);
    rules_->FillGoodsLine(10);
    EXPECT_EQ(lines().FieldValue("QTYU").toDouble(), 1);
    EXPECT_EQ(lines().FieldValue("PRICEU").toDouble(), 2);  // the wholesale 24 a pack of 12
    EXPECT_EQ(lines().FieldValue("GOODSCOST").toDouble(), 1);
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "片");
    // A unit change names the unit only: quantity and price stay.
    lines().SetFieldValue("QTYU", 5);
    lines().SetFieldValue("UNITID", 2);
    rules_->UnitChanged();
    EXPECT_EQ(lines().FieldValue("UNIT").toString(), "盒");
    EXPECT_EQ(lines().FieldValue("QTYU").toDouble(), 5);
    EXPECT_EQ(lines().FieldValue("PRICEU").toDouble(), 2);
    lines().Cancel();

    // Goods without a middle unit factor are offered at the retail price.
    lines().Append();
    rules_->FillGoodsLine(20);
    EXPECT_EQ(lines().FieldValue("PRICEU").toDouble(), 7);
    lines().Cancel();
}

// Quantity and price are kept in the small unit; a unit factor of 0 counts as 1.
TEST_F(SalesOrder, LinesInTheSmallUnitAndStoredAtTheSave) {
    struct Case {
        int goods, store, unit;
        double qtyU, priceU, qty, price;
    } cases[] = {
        {10, 2, 2, 10, 24, 120, 2},  // 10 packs of 12
        {10, 2, 1, 1, 240, 120, 2},  // a box of 10 packs of 12
        {10, 2, 3, 7, 2.5, 7, 2.5},
        {20, 1, 1, 3, 9, 3, 9},  // no unit factors: nothing divides by zero
        {20, 1, 2, 4, 8, 4, 8},
    };
    newOrder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qtyU);
        addLine(c.goods, c.qtyU, c.priceU, c.store, c.unit);
        EXPECT_DOUBLE_EQ(lines().FieldValue("QTY").toDouble(), c.qty);
        EXPECT_DOUBLE_EQ(lines().FieldValue("PRICE").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines().FieldValue("QTYWAIT").toDouble(), c.qty);
    }
    // Nothing is written while the order is typed.
    EXPECT_FALSE(db_->InTransaction());
    EXPECT_EQ(count("ORDERS"), 0);
    EXPECT_EQ(count("ORDERA"), 0);
    EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(), 240 + 240 + 17.5 + 27 + 32);
    header().SetFieldValue("TAX", 5);
    header().SetFieldValue("DISCOUNT", 6.5);
    header().Post();
    // Stored with its header, lettered in order.
    EXPECT_EQ(count("ORDERS"), 5);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(SUBNO, '') FROM (SELECT SUBNO FROM ORDERS ORDER BY "
                     "SQNO)")
                  .toString(),
              "01234");
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_DOUBLE_EQ(scalar("SELECT MONEYA FROM ORDERA").toDouble(), 556.5);
    EXPECT_DOUBLE_EQ(header().FieldValue("TOTALM").toDouble(), 577.8);  // one decimal

    // An unknown goods number is refused and nothing of the line is stored.
    header().Edit();
    lines().Append();
    lines().SetFieldValue("GOODSNO", "NONE");
    boxes_->Clear();
    EXPECT_THROW(lines().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    lines().Cancel();
    EXPECT_EQ(count("ORDERS"), 5);

    // A line nothing was shipped of is deleted; the amount follows. The cancel mark keeps "*" or
    // nothing.
    lines().First();
    lines().Delete();
    EXPECT_EQ(count("ORDERS"), 5);  // until the save
    EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(), 316.5);
    for (const auto& [typed, kept] : {std::pair{"*", "*"}, std::pair{"x", ""}}) {
        lines().Edit();
        lines().SetFieldValue("MARKCANCEL", QString::fromUtf8(typed));
        lines().Post();
        EXPECT_EQ(lines().FieldValue("MARKCANCEL").toString(), QString::fromUtf8(kept));
    }
    header().Post();
    EXPECT_EQ(count("ORDERS"), 4);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE MARKCANCEL = '*'").toInt(), 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT MONEYA FROM ORDERA").toDouble(), 316.5);
}

// An edit that cannot start (another workstation deleted the order meanwhile, or the server went
// away) leaves no document session behind: another form of the workstation begins a document
// without being told that another form's transaction is still going on.
TEST_F(SalesOrder, AnEditThatCannotStartLeavesNoSessionBehind) {
    newOrder();
    addLine(11, 1, 10);
    header().Post();
    exec("DELETE FROM ORDERA WHERE ORDERNO = :N", {{"N", header().FieldValue("ORDERNO")}});
    EXPECT_THROW(header().Edit(), EDatabaseError);
    EXPECT_FALSE(rules_->HeaderEditing());
    TOrderaRules other(ctx_);
    other.Open(LoginUserID, LoginCompID);
    boxes_->Clear();
    EXPECT_NO_THROW(other.Table1.Append());
    EXPECT_EQ(other.Table1.State(), dsInsert);
    EXPECT_EQ(boxes_->Texts(), QStringList{});
    boxes_->Answer(IDYES);  // 確定要取消嗎？
    other.Table1.Cancel();
}

TEST_F(SalesOrder, SaveRefusalsKeepTheOrderOpenAndItsLines) {
    struct Case {
        const char* customer;
        const char* getWay;
        QVariant salesId;
        const char* message;
    } cases[] = {
        {"C001", "", 1, "付款條件尚未輸入,請輸入! "},
        {"C999", "C", 1, "沒有此客戶或廠商編號!!!!!!"},
        {"C001", "C", QVariant(), "沒有輸入業務員!!!!!!"},
        {"C001", "C", 99, "業務員代號有誤!!!!!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        newOrder();
        addLine(11, 2, 10);
        header().SetFieldValue("CUSFACNO", QString::fromUtf8(c.customer));
        header().SetFieldValue("GETWAY", QString::fromUtf8(c.getWay));
        header().SetFieldValue("SALESID", c.salesId);
        expectSaveRefused(QString::fromUtf8(c.message));
        EXPECT_EQ(header().State(), dsInsert);
        EXPECT_EQ(lines().RecordCount(), 1);  // the typed line stays with the order
        boxes_->Answer(IDYES);                // 確定要取消嗎？
        header().Cancel();
    }
    EXPECT_EQ(count("ORDERS"), 0);
    EXPECT_EQ(count("ORDERA"), 0);
    EXPECT_FALSE(db_->InTransaction());
}

// Cancel asks first; closing the form drops the order being typed without asking; a saved order
// cancelled or closed while edited stays as it was saved, lines and amount.
TEST_F(SalesOrder, CancelAndCloseOfNewAndSavedOrders) {
    newOrder();
    addLine(11, 2, 10);
    boxes_->Answer(IDNO);
    EXPECT_THROW(header().Cancel(), EAbort);
    EXPECT_TRUE(rules_->HeaderEditing());
    rules_->Discard();
    EXPECT_FALSE(rules_->HeaderEditing());
    EXPECT_EQ(count("ORDERS"), 0);

    newOrder();
    addLine(11, 2, 10);
    header().Post();
    const QString saved = orderNo();
    header().Edit();
    addLine(11, 3, 10);
    header().SetFieldValue("NOTE", "不存");
    boxes_->Answer(IDYES);
    header().Cancel();
    EXPECT_EQ(count("ORDERS"), 1);
    EXPECT_EQ(lines().RecordCount(), 1);
    EXPECT_DOUBLE_EQ(
        scalar("SELECT MONEYA FROM ORDERA WHERE ORDERNO = :N", {{"N", saved}}).toDouble(), 20);
    EXPECT_TRUE(scalar("SELECT NOTE FROM ORDERA").toString().isEmpty());

    // The form closed in the middle of an edit: nothing of it stays.
    header().Edit();
    addLine(11, 3, 10);
    header().SetFieldValue("NOTE", "不存");
    rules_.reset();
    EXPECT_EQ(count("ORDERS"), 1);
    EXPECT_EQ(count("ORDERA"), 1);
    EXPECT_TRUE(scalar("SELECT NOTE FROM ORDERA").toString().isEmpty());
}

// The write-back: the order's names and addresses where typed, its salesperson, and its payment
// term where chosen, into the order's customer; outside editing it is refused.
TEST_F(SalesOrder, WriteBackIntoTheCustomer) {
    boxes_->Clear();
    EXPECT_THROW(rules_->WriteBackCustomer(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先進入編輯模式方可修改!"});
    exec("INSERT INTO SALES (SALESID, NAMEA) VALUES (2, '乙')");
    newOrder();
    header().SetFieldValue("TRADDRESS", "台中");
    header().SetFieldValue("NAME1", "");
    header().SetFieldValue("SALESID", 2);
    header().SetFieldValue("GETWAY", "M");
    header().SetFieldValue("GETDAY", 25);
    boxes_->Clear();
    rules_->WriteBackCustomer();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_FALSE(db_->InTransaction());
    auto c = OpenBound(*db_,
                       "SELECT TRADDRESS, NAME1, SALESID, GETWAY, GETDAY FROM CUSFAC "
                       "WHERE CUSFACID = 201");
    EXPECT_EQ(c->Fields()[0]->AsString(), "台中");
    EXPECT_EQ(c->Fields()[1]->AsString(), "陳小姐");  // empty on the order: kept
    EXPECT_EQ(c->Fields()[2]->AsInteger(), 2);
    EXPECT_EQ(c->Fields()[3]->AsString(), "M");
    EXPECT_EQ(c->Fields()[4]->AsInteger(), 25);
}

// Numbers typed by the user: trimmed, at most nine characters, and used by no other order (its
// header, or lines an earlier program stored for an order it was typing), checked at the save.
TEST_F(SalesOrder, TypedNumbers) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'ORDERNO'");
    exec("INSERT INTO ORDERA (ORDERNO, CUSFACID, CUSFACNO) VALUES ('SAVED', 201, 'C001')");
    exec(
        "INSERT INTO ORDERS (ORDERNO, STOREID, GOODSID, SUBNO, QTY, QTYWAIT) VALUES "
        "('TYPING', 1, 11, '0', 1, 1)");
    newOrder();
    EXPECT_TRUE(orderNo().isEmpty());
    boxes_->Clear();
    EXPECT_THROW(lines().Append(), EAbort);  // no line before a number
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    rules_->Discard();
    struct Case {
        const char* typed;
        const char* message;
    } cases[] = {
        {"   ", "錯誤!缺少單據編號!"},
        {"1234567890", "單號不得超過9個字!"},
        {"SAVED", "單號重覆!!此單號已經被使用了!!"},
        {" TYPING ", "單號重覆!!此單號已經被使用了!!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        newOrder();
        header().SetFieldValue("ORDERNO", "B1");
        addLine(11, 1, 10);
        header().SetFieldValue("ORDERNO", QString::fromUtf8(c.typed));
        expectSaveRefused(QString::fromUtf8(c.message));
        EXPECT_TRUE(rules_->HeaderEditing());
        rules_->Discard();
    }
    EXPECT_EQ(count("ORDERA"), 1);
    EXPECT_EQ(count("ORDERS"), 1);

    newOrder();
    header().SetFieldValue("ORDERNO", " A001 ");
    addLine(11, 1, 10);
    header().Post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = 'A001'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERA WHERE ORDERNO = 'A001'").toInt(), 1);
}

// A number typed over the first one after the lines (drawn or typed, new or saved order): the
// lines go with it, the total counts them, and none stays under the number before.
TEST_F(SalesOrder, ANumberTypedAfterTheLinesTakesThemAlong) {
    for (const bool typedNumbering : {false, true}) {
        SCOPED_TRACE(typedNumbering ? "typed numbering" : "drawn numbering");
        if (typedNumbering)
            exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'ORDERNO'");
        newOrder();
        if (typedNumbering) header().SetFieldValue("ORDERNO", "T1");
        const QString first = orderNo();
        addLine(11, 2, 10);
        addLine(20, 1, 7);
        header().SetFieldValue("ORDERNO", typedNumbering ? "T2" : "X1");
        EXPECT_DOUBLE_EQ(header().FieldValue("MONEYA").toDouble(), 27);
        EXPECT_EQ(lines().RecordCount(), 2);
        header().Post();
        const QString no = orderNo();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", no}}).toInt(), 2);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", first}}).toInt(),
                  0);
        EXPECT_DOUBLE_EQ(
            scalar("SELECT MONEYA FROM ORDERA WHERE ORDERNO = :N", {{"N", no}}).toDouble(), 27);
        // Renumbered once saved: its stored lines follow at the save.
        header().Edit();
        header().SetFieldValue("ORDERNO", no + "R");
        header().Post();
        EXPECT_EQ(
            scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", no + "R"}}).toInt(), 2);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO NOT IN (SELECT ORDERNO FROM "
                     "ORDERA)")
                  .toInt(),
              0);
}

// The number is taken at the save: one another workstation saved since it was drawn is drawn
// again, and the order's lines go with the new one.
TEST_F(SalesOrder, ADrawnNumberSavedMeanwhileIsDrawnAgain) {
    newOrder();
    const QString drawn = orderNo();
    addLine(11, 1, 10);
    exec("INSERT INTO ORDERA (ORDERNO, CUSFACID, CUSFACNO) VALUES (:N, 201, 'C001')",
         {{"N", drawn}});
    header().Post();
    EXPECT_NE(orderNo(), drawn);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", orderNo()}}).toInt(),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", drawn}}).toInt(), 0);
}

// A line of 10 copied into a slip of 4: finishing leaves 6, a restore that is cancelled changes
// nothing, deleting the slip gives the 10 back. Once shipped, the line is changed but not
// deleted and the order is not deleted.
TEST_F(SalesOrder, FinishedSlipsMoveTheOpenQuantity) {
    newOrder();
    addLine(11, 10, 10);
    addLine(11, 5, 10);
    header().Post();
    const QString no = orderNo();
    EXPECT_EQ(wait("0"), 10);

    auto slip = openSlip();
    copyIntoNewSlip(*slip, no);
    slip->Table2.First();
    slip->Table2.Edit();
    slip->Table2.SetFieldValue("QTYU", 4);
    slip->Table2.Post();
    saveSlip(*slip);
    const QString outNo = slip->Table1.FieldValue("OUTNO").toString();
    EXPECT_EQ(wait("0"), 6);
    EXPECT_EQ(wait("1"), 0);

    // A restore that is cancelled leaves the order as it was; saved again, the same.
    boxes_->Answer(IDYES);
    slip->bbtnFinishClick();
    EXPECT_EQ(wait("0"), 6);
    slip->Table1.Cancel();
    EXPECT_EQ(wait("0"), 6);
    // Restored and saved with another quantity: the order gives back the 4 and takes the 3.
    for (const double qty : {3.0, 4.0}) {
        boxes_->Answer(IDYES);
        slip->bbtnFinishClick();
        slip->Table2.First();
        slip->Table2.Edit();
        slip->Table2.SetFieldValue("QTYU", qty);
        slip->Table2.Post();
        saveSlip(*slip);
        EXPECT_EQ(wait("0"), 10 - qty);
    }

    // The shipped line: deleting it and the order is refused; changing it counts the shipped 4.
    header().Edit();
    lines().First();
    boxes_->Clear();
    EXPECT_THROW(lines().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"此筆明細資料己經轉入銷貨單,單號為" + outNo + ",不得刪除!"});
    lines().Edit();
    lines().SetFieldValue("QTYU", 12);
    lines().Post();
    EXPECT_EQ(lines().FieldValue("QTYWAIT").toDouble(), 8);
    header().Post();
    EXPECT_EQ(wait("0"), 8);
    boxes_->Clear();
    boxes_->Answer(IDYES);  // 確定刪除資料？
    EXPECT_THROW(header().Delete(), EAbort);
    EXPECT_EQ(boxes_->Texts(), (QStringList{"確定刪除資料？", "已有銷貨無法刪除"}));
    EXPECT_EQ(count("ORDERA"), 1);
    EXPECT_EQ(count("ORDERS"), 2);

    // The slip deleted: everything is open again and the order may go.
    boxes_->Answer(IDYES);
    slip->bbtnFinishClick();
    boxes_->Answer(IDYES);
    slip->Table1.Delete();
    EXPECT_EQ(wait("0"), 12);
    EXPECT_EQ(wait("1"), 5);
    boxes_->Answer(IDYES);
    header().Delete();
    EXPECT_EQ(count("ORDERA"), 0);
    EXPECT_EQ(count("ORDERS"), 0);
    EXPECT_FALSE(db_->InTransaction());
}

// The order is a document like the others: while a slip is typed it waits for it, and what
// becomes of the slip (saved, cancelled, a save that fails) leaves the order's rows as stored.
TEST_F(SalesOrder, OrderRowsAreItsOwnWhateverTheSlipDoes) {
    auto slip = openSlip();
    for (const char* ending : {"cancel", "failed save", "save"}) {
        SCOPED_TRACE(ending);
        newOrder();
        addLine(11, 2, 10);
        const QString no = orderNo();
        header().Post();

        slip->Table1.Append();
        slip->Table1.SetFieldValue("CUSFACNO", "C001");
        slip->PartnerEntered("C001");
        slip->Table2.Append();
        slip->FillGoodsLine(11);
        slip->Table2.SetFieldValue("QTYU", 1);
        slip->Table2.Post();
        boxes_->Clear();
        EXPECT_THROW(header().Edit(), EAbort);
        EXPECT_FALSE(rules_->HeaderEditing());
        if (QString::fromUtf8(ending) == "save") {
            saveSlip(*slip);
        } else if (QString::fromUtf8(ending) == "cancel") {
            slip->Table1.Cancel();
        } else {
            zelvar::db::SetWriteFaultForTesting([](const QString&) { return true; });
            boxes_->Answer(IDYES);
            EXPECT_THROW(slip->Table1.Post(), EDatabaseError);
            zelvar::db::SetWriteFaultForTesting({});
            slip->Table1.Cancel();
        }
        EXPECT_FALSE(db_->InTransaction());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERA WHERE ORDERNO = :N", {{"N", no}}).toInt(), 1);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = :N", {{"N", no}}).toInt(), 1);
    }
}

// A slip another workstation finishes while the order is edited moves the stored line: the
// order's save counts the open quantity again instead of writing back the one it read.
TEST_F(SalesOrder, ASlipFinishedWhileTheOrderIsEditedKeepsItsShipment) {
    newOrder();
    addLine(11, 10, 10);
    header().Post();
    const QString no = orderNo();
    header().Edit();
    exec(
        "INSERT INTO OUTDATA (OUTNO, OUTDATE, SALETYPE, ORDERNO, FINISH) VALUES ('S1', "
        "'114/11/05', 'O', :N, 'Y')",
        {{"N", no}});
    exec("INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, SN1, QTY) VALUES ('S1', 1, 11, '0', 4)");
    exec("UPDATE ORDERS SET QTYWAIT = 6");
    header().SetFieldValue("NOTE", "改");
    header().Post();
    EXPECT_EQ(wait("0", no), 6);
}

// "代入訂購單": every order line (a cancelled remainder and an empty one too) in the small unit,
// the open quantity rounded halves to even, the order's letters in SUBNO and SN1.
TEST_F(SalesOrder, SlipCopiesTheOrder) {
    newOrder();
    header().SetFieldValue("TAX", 5);
    header().SetFieldValue("BILLCORP", "甲公司");
    for (int i = 0; i < 4; ++i) addLine(10, 1, 24, 2, 2);
    header().Post();
    const QString no = orderNo();
    exec(
        "UPDATE ORDERS SET QTYWAIT = CASE SUBNO WHEN '0' THEN 2.5 WHEN '1' THEN 3.5 WHEN '2' "
        "THEN 0 ELSE 12 END, MARKCANCEL = CASE SUBNO WHEN '3' THEN '*' ELSE '' END");

    auto slip = openSlip();
    boxes_->Clear();
    boxes_->Answer(IDYES);
    ASSERT_TRUE(slip->CopyInOrder([&] { return no; }));
    EXPECT_EQ(boxes_->Texts().value(0), "目前的單號不在編輯狀態,即將新增一單號,確定要代入？");
    EXPECT_EQ(slip->Table1.FieldValue("SALETYPE").toString(), "O");
    EXPECT_EQ(slip->Table1.FieldValue("ORDERNO").toString(), no);
    EXPECT_EQ(slip->Table1.FieldValue("TAX").toDouble(), 5);
    EXPECT_EQ(slip->Table1.FieldValue("BILLCORP").toString(), "甲公司");
    EXPECT_EQ(slip->Table1.FieldValue("CUSFACID").toInt(), 201);
    auto copied = OpenBound(*db_, QStringLiteral("SELECT SUBNO, SN1, QTYU, UNITID, PRICEU, QTY, "
                                                 "STOREID, GOODSCOST FROM %1 ORDER BY SUBNO")
                                      .arg(slip->LinesTable()));
    const double qty[] = {2, 4, 0, 12};
    int i = 0;
    for (copied->First(); !copied->Eof(); copied->Next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied->Fields()[0]->AsString(), QString::number(i));
        EXPECT_EQ(copied->Fields()[1]->AsString(), QString::number(i));
        EXPECT_EQ(copied->Fields()[2]->AsFloat(), qty[i]);
        EXPECT_EQ(copied->Fields()[3]->AsInteger(), 3);
        EXPECT_EQ(copied->Fields()[4]->AsFloat(), 2);  // the order's price per piece
        EXPECT_EQ(copied->Fields()[5]->AsFloat(), qty[i]);
        EXPECT_EQ(copied->Fields()[6]->AsInteger(), 2);
        EXPECT_EQ(copied->Fields()[7]->AsFloat(), 1);
    }
    EXPECT_EQ(i, 4);

    // Copied again into the saved slip being edited: its lines are replaced, not added to.
    saveSlip(*slip);
    boxes_->Answer(IDYES);
    slip->bbtnFinishClick();  // restored
    boxes_->Clear();
    boxes_->Answer(IDYES);
    ASSERT_TRUE(slip->CopyInOrder([&] { return no; }));
    EXPECT_EQ(boxes_->Texts().value(0), "警告!已有銷貨單明細,確定要代入？");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + slip->LinesTable()).toInt(), 4);
}

TEST_F(SalesOrder, SlipCopyRefusals) {
    auto slip = openSlip();
    // No: nothing starts.
    boxes_->Answer(IDNO);
    EXPECT_FALSE(slip->CopyInOrder([] { return QStringLiteral("X"); }));
    EXPECT_FALSE(slip->HeaderEditing());
    // No order shown (the source has shown its refusal) or an unknown number: the slip started
    // for the copy is cancelled.
    for (const QString& source : {QString(), QStringLiteral("NOSUCH")}) {
        boxes_->Clear();
        boxes_->Answer(IDYES);
        EXPECT_FALSE(slip->CopyInOrder([&] { return source; }));
        EXPECT_FALSE(slip->HeaderEditing());
        if (!source.isEmpty()) {
            EXPECT_EQ(boxes_->Texts().value(1), "找不到你所輸入的訂購單號");
        }
    }
    EXPECT_EQ(count("OUTDATA"), 0);
    EXPECT_EQ(count("OUTDATAS"), 0);
}

// The program is killed at random moments while it types, saves, changes, cancels and deletes
// orders: no line is ever stored without its order, and each order's amount is its lines'.
TEST_F(SalesOrder, AKilledProgramLeavesNoLineWithoutItsOrder) {
    CoreContext ctx = ctx_;
    rules_.reset();
    db_.reset();
    KillWhileWorkingOnTestDatabase(200, 20261213, 2, 40, 1, ctx, [&](KillClock& clock) {
        TOrderaRules rules(ctx);
        rules.Open(LoginUserID, LoginCompID);
        clock.Started();
        for (int i = 0;; ++i) {
            try {
                rules.Table1.Append();
                rules.Table1.SetFieldValue("CUSFACNO", "C001");
                rules.PartnerEntered("C001");
                for (const double qty : {1.0, 2.0, 3.0}) {
                    rules.Table2.Append();
                    rules.FillGoodsLine(11);
                    rules.Table2.SetFieldValue("QTYU", qty);
                    rules.Table2.Post();
                }
                if (i % 4 == 3) {
                    rules.Table1.Cancel();
                    continue;
                }
                rules.Table1.Post();
                if (i % 4 == 1) {
                    rules.Table1.Edit();
                    rules.Table2.First();
                    rules.Table2.Delete();
                    rules.Table1.Post();
                }
                if (i % 4 == 2) rules.Table1.Delete();
                clock.Saved();
            } catch (...) {
                rules.Discard();
            }
        }
    });
    db_ = std::make_unique<TDatabase>(QStringLiteral("TESTDB"), AliasConfig::BaseAlias());
    db_->Open();
    EXPECT_GT(count("ORDERA"), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO NOT IN (SELECT ORDERNO FROM "
                     "ORDERA)")
                  .toInt(),
              0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERA H WHERE ABS(H.MONEYA - COALESCE((SELECT "
                     "SUM(L.QTY * L.PRICE * L.DISCOUNT / 100) FROM ORDERS L WHERE L.ORDERNO = "
                     "H.ORDERNO), 0)) > 1e-6")
                  .toInt(),
              0);
}

// An order typed, saved, changed after a slip shipped from it, and deleted reads no more of the
// documents than its own rows: no statement scans the order or slip tables whole.
TEST_F(SalesOrder, NoStatementScansTheDocumentTables) {
    std::map<QString, QStringList> plans;
    zelvar::db::SetStatementHookForTesting(
        [&](const QString& sql, const QStringList& plan) { plans[sql] = plan; });
    newOrder();
    addLine(11, 10, 10);
    header().Post();
    const QString no = orderNo();
    auto slip = openSlip();
    copyIntoNewSlip(*slip, no);
    saveSlip(*slip);
    header().Edit();
    lines().First();
    boxes_->Clear();
    EXPECT_THROW(lines().Delete(), EAbort);
    lines().Edit();
    lines().SetFieldValue("QTYU", 11);
    lines().Post();
    header().Post();
    newOrder();
    addLine(11, 1, 10);
    boxes_->Answer(IDYES);
    header().Cancel();
    zelvar::db::SetStatementHookForTesting({});

    static const QRegularExpression scan(
        QStringLiteral("^SCAN (\\S+\\.)?(ORDERA|ORDERS|OUTDATA|OUTDATAS)\\b(?!.*INDEX)"));
    QStringList scans;
    for (const auto& [sql, plan] : plans)
        for (const QString& line : plan)
            if (scan.match(line).hasMatch()) scans << line + QStringLiteral(": ") + sql;
    EXPECT_FALSE(plans.empty());
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
