// The sales return form as a user drives it: F8, the slip's number, "代入銷貨單", F12 with the
// finish confirmed, "還原" and cancel; the buttons of screens not yet built; the menu's form name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/messageboxprompts.h"
#include "core/sharedroutines.h"
#include "formdriving.h"
#include "platform/ui/application.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "sales/outdatbform.h"
#include "sales/qrygetmform.h"
#include "sales/salesforms.h"
#include "salesreturnfixture.h"

namespace {

// Each test gets a return form built on the fixture's seeded database, shown and activated before
// the test body runs.
class SalesReturnForm : public AsProgramContext<SalesReturnFixture, true> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        // The program context must be set up first, since the form is created inside it.
        form_ = CreateForm<TOUTDATBFORM>();
        form_->resize(1280, 800);
        form_->Show();
        form_->FormActivate();
    }
    void TearDown() override {
        // The form is freed before the context it was created in is torn down; the null check
        // covers a SetUp that failed before the form existed.
        if (form_) form_->Free();
        AsProgramContext::TearDown();
    }

    TOUTDATBFORM* form_ = nullptr;
};

// The customer's tax number and addresses stand in boxes beside their captions, shown but not
// typed in (they are the customer's, not the return's).
TEST_F(SalesReturnForm, TheCustomersLookupsStandInBoxesBesideTheirCaptions) {
    // The customer's tax number and addresses are filled so that the slip's copied customer shows
    // text in each lookup box.
    exec(
        "UPDATE CUSFAC SET UNIFORM = '12345678', TRADDRESS = '台北市中山路1號', "
        "BIADDRESS = '台北市中正路2號' WHERE CUSFACNO = 'C001'");
    PressKey(form_, Qt::Key_F8);
    form_->Table1().SetFieldValue("OUTNO", "S1");
    // The import's confirmation is answered before the click, because the question is asked during
    // the click.
    boxes_->Answer(IDYES);
    form_->BitBtn2->click();
    ASSERT_EQ(form_->PartnerName->text(), "客戶甲");
    const std::pair<const char*, const char*> shown[] = {
        {"統一編號", "12345678"}, {"交貨地點", "台北市中山路1號"}, {"發票地址", "台北市中正路2號"}};
    for (const auto& [caption, value] : shown) {
        QLabel* label = nullptr;
        // A caption is found by its exact text, and its box through the label's buddy; if several
        // labels match, the last one is used.
        for (QLabel* l : form_->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(caption)) label = l;
        ASSERT_NE(label, nullptr) << caption;
        auto* box = qobject_cast<QLineEdit*>(label->buddy());
        ASSERT_NE(box, nullptr) << caption;
        EXPECT_TRUE(box->isVisible()) << caption;
        EXPECT_TRUE(box->isReadOnly()) << caption;
        EXPECT_EQ(box->text(), QString::fromUtf8(value)) << caption;
    }
    form_->Table1().Cancel();
}

// "稅率(&R)" and "單據折讓金額(&D)": the letter is underlined, not a literal "&", and Alt with it
// goes to the box beside the caption.
TEST_F(SalesReturnForm, AcceleratorCaptionsGoToTheirBoxes) {
    // Alt shortcuts reach only the active window, so the form is made active first.
    QApplication::setActiveWindow(form_);
    const struct {
        const char* caption;
        Qt::Key key;
        const char* box;
    } labels[] = {{"稅率(&R) ％", Qt::Key_R, "DBEditW13"},
                  {"單據折讓金額(&D)", Qt::Key_D, "DBEditW14"}};
    for (const auto& l : labels) {
        QLabel* label = nullptr;
        for (QLabel* candidate : form_->findChildren<QLabel*>())
            if (candidate->text() == QString::fromUtf8(l.caption)) label = candidate;
        ASSERT_NE(label, nullptr) << l.caption;
        QWidget* box = form_->findChild<QWidget*>(QString::fromLatin1(l.box));
        ASSERT_EQ(label->buddy(), box) << l.caption;
        // Focus is moved elsewhere before each key press, so that finding the focus on the box
        // proves the shortcut moved it.
        form_->findChild<QWidget*>("DBEditW6")->setFocus();  // the invoice number
        QTest::keyClick(form_, l.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), box) << l.caption;
    }
}

TEST_F(SalesReturnForm, AReturnEnteredFromItsSlipFinishesRestoresAndCancels) {
    EXPECT_EQ(form_->BitBtn2->text(), "代入銷貨單");
    EXPECT_TRUE(form_->BitBtn2->isEnabled());
    EXPECT_TRUE(form_->BitBtn1->isEnabled());  // 多功查詢
    EXPECT_TRUE(form_->BitBtn5->isEnabled());  // 列印
    EXPECT_FALSE(form_->BitBtn6->isEnabled());

    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    form_->Table1().SetFieldValue("OUTNO", "S1");
    ASSERT_EQ(form_->DBEditW1->text(), "S1");
    // The earlier messages are cleared, so that the list holds only the import's question.
    boxes_->Clear();
    boxes_->Answer(IDYES);
    form_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要代入？"});
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(form_->Table2().RecordCount(), 3);
    EXPECT_EQ(form_->PartnerName->text(), "客戶甲");
    // 3 + 3 at 10 and 24 at 2.5, tax 5 %.
    auto* total = form_->findChild<TDBEditW*>("DBEditW16");
    ASSERT_NE(total, nullptr);
    // (3 + 3) × 10 + 24 × 2.5 = 120, and the 5 % tax makes 126.
    EXPECT_EQ(total->text(), "126");

    boxes_->Clear();
    boxes_->Answer(IDYES);
    PressKey(form_, Qt::Key_F12);
    EXPECT_TRUE(boxes_->Texts().contains("是否確定完成？"));
    ASSERT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    // The fixture starts with 12 of G11 in warehouse 1 and 100 of G10 in warehouse 2; finishing
    // adds each line back.
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 12 + 6);
    EXPECT_DOUBLE_EQ(stockQty(2, 10), 100 + 24);
    // The first slip line's 2 from R0 plus 3 make 5; the other two lines are wholly returned.
    EXPECT_EQ(returned("S1"), "5,3,24");
    // This snapshot is taken after the finish, so that the restore-and-cancel below can be checked
    // to leave every total as it was.
    const QVariantList finished = postings();

    boxes_->Answer(IDYES);
    // Restoring opens the finished return for editing; cancelling keeps it finished and changes no
    // posting.
    form_->bbtnOutBFinish->click();
    EXPECT_EQ(form_->Table1().State(), dsEdit);
    form_->Table1().Cancel();
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(postings(), finished);

    // The vouchers that offset this return, and no other's.
    const QString no = form_->Table1().FieldValue("OUTBNO").toString();
    // The second voucher belongs to another return, so the dialog must list only R1.
    exec("INSERT INTO GMONEYOB (GETMONEYNO, OUTBNO, MONEYA) VALUES ('R1', :N, 30)", {{"N", no}});
    exec("INSERT INTO GMONEYOB (GETMONEYNO, OUTBNO, MONEYA) VALUES ('R2', 'OTHER', 99)");
    EXPECT_TRUE(form_->bnQryGetM->isEnabled());
    QStringList vouchers;
    // The timer reads the dialog's rows and closes it once the click has opened it; the
    // expectation after the click depends on that.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TQryGetMForm*>(TForm::FindForm(QStringLiteral("QryGetMForm")));
        ASSERT_NE(d, nullptr);
        for (d->qryData.First(); !d->qryData.Eof(); d->qryData.Next())
            vouchers << d->qryData.FieldByName("GETMONEYNO")->AsString();
        d->Close();
    });
    form_->bnQryGetM->click();
    EXPECT_EQ(vouchers, QStringList{"R1"});
}

TEST_F(SalesReturnForm, TheMenuItemOpensTheReturn) {
    // Registration is checked by the same name the created form carries.
    RegisterSalesForms();
    EXPECT_TRUE(FormRegistry::Registered(QStringLiteral("OUTDATBFORM")));
    EXPECT_EQ(form_->objectName(), "OUTDATBFORM");
}

}  // namespace
