// The purchase return form as a user drives it: the receiving open on the wanted document,
// "代入進貨單", F12 with the finish confirmed; "還原" on an unfinished return met while browsing;
// the menu's form and the buttons whose screens do not exist yet.
#include <QTest>
#include <QTimer>

#include "core/mainglobals.h"
#include "documents/qrypaymform.h"
#include "formdriving.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "purchasing/indatabform.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingforms.h"
#include "returnfixture.h"

namespace {

const QString kReceiving = QStringLiteral("114110001");

class PurchaseReturnForm : public AsProgramContext<PurchaseReturnFixture> {
  protected:
    void TearDown() override {
        if (form_) form_->Free();
        if (receiving_) receiving_->Free();
        AsProgramContext::TearDown();
    }
    void open() {
        form_ = CreateForm<TINDATABFORM>();
        form_->resize(1200, 800);
        form_->Show();
    }

    TINDATABFORM* form_ = nullptr;
    TINDATAFORM* receiving_ = nullptr;
};

// A line typed on a free return is filled as a receiving's line is: the price the vendor was
// last charged for the goods is suggested.
TEST_F(PurchaseReturnForm, ATypedLineIsOfferedTheVendorsPrice) {
    exec(
        "INSERT INTO HISTORY (CUSFACID, GOODSID, INPRICE, INUPDDATE) VALUES "
        "(100, 11, 12, '114/10/01')");
    open();
    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    form_->Table1().SetFieldValue("CUSFACNO", "F001");
    ASSERT_TRUE(form_->Rules().PartnerEntered("F001"));
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    TypeCell(form_, "GOODSNO", "G11");
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNAME").toString(), "螺絲");
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 12);
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

TEST_F(PurchaseReturnForm, EnterAReturnFromTheReceivingOnScreen) {
    seedReceiving(kReceiving, {{11, 10, 12, 4}, {10, 3, 2, 0}});
    seedReturn(QStringLiteral("RB0000001"), kReceiving, 11, 4);
    receiving_ = CreateForm<TINDATAFORM>();
    ASSERT_TRUE(receiving_->Table1().Locate("INNO", kReceiving));
    open();
    EXPECT_TRUE(form_->BitBtn2->isEnabled());
    EXPECT_TRUE(form_->BitBtn1->isEnabled());   // 多功查詢
    EXPECT_TRUE(form_->BitBtn5->isEnabled());   // 列　　印
    EXPECT_FALSE(form_->BitBtn6->isEnabled());  // the slip print dialog comes later

    boxes_->Clear();
    boxes_->Answer(IDYES);
    form_->BitBtn2->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"目前的單號不在編輯狀態,即將新增一單號,確定要代入？"});
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(form_->Table1().FieldValue("INNO").toString(), kReceiving);
    EXPECT_EQ(form_->PartnerName->text(), "供應商");
    EXPECT_EQ(count(form_->Rules().LinesTable()), 2);
    form_->Table2().First();
    EXPECT_EQ(form_->Table2().FieldValue("QTYU").toDouble(), 6);
    // 6 at 12 and 3 at 2, with 5% tax.
    EXPECT_EQ(form_->TotalM->text(), "82");

    boxes_->Answer(IDYES);
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(stockQty(11), 44);
    EXPECT_EQ(stockQty(10), 47);
    EXPECT_EQ(returnedQty(kReceiving), (QList<int>{10, 3}));
    EXPECT_TRUE(form_->bbtnInBFinish->isEnabled());

    // The vouchers that offset this return, and no other's.
    const QString no = form_->Table1().FieldValue("INBNO").toString();
    exec("INSERT INTO PMONEYIB (PAYMONEYNO, INBNO, MONEYA) VALUES ('P1', :N, 30)", {{"N", no}});
    exec("INSERT INTO PMONEYIB (PAYMONEYNO, INBNO, MONEYA) VALUES ('P2', 'OTHER', 99)");
    EXPECT_TRUE(form_->bnQryGetM->isEnabled());
    QStringList vouchers;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TQryPayMForm*>(TForm::FindForm(QStringLiteral("QryPayMForm")));
        ASSERT_NE(d, nullptr);
        for (d->qryData.First(); !d->qryData.Eof(); d->qryData.Next())
            vouchers << d->qryData.FieldByName("PAYMONEYNO")->AsString();
        d->Close();
    });
    form_->bnQryGetM->click();
    EXPECT_EQ(vouchers, QStringList{"P1"});
}

TEST_F(PurchaseReturnForm, RestoreButtonFinishesAnUnfinishedReturnMetWhileBrowsing) {
    seedReceiving(kReceiving, {{11, 10, 12, 0}});
    seedReturn(QStringLiteral("RB0000001"), kReceiving, 11, 4);
    exec("UPDATE INDATAB SET FINISH = 'N'");
    open();
    ASSERT_EQ(form_->Table1().FieldValue("FINISH").toString(), "N");
    boxes_->Clear();
    boxes_->Answer(IDYES);
    form_->bbtnInBFinish->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定完成？"});
    EXPECT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(scalar("SELECT FINISH FROM INDATAB").toString(), "Y");
    EXPECT_EQ(stockQty(11), 46);
    EXPECT_EQ(returnedQty(kReceiving), QList<int>{4});
}

// Without "新增" only the insert button goes; the copy-in still starts a new return.
TEST_F(PurchaseReturnForm, MissingInsertRightLeavesTheCopyIn) {
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'CLERK', "
        "'進退單(&A)', '查看')");
    LoginUserID = "CLERK";
    open();
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbInsert));
    EXPECT_TRUE(form_->BitBtn2->isEnabled());
}

TEST_F(PurchaseReturnForm, TheMenuOpensTheReturnByItsName) {
    RegisterPurchasingForms();
    EXPECT_TRUE(FormRegistry::Registered(QStringLiteral("INDATABFORM")));
}

}  // namespace
