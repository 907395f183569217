// The sales order form as a user drives it: F8, the customer typed, goods typed in the grid,
// bad input refused with the order kept, F12, the cancel mark, closing while a new order is
// entered; and the sales slip's "代入訂購單" and jump to its order with the order form beside it.
#include <QTest>
#include <memory>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "formdriving.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "programcontextfixture.h"
#include "sales/orderaform.h"
#include "sales/outdataform.h"
#include "sales/salesforms.h"
#include "salesorderfixture.h"

namespace {

class SalesOrderForm : public AsProgramContext<SalesOrderFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        rules_.reset();  // the forms have their own rules
        exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '第二倉')");
        RegisterSalesForms();
        form_ = openOrderForm();
    }
    void TearDown() override {
        // Every form the case opened (a copy opens the order form anew): none may outlive the
        // database its rules hold.
        while (!TForm::Forms().isEmpty()) TForm::Forms().last()->Free();
        AsProgramContext::TearDown();
    }
    TORDERAFORM* openOrderForm() {
        auto* f = qobject_cast<TORDERAFORM*>(FormRegistry::Create("ORDERAFORM"));
        f->resize(1280, 800);
        f->Show();
        f->FormActivate();
        return f;
    }
    // F8, the customer number typed and left, a line of G11 typed in the grid.
    void newOrderWithLine(double qty) {
        PressKey(form_, Qt::Key_F8);
        ASSERT_EQ(form_->Table1().State(), dsInsert);
        QTest::keyClicks(form_->DBEditW4, "C001");
        form_->DBEditW4Exit();
        ASSERT_EQ(form_->Table2().State(), dsInsert);
        TypeCell(form_, "GOODSNO", "G11");
        TypeCell(form_, "QTYU", qty);
        form_->Table2().Post();
    }

    TORDERAFORM* form_ = nullptr;
    TOUTDATAFORM* slip_ = nullptr;
};

TEST_F(SalesOrderForm, OrderEnteredWithBadInputRefusedAndSaved) {
    EXPECT_EQ(form_->Caption(), "訂購單");
    EXPECT_TRUE(form_->BitBtn2->isEnabled());  // 代入報價單
    EXPECT_EQ(form_->BitBtn2->text(), "代入報價單");
    EXPECT_TRUE(form_->BitBtn7->isEnabled());                     // ZELVAR may use the sales slip
    EXPECT_TRUE(form_->DBNavigator971->ButtonVisible(nbDelete));  // no finished state to restore
    newOrderWithLine(10);
    const QString no = form_->Table1().FieldValue("ORDERNO").toString();
    EXPECT_TRUE(form_->DBEditW18->isReadOnly());  // a drawn number
    EXPECT_EQ(form_->PartnerName->text(), "客戶甲");
    EXPECT_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 8);
    EXPECT_EQ(count("ORDERS"), 0);  // typing writes nothing

    // A goods number of nothing offered in the warehouse, then no payment term: refused, the
    // order stays as typed.
    form_->ToolbarButton972->click();
    form_->Table2().SetFieldValue("GOODSNO", "NOPE");
    boxes_->Clear();
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    EXPECT_EQ(form_->Table1().State(), dsInsert);
    form_->Table1().SetFieldValue("GETWAY", QString());
    boxes_->Clear();
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(boxes_->Texts(), QStringList{"付款條件尚未輸入,請輸入! "});
    EXPECT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(count("ORDERA"), 0);

    form_->Table1().SetFieldValue("GETWAY", "C");
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(count("ORDERA"), 1);
    EXPECT_EQ(count("ORDERS"), 1);
    EXPECT_EQ(scalar("SELECT MONEYA FROM ORDERA WHERE ORDERNO = :N", {{"N", no}}).toDouble(), 80);
    // The tax rate and the discount show whole, as the order's boxes want.
    exec("UPDATE ORDERA SET TAX = 5.4, DISCOUNT = 12.6 WHERE ORDERNO = :N", {{"N", no}});
    form_->Table1().Refresh();
    EXPECT_EQ(form_->findChild<TDBEditW*>("DBEditW13")->text(), "5");
    EXPECT_EQ(form_->findChild<TDBEditW*>("DBEditW14")->text(), "13");

    // The cancel mark toggled by a double click while the order is edited.
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "MARKCANCEL"));
    form_->DBGRIDW1DblClick();
    EXPECT_EQ(form_->Table2().State(), dsBrowse);  // not while browsing
    form_->Table1().Edit();
    form_->DBGRIDW1->SetSelectedIndex(GridColumn(form_, "MARKCANCEL"));
    form_->DBGRIDW1DblClick();
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(scalar("SELECT MARKCANCEL FROM ORDERS").toString(), "*");
}

// A number typed (numbering kind "4") is checked as the number edit is left, and the edit closes
// once the order has a line.
TEST_F(SalesOrderForm, TypedNumberCheckedOnLeavingIt) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'ORDERNO'");
    exec("INSERT INTO ORDERA (ORDERNO, CUSFACID, CUSFACNO) VALUES ('A1', 201, 'C001')");
    form_->Table1().Append();
    EXPECT_FALSE(form_->DBEditW18->isReadOnly());
    QTest::keyClicks(form_->DBEditW18, "A1");
    boxes_->Clear();
    EXPECT_THROW(form_->DBEditW18->OnExit(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單號重覆!!此單號已經被使用了!!"});
    form_->DBEditW18->clear();
    QTest::keyClicks(form_->DBEditW18, "A2");
    form_->DBEditW18->OnExit();
    QTest::keyClicks(form_->DBEditW4, "C001");
    form_->DBEditW4Exit();
    form_->ToolbarButton972->click();
    TypeCell(form_, "GOODSNO", "G11");
    form_->Table2().Post();
    EXPECT_TRUE(form_->DBEditW18->isReadOnly());
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERS WHERE ORDERNO = 'A2'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORDERA WHERE ORDERNO = 'A2'").toInt(), 1);
}

// The form closes in any state; a new order closed unsaved goes with its lines.
TEST_F(SalesOrderForm, ClosingWhileANewOrderIsEnteredDropsItsLines) {
    newOrderWithLine(3);
    ASSERT_EQ(form_->Table2().RecordCount(), 1);
    boxes_->Clear();
    form_->Close();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_FALSE(form_->isVisible());
    form_ = nullptr;
    Application::ProcessMessages();  // freed from the event loop
    EXPECT_EQ(TForm::FindForm("ORDERAFORM"), nullptr);
    EXPECT_EQ(count("ORDERS"), 0);
    EXPECT_EQ(count("ORDERA"), 0);

    // Freed outright (the program ends) the same.
    form_ = openOrderForm();
    newOrderWithLine(3);
    form_->Free();
    form_ = nullptr;
    EXPECT_EQ(count("ORDERS"), 0);
}

// The slip's "代入訂購單" takes the order the order form shows, its open quantities; finishing
// the slip takes them off the order; the slip's order number jumps back to the order.
TEST_F(SalesOrderForm, SlipCopiesTheShownOrderAndJumpsBackToIt) {
    newOrderWithLine(10);
    PressKey(form_, Qt::Key_F12);
    const QString no = form_->Table1().FieldValue("ORDERNO").toString();
    PressKey(form_, Qt::Key_F8);  // another order entered meanwhile: not the one shown for the copy
    boxes_->Answer(IDYES);
    form_->Table1().Cancel();
    ASSERT_EQ(form_->Table1().FieldValue("ORDERNO").toString(), no);

    slip_ = CreateForm<TOUTDATAFORM>();
    slip_->Show();
    slip_->FormActivate();
    EXPECT_TRUE(slip_->BitBtn2->isEnabled());
    boxes_->Clear();
    boxes_->Answer(IDYES);  // 目前的單號不在編輯狀態,即將新增一單號,確定要代入？
    slip_->BitBtn2->click();
    EXPECT_EQ(slip_->Table1().FieldValue("SALETYPE").toString(), "O");
    EXPECT_EQ(slip_->Table1().FieldValue("ORDERNO").toString(), no);
    ASSERT_EQ(slip_->Table2().RecordCount(), 1);
    EXPECT_EQ(slip_->Table2().FieldValue("QTYU").toDouble(), 10);
    EXPECT_EQ(slip_->Table2().FieldValue("SN1").toString(), "0");
    slip_->Table2().Edit();
    slip_->Table2().SetFieldValue("QTYU", 4);
    slip_->Table2().Post();
    boxes_->Answer(IDYES);  // 是否確定完成？
    PressKey(slip_, Qt::Key_F12);
    ASSERT_EQ(slip_->Table1().State(), dsBrowse);
    EXPECT_EQ(wait("0", no), 6);

    // The order form shows another order; the jump brings the slip's.
    form_->Table1().First();
    exec("INSERT INTO ORDERA (ORDERNO, CUSFACID, CUSFACNO) VALUES ('000000000', 201, 'C001')");
    form_->Table1().Refresh();
    form_->Table1().First();
    ASSERT_NE(form_->Table1().FieldValue("ORDERNO").toString(), no);
    boxes_->Answer(IDYES);  // 確定要叫出訂購單畫面？
    slip_->DBEditW1DblClick();
    EXPECT_EQ(form_->Table1().FieldValue("ORDERNO").toString(), no);
    EXPECT_EQ(form_->Table2().FieldValue("QTYWAIT").toDouble(), 6);
}

TEST_F(SalesOrderForm, SlipCopyRefusedWithoutAnOrder) {
    form_->Free();
    form_ = nullptr;
    slip_ = CreateForm<TOUTDATAFORM>();
    slip_->Show();
    slip_->FormActivate();
    boxes_->Clear();
    boxes_->Answer(IDYES);
    slip_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts().value(1), "請先進入訂購單的畫面並移到欲代入的那筆");
    EXPECT_EQ(slip_->Table1().State(), dsBrowse);  // the slip started for it is cancelled

    // A number typed in the slip that no order has.
    PressKey(slip_, Qt::Key_F8);
    slip_->Table2().Cancel();
    slip_->Table1().SetFieldValue("ORDERNO", "NOSUCH");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    slip_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts().value(1), "找不到你所輸入的訂購單號");
    EXPECT_EQ(slip_->Table2().RecordCount(), 0);
    EXPECT_EQ(count("OUTDATAS"), 0);
}

}  // namespace
