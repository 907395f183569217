// Borrowing and lending as a user drives the forms: a borrowing typed and returned out from the
// return-out form's copy-in, with a typed line refused and closing refused while it is typed; a
// lending typed, with goods not in the warehouse refused, copied into a sales slip and sold.
#include <QTest>
#include <QToolButton>

#include "borrowfixture.h"
#include "core/mainglobals.h"
#include "platform/ui/dbnavigator.h"
#include "sales/outdataform.h"
#include "sales/salesforms.h"
#include "stock/borrowform.h"
#include "stock/lendform.h"
#include "stock/moveaform.h"
#include "stock/qborrowform.h"

namespace {

class BorrowLendForms : public BorrowFixture<TBorrowRules> {
  protected:
    void SetUp() override {
        BorrowFixture<TBorrowRules>::SetUp();
        rules_.reset();
        savedContext_ = ProgramContext();
        ProgramContext() = ctx_;
        RegisterStockForms();
        RegisterSalesForms();
    }
    void TearDown() override {
        for (TForm* f : TForm::Forms())
            if (f->objectName().endsWith("FORM")) f->Free();
        ProgramContext() = savedContext_;
        BorrowFixture<TBorrowRules>::TearDown();
    }
    template <class Form>
    Form* open() {
        auto* form = CreateForm<Form>();
        form->resize(1000, 700);
        form->Show();
        return form;
    }
    static void press(DBNavigator* nav, TNavigateBtn b) { nav->Button(b)->click(); }
    template <class Form>
    static void typeLine(Form* form, const char* goodsNo, double qty, int store = 1) {
        form->NewLineButton->click();
        form->Table2().SetFieldValue("STOREID", store);
        form->Table2().SetFieldValue("GOODSNO", goodsNo);
        form->Table2().SetFieldValue("QTYU", qty);
        press(form->LinePost, nbPost);
    }
    CoreContext savedContext_;
};

TEST_F(BorrowLendForms, ABorrowingIsReturnedOutByTheCopyIn) {
    auto* borrow = open<TBORROWFORM>();
    press(borrow->DBNavigator1, nbInsert);
    ASSERT_EQ(borrow->Table1().State(), dsInsert);
    borrow->Table1().SetFieldValue("CUSFACNO", "F001");
    typeLine(borrow, "G11", 5);
    typeLine(borrow, "G40", 1);  // one pack
    // Closing while the slip is typed is refused.
    boxes_->Clear();
    borrow->Close();
    EXPECT_TRUE(borrow->isVisible());
    EXPECT_EQ(boxes_->Texts().last(), "單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開");
    boxes_->Answer(IDYES);  // 是否確定完成？
    press(borrow->DBNavigator1, nbPost);
    ASSERT_EQ(count("BORROWS"), 2);
    EXPECT_EQ(borrow->PartnerName->text(), "大同行");
    const QString no = borrow->Table1().FieldValue("BORROWNO").toString();

    borrow->ReturnButton->click();
    auto* back = qobject_cast<TBORROWRFORM*>(TForm::FindForm("BORROWRFORM"));
    ASSERT_NE(back, nullptr);
    boxes_->Answer(IDYES);  // 目前的單號不在編輯狀態,即將新增一單號,確定要代入？
    back->CopyButton->click();
    ASSERT_EQ(back->Table1().State(), dsInsert);
    EXPECT_EQ(back->Table1().FieldValue("BORROWNO").toString(), no);
    EXPECT_EQ(back->Rules().LineCount(), 2);
    // A line typed by hand is refused on a slip of a borrowing.
    boxes_->Clear();
    typeLine(back, "G11", 1);
    EXPECT_EQ(boxes_->Texts().last(), "還出單必需用(代入借入單)不得自行輸入!!");
    press(back->LineCancel, nbCancel);
    boxes_->Answer(IDYES);
    press(back->DBNavigator1, nbPost);
    EXPECT_EQ(count("BORROWRS"), 2);
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(RETURNQTY) FROM BORROWS").toDouble(), 0);

    // The return query from the borrow slip: nothing is out, until the box is unticked.
    borrow->QueryReturnButton->click();
    auto* query = qobject_cast<TQBORROWFORM*>(TForm::FindForm("QBORROWFORM"));
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->NoEdit->text(), no);
    EXPECT_EQ(query->Query1.RecordCount(), 0);
    query->OpenOnly->setChecked(false);
    query->QueryButton->click();
    EXPECT_EQ(query->Query1.RecordCount(), 2);
}

TEST_F(BorrowLendForms, ALendingIsSoldThroughASalesSlip) {
    auto* lend = open<TLENDFORM>();
    press(lend->DBNavigator1, nbInsert);
    lend->Table1().SetFieldValue("CUSFACNO", "C001");
    lend->SlipRules().PartnerEntered("C001");
    EXPECT_EQ(lend->Table1().FieldValue("NAME1").toString(), "林小姐");
    EXPECT_EQ(lend->PartnerName->text(), "好客商店");
    boxes_->Clear();
    typeLine(lend, "G10", 2, 2);  // no stock row in warehouse 2
    EXPECT_EQ(boxes_->Texts().last(), "在指定的倉庫中沒有這種產品或己經停用.........");
    lend->Table2().SetFieldValue("STOREID", 1);
    press(lend->LinePost, nbPost);
    boxes_->Answer(IDOK);  // 確定完成？
    press(lend->DBNavigator1, nbPost);
    ASSERT_EQ(count("LENDS"), 1);
    const QString no = lend->Table1().FieldValue("LENDNO").toString();

    lend->SalesButton->click();
    auto* slip = qobject_cast<TOUTDATAFORM*>(TForm::FindForm("OUTDATAFORM"));
    ASSERT_NE(slip, nullptr);
    boxes_->Answer(IDYES);  // 目前的單號不在編輯狀態,即將新增一單號,確定要代入？
    slip->BitBtn3Click();
    ASSERT_TRUE(slip->Rules().HeaderEditing());
    EXPECT_EQ(slip->Table1().FieldValue("SALETYPE").toString(), "L");
    EXPECT_EQ(slip->Table1().FieldValue("ORDERNO").toString(), no);
    slip->Table2().First();
    EXPECT_DOUBLE_EQ(slip->Table2().FieldValue("QTYU").toDouble(), 2);
    EXPECT_EQ(slip->Table2().FieldValue("SN1").toString(), "0");

    // Closing a lend form while a new slip is typed asks first; No keeps it, Yes drops it.
    slip->Table1().Cancel();
    ASSERT_FALSE(slip->Rules().HeaderEditing());
    press(lend->DBNavigator1, nbInsert);
    typeLine(lend, "G11", 1);
    boxes_->Clear();
    boxes_->Answer(IDNO);
    lend->Close();
    EXPECT_EQ(boxes_->Texts().last(), "確定要取消嗎？");
    EXPECT_TRUE(lend->Rules().HeaderEditing());
    boxes_->Answer(IDYES);
    lend->Close();
    EXPECT_EQ(count("LENDS"), 1);
}

}  // namespace
