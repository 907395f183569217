// The quotation form, the sales order's "代入報價單" and the slip copying form, driven as a user
// drives them: bad input refused with its message, a gift goods typed in the grid, the quotation
// saved, the order filled from it, and the copies made
// from the slip's "銷單複製".
#include <QTest>
#include <QTimer>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "formdriving.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "sales/copyoutform.h"
#include "sales/orderaform.h"
#include "sales/outdataform.h"
#include "sales/quoteform.h"
#include "sales/salesforms.h"
#include "salesslipfixture.h"

namespace {

class QuotationForm : public AsProgramContext<SalesSlipFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        RegisterSalesForms();
        form_ = qobject_cast<TQUOTEFORM*>(FormRegistry::Create("QUOTEFORM"));
        form_->resize(1280, 800);
        form_->Show();
        form_->FormActivate();
    }
    void TearDown() override {
        // Every form the case opened: none may outlive the database its rules hold.
        while (!TForm::Forms().isEmpty()) TForm::Forms().last()->Free();
        AsProgramContext::TearDown();
    }
    bool told(const QString& text) const { return boxes_->Texts().contains(text); }

    TQUOTEFORM* form_ = nullptr;
};

TEST_F(QuotationForm, AQuotationIsTypedRefusedWithoutATermAndCopiedIntoAnOrder) {
    EXPECT_EQ(form_->Caption(), "報價單");
    EXPECT_TRUE(form_->BitBtn5->isEnabled());  // 列印報價: the inquiry and quotation sheet
    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    exec("UPDATE CUSFAC SET GETWAY = NULL WHERE CUSFACNO = 'C002'");
    QTest::keyClicks(form_->DBEditW4, "C002");
    form_->DBEditW4Exit();
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    EXPECT_EQ(form_->Table2().FieldValue("UNITID").toInt(), 3);
    TypeCell(form_, "GOODSNO", "P30");  // a gift package valid today brings its contents
    EXPECT_EQ(form_->Table2().RecordCount(), 3);
    PressKey(form_, Qt::Key_F12);
    EXPECT_TRUE(told("付款方式尚未輸入,請輸入! "));
    EXPECT_EQ(count("QUOTE"), 0);
    form_->Table1().SetFieldValue("GETWAY", "C");
    boxes_->Answer(IDYES);  // 是否確定完成？
    PressKey(form_, Qt::Key_F12);
    ASSERT_FALSE(form_->Rules().HeaderEditing());
    EXPECT_EQ(count("QUOTES"), 3);

    auto* order = qobject_cast<TORDERAFORM*>(FormRegistry::Create("ORDERAFORM"));
    ASSERT_NE(order, nullptr);
    EXPECT_TRUE(order->BitBtn2->isEnabled());
    boxes_->Answer(IDYES);  // 確定要代入？
    order->BitBtn2->click();
    ASSERT_TRUE(order->Rules().HeaderEditing());
    EXPECT_EQ(order->Table1().FieldValue("CUSFACNO").toString(), "C002");
    EXPECT_EQ(order->Table1().FieldValue("GETWAY").toString(), "C");
    EXPECT_EQ(order->Table2().RecordCount(), 3);
}

TEST_F(QuotationForm, TheOrderCopyInNeedsAQuotationForm) {
    form_->Free();
    auto* order = qobject_cast<TORDERAFORM*>(FormRegistry::Create("ORDERAFORM"));
    boxes_->Answer(IDYES);
    order->BitBtn2->click();
    EXPECT_TRUE(told("錯誤! 無報價單!"));
    EXPECT_FALSE(order->Rules().HeaderEditing());
}

TEST_F(QuotationForm, TheSlipCopyingFormCopiesToTheChosenCustomers) {
    auto* slip = qobject_cast<TOUTDATAFORM*>(FormRegistry::Create("OUTDATAFORM"));
    slip->Table1().Append();
    slip->Table1().SetFieldValue("CUSFACNO", "C001");
    slip->Rules().PartnerEntered("C001");
    slip->Table2().Append();
    slip->Rules().FillGoodsLine(11);
    slip->Table2().Post();
    boxes_->Answer(IDYES);
    slip->Table1().Post();
    ASSERT_TRUE(slip->bnCopyOut->isEnabled());

    // The source's salesperson and payment term rows are gone, and C002 has no salesperson: the
    // slip shows and the customer is found all the same.
    exec("UPDATE OUTDATA SET SALESID = 77, GETWAY = 'X'");
    exec("UPDATE CUSFAC SET SALESID = NULL WHERE CUSFACNO = 'C002'");
    auto* copy = CreateForm<TCopyOutFORM>(slip->Rules());
    copy->SourceOutNo = slip->Table1().FieldValue("OUTNO").toString();
    copy->FormShow();
    EXPECT_EQ(copy->DBGridM->rowCount(), 1);
    EXPECT_EQ(copy->DBGridD->rowCount(), 1);
    // Both number boxes empty find nothing; a double-click on nothing says so.
    copy->BtnQryCusClick();
    EXPECT_EQ(copy->DBGridS->rowCount(), 0);
    copy->DBGridSDblClick();
    EXPECT_TRUE(told("沒有任何資料可選取"));
    QTest::keyClicks(copy->edtText1, "c001");
    copy->edtText2->setText("C002");
    copy->BtnQryCusClick();
    ASSERT_EQ(copy->DBGridS->rowCount(), 2);
    copy->DBGridS->setCurrentCell(1, 0);
    copy->DBGridSDblClick();
    copy->DBGridSDblClick();  // the same customer twice is copied twice
    EXPECT_EQ(copy->lblCount->text(), "2 筆");
    boxes_->Answer(IDCANCEL);
    copy->btnCopyClick();
    EXPECT_EQ(count("OUTDATA"), 1);
    boxes_->Answer(IDOK);
    copy->btnCopyClick();
    EXPECT_TRUE(told("已複製完成2 筆 至銷貨單")) << boxes_->Texts().join("|").toStdString();
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM OUTDATA WHERE CUSFACNO = 'C002' AND FINISH = 'Y'").toInt(), 2);
    copy->Free();
}

TEST_F(QuotationForm, TypedSlipNumbersDisableTheCopying) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'OUTNO'");
    auto* slip = qobject_cast<TOUTDATAFORM*>(FormRegistry::Create("OUTDATAFORM"));
    EXPECT_FALSE(slip->bnCopyOut->isEnabled());
}

}  // namespace
