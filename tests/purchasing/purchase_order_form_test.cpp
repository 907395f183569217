// The purchase order and inquiry forms as a user drives them: an inquiry answered and handed over
// to an order by "代入詢價單", the copy-in refused without an inquiry on screen, a receiving copied
// from the order on screen and its jump back, the cancel mark, and what a saved order refuses.
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "orderfixture.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "purchasing/buyform.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/queryaform.h"

namespace {

class PurchaseOrderForm : public AsProgramContext<OrderFixture> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        rules_.reset();  // the forms hold their own rules
    }
    void TearDown() override {
        for (TForm* f : {static_cast<TForm*>(order_), static_cast<TForm*>(inquiry_),
                         static_cast<TForm*>(receiving_)})
            if (f) f->Free();
        AsProgramContext::TearDown();
    }
    template <class Form>
    Form* open() {
        auto* f = CreateForm<Form>();
        f->resize(1200, 800);
        f->Show();
        return f;
    }
    // An inquiry typed on its form: G10 asked 20 boxes at 0, replied 15 at 240.
    void answeredInquiry(const char* mustBill) {
        inquiry_ = open<TQUERYAFORM>();
        TTable& h = inquiry_->Table1();
        h.Append();
        h.SetFieldValue("CUSFACNO", "F001");
        inquiry_->Rules().PartnerEntered("F001");
        h.SetFieldValue("MUSTBILL", QString::fromUtf8(mustBill));
        TTable& l = inquiry_->Table2();
        ASSERT_EQ(h.State(), dsInsert);
        ASSERT_TRUE(inquiry_->ToolbarButton972->isEnabled());
        inquiry_->ToolbarButton972->click();
        ASSERT_EQ(l.State(), dsInsert) << boxes_->Texts().join("|").toStdString();
        l.SetFieldValue("UNITID", 2);
        l.SetFieldValue("GOODSNO", "G10");
        inquiry_->Rules().FillGoodsLine(10);
        l.SetFieldValue("TMP_QTYU", 20);
        EXPECT_EQ(l.FieldValue("QTYU").toDouble(), 20);
        l.Post();
        l.Edit();
        l.SetFieldValue("QTYU", 15);
        l.SetFieldValue("PRICEU", 240);
        l.Post();
        boxes_->Answer(IDYES);
        h.Post();
        ASSERT_EQ(h.State(), dsBrowse);
    }

    TBUYFORM* order_ = nullptr;
    TQUERYAFORM* inquiry_ = nullptr;
    TINDATAFORM* receiving_ = nullptr;
};

TEST_F(PurchaseOrderForm, AnInquiryOnScreenIsHandedOverWithItsReply) {
    answeredInquiry("Y");
    order_ = open<TBUYFORM>();
    EXPECT_TRUE(order_->BitBtn2->isEnabled());
    boxes_->Clear();
    boxes_->Answer(IDYES);
    order_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"目前的單號不在編輯狀態,即將新增一單號,確定要代入？"});
    ASSERT_EQ(order_->Table1().State(), dsInsert);
    EXPECT_EQ(order_->Table1().FieldValue("TAX").toDouble(), 5);
    EXPECT_EQ(order_->PartnerName->text(), "供應商");
    order_->Table2().First();
    EXPECT_EQ(order_->Table2().FieldValue("QTYU").toDouble(), 15);
    EXPECT_EQ(order_->Table2().FieldValue("PRICEU").toDouble(), 240);
    EXPECT_EQ(order_->Table2().FieldValue("QTY").toDouble(), 180);
    // 15 boxes at 240 with 5% tax.
    EXPECT_EQ(order_->TotalM->text(), "3,780");
    boxes_->Answer(IDYES);
    order_->DBNavigator971->BtnClick(nbPost);
    EXPECT_EQ(order_->Table1().State(), dsBrowse);
    EXPECT_DOUBLE_EQ(scalar("SELECT QTYWAIT FROM BUYS").toDouble(), 180);
    // Saved, the order is read-only until restored.
    boxes_->Clear();
    EXPECT_THROW(order_->DBNavigator971->BtnClick(nbEdit), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"單據已完成結算，必須先行\r\n還原後方可修改資料！"});
    EXPECT_EQ(order_->Table1().State(), dsBrowse);
}

// Without an inquiry on screen the copy-in ends with its message, and the order it opened is
// cancelled the usual way, question included.
TEST_F(PurchaseOrderForm, TheCopyInWantsAnInquiryOnScreen) {
    order_ = open<TBUYFORM>();
    boxes_->Answer(IDYES);  // 確定要代入？
    boxes_->Answer(IDOK);
    boxes_->Answer(IDYES);  // 確定要取消嗎？
    order_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(),
              QStringList({"目前的單號不在編輯狀態,即將新增一單號,確定要代入？",
                           "請先進入詢價單的畫面並移到欲代入的那筆", "確定要取消嗎？"}));
    EXPECT_EQ(order_->Table1().State(), dsBrowse);
    EXPECT_EQ(count("BUY"), 0);
    EXPECT_TRUE(order_->Rules().CanClose());
}

TEST_F(PurchaseOrderForm, AReceivingCopiesTheOrderOnScreenAndJumpsBack) {
    order_ = open<TBUYFORM>();
    TTable& h = order_->Table1();
    h.Append();
    h.SetFieldValue("CUSFACNO", "F001");
    order_->Rules().PartnerEntered("F001");
    for (const auto& [goods, qty] : {std::pair{11, 10.0}, std::pair{10, 2.0}}) {
        order_->ToolbarButton972->click();
        order_->Table2().SetFieldValue("UNITID", 3);
        order_->Table2().SetFieldValue("GOODSNO", goods == 11 ? "G11" : "G10");
        order_->Rules().FillGoodsLine(goods);
        order_->Table2().SetFieldValue("QTYU", qty);
        order_->Table2().SetFieldValue("PRICEU", 8);
        order_->Table2().Post();
    }
    // A closing order form is refused while it is typed.
    boxes_->Clear();
    EXPECT_FALSE(order_->Rules().CanClose());
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"});
    boxes_->Answer(IDYES);
    h.Post();
    const QString buyNo = h.FieldValue("BUYNO").toString();
    // The second line's remainder is cancelled: double click on its mark after restore.
    boxes_->Answer(IDYES);
    order_->bbtnFinish->click();
    ASSERT_EQ(h.State(), dsEdit);
    order_->Table2().Locate("SUBNO", "1");
    order_->DBGRIDW1->SetSelectedIndex(12);
    ASSERT_EQ(order_->DBGRIDW1->SelectedField()->FieldName(), "MARKCANCEL");
    order_->DBGRIDW1DblClick();
    EXPECT_EQ(order_->Table2().FieldValue("MARKCANCEL").toString(), "*");
    boxes_->Answer(IDYES);
    h.Post();

    receiving_ = open<TINDATAFORM>();
    EXPECT_TRUE(receiving_->BitBtn2->isEnabled());
    boxes_->Clear();
    boxes_->Answer(IDYES);
    receiving_->BitBtn2->click();
    ASSERT_EQ(receiving_->Table1().State(), dsInsert);
    EXPECT_EQ(receiving_->Table1().FieldValue("BUYNO").toString(), buyNo);
    EXPECT_EQ(count(receiving_->Rules().LinesTable()), 1);  // the cancelled line stays behind
    receiving_->Table2().First();
    receiving_->Table2().Edit();
    receiving_->Table2().SetFieldValue("QTYU", 4);
    receiving_->Table2().Post();
    boxes_->Answer(IDYES);
    receiving_->Table1().Post();
    EXPECT_DOUBLE_EQ(wait(buyNo, "0"), 6);

    // A double click on the receiving's order number brings its order back, wherever the order
    // form stood.
    h.First();
    boxes_->Clear();
    boxes_->Answer(IDYES);
    receiving_->DBEditW1DblClick();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要叫出採購單畫面？"});
    EXPECT_EQ(h.FieldValue("BUYNO").toString(), buyNo);
}

// The order's bar and status line offer F8 and F12: the keys do what they say.
TEST_F(PurchaseOrderForm, F8StartsAnOrderAndF12SavesIt) {
    order_ = open<TBUYFORM>();
    QApplication::setActiveWindow(order_);
    bool hinted = false;
    for (QLabel* l : order_->findChildren<QLabel*>())
        hinted |= l->text().startsWith("F8") && l->isVisible();
    EXPECT_TRUE(hinted);
    QTest::keyClick(order_, Qt::Key_F8);
    ASSERT_EQ(order_->Table1().State(), dsInsert);
    ASSERT_EQ(order_->Table2().State(), dsInsert);
    EXPECT_EQ(QApplication::focusWidget(), order_->DBEditW4);
    order_->Table1().SetFieldValue("CUSFACNO", "F001");
    order_->Rules().PartnerEntered("F001");
    order_->Table2().SetFieldValue("UNITID", 3);
    order_->Table2().SetFieldValue("GOODSNO", "G11");
    order_->Rules().FillGoodsLine(11);
    order_->Table2().SetFieldValue("QTYU", 5);
    order_->Table2().SetFieldValue("PRICEU", 8);
    boxes_->Answer(IDYES);
    QTest::keyClick(order_, Qt::Key_F12);
    EXPECT_EQ(order_->Table1().State(), dsBrowse);
    EXPECT_EQ(count("BUY"), 1);

    // The inquiry, the other purchase form with two grids, answers them too.
    inquiry_ = open<TQUERYAFORM>();
    QApplication::setActiveWindow(inquiry_);
    QTest::keyClick(inquiry_, Qt::Key_F8);
    ASSERT_EQ(inquiry_->Table1().State(), dsInsert);
    EXPECT_EQ(inquiry_->Table2().State(), dsInsert);
    inquiry_->Table2().Cancel();
    inquiry_->Table1().Cancel();
}

// "警告!已有進貨單明細" only once a line names goods: the empty line a new receiving starts with
// is no line to lose.
TEST_F(PurchaseOrderForm, TheReceivingWarnsOfItsLinesOnlyWhenOneHoldsGoods) {
    receiving_ = open<TINDATAFORM>();
    int f8 = Qt::Key_F8;
    receiving_->FormKeyDown(f8, Qt::NoModifier);
    ASSERT_EQ(receiving_->Table1().State(), dsInsert);
    ASSERT_EQ(receiving_->Table2().State(), dsInsert);
    for (const bool goods : {false, true}) {
        if (goods) {
            receiving_->Table2().SetFieldValue("UNITID", 3);
            receiving_->Table2().SetFieldValue("GOODSNO", "G11");
            receiving_->Rules().FillGoodsLine(11);
        }
        boxes_->Clear();
        boxes_->Answer(IDNO);
        receiving_->BitBtn2->click();
        EXPECT_EQ(boxes_->Texts(),
                  QStringList{goods ? "警告!已有進貨單明細,確定要代入？" : "確定要代入？"});
        EXPECT_EQ(receiving_->Table1().State(), dsInsert);
    }
    receiving_->Table2().Cancel();
    receiving_->Table1().Cancel();
}

TEST_F(PurchaseOrderForm, TheCopyInOfAReceivingWantsAnOrderOnScreen) {
    receiving_ = open<TINDATAFORM>();
    boxes_->Answer(IDYES);
    receiving_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList({"目前的單號不在編輯狀態,即將新增一單號,確定要代入？",
                                            "請先進入採購單的畫面並移到欲代入的那筆"}));
    EXPECT_EQ(receiving_->Table1().State(), dsBrowse);
    EXPECT_EQ(count("INDATA"), 0);
    // A typed number no order has.
    boxes_->Clear();
    boxes_->Answer(IDYES);
    receiving_->Table1().Append();
    receiving_->Table1().SetFieldValue("BUYNO", "NOSUCH");
    receiving_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList({"確定要代入？", "找不到你所輸入的採購單號"}));
    EXPECT_EQ(receiving_->Table1().State(), dsInsert);
    receiving_->Table1().Cancel();
}

// Bad input on the inquiry form: an unknown goods number, a monthly term without its day, an
// unknown vendor; each refused with its message and the inquiry kept as typed.
TEST_F(PurchaseOrderForm, TheInquiryRefusesBadInputAndKeepsWhatWasTyped) {
    inquiry_ = open<TQUERYAFORM>();
    TTable& h = inquiry_->Table1();
    inquiry_->DBNavigator971->BtnClick(nbInsert);
    ASSERT_EQ(h.State(), dsInsert);
    h.SetFieldValue("CUSFACNO", "F001");
    inquiry_->Rules().PartnerEntered("F001");
    inquiry_->ToolbarButton972->click();
    inquiry_->Table2().SetFieldValue("GOODSNO", "NOSUCH");
    boxes_->Clear();
    EXPECT_THROW(inquiry_->Table2().Post(), EAbort);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品或己經停用!"});
    inquiry_->Table2().Cancel();
    struct Case {
        const char* vendor;
        const char* payWay;
        const char* message;
    } cases[] = {{"F001", "M", "請輸入月結日!"},
                 {"F001", "A", "請輸入貨到後日數!"},
                 {"F404", "", "沒有此客戶或廠商編號!!!!!!"}};
    for (const Case& c : cases) {
        h.SetFieldValue("CUSFACNO", QString::fromUtf8(c.vendor));
        h.SetFieldValue("PAYWAY", QString::fromUtf8(c.payWay));
        h.SetFieldValue("PAYDAY", 0);
        boxes_->Clear();
        EXPECT_THROW(inquiry_->DBNavigator971->BtnClick(nbPost), EAbort);
        EXPECT_EQ(boxes_->Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(h.State(), dsInsert);
    }
    EXPECT_FALSE(inquiry_->Rules().CanClose());
    inquiry_->DBNavigator971->BtnClick(nbCancel);
    EXPECT_EQ(count("QUERYA"), 0);
}

// The space key on a price column opens the price menu of that side: a suggestion chosen from
// the asked side goes to the asked price, one from the reply side to the reply price.
TEST_F(PurchaseOrderForm, EachSideOfTheInquiryHasItsOwnPriceMenu) {
    exec("UPDATE SYSTEMS SET InPiKind = '0', MFRAC = 2");
    inquiry_ = open<TQUERYAFORM>();
    inquiry_->DBNavigator971->BtnClick(nbInsert);
    inquiry_->Table1().SetFieldValue("CUSFACNO", "F001");
    inquiry_->Rules().PartnerEntered("F001");
    inquiry_->ToolbarButton972->click();
    inquiry_->Table2().SetFieldValue("UNITID", 3);
    inquiry_->Table2().SetFieldValue("GOODSNO", "G10");
    inquiry_->Rules().FillGoodsLine(10);
    inquiry_->Table2().Post();
    auto* menu = inquiry_->findChild<QMenu*>(QStringLiteral("pmPrice1"));
    ASSERT_NE(menu, nullptr);
    struct Side {
        TDBGRIDW* grid;
        int column;
        const char* field;
        const char* other;
    } sides[] = {{inquiry_->DBGRIDW1, 6, "TMP_PRICEU", "PRICEU"},
                 {inquiry_->DBGRIDW2, 2, "PRICEU", "TMP_PRICEU"}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.field);
        inquiry_->Table2().Edit();
        inquiry_->Table2().SetFieldValue(side.field, 0);
        inquiry_->Table2().SetFieldValue(side.other, 7);
        side.grid->SetSelectedIndex(side.column);
        ASSERT_EQ(side.grid->SelectedField()->FieldName(), side.field);
        inquiry_->LineMenuKey(side.grid);
        EXPECT_TRUE(menu->isVisible());
        menu->actions()[1]->trigger();  // 批發價: 24 a box of 12 pieces
        menu->hide();
        EXPECT_DOUBLE_EQ(inquiry_->Table2().FieldValue(side.field).toDouble(), 2);
        EXPECT_DOUBLE_EQ(inquiry_->Table2().FieldValue(side.other).toDouble(), 7);
        inquiry_->Table2().Post();
    }
    inquiry_->DBNavigator971->BtnClick(nbCancel);
}

TEST_F(PurchaseOrderForm, TheMenuOpensBothFormsByName) {
    RegisterPurchasingForms();
    for (const char* name : {"BUYFORM", "QUERYAFORM"}) {
        TForm* f = FormRegistry::Create(QString::fromUtf8(name));
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(f->Name(), QString::fromUtf8(name));
        f->Free();
    }
}

}  // namespace
