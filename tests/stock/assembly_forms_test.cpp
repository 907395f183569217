// The assembly order as a user drives it: the product and quantity checked by "產生原料", the
// materials generated once, an issue slip opened from the order, filled and confirmed, the slip
// form kept open while a slip is open, receipts entered in the grid, and the closing; and the
// dismantling order's issue row applied by "領".
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolButton>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/mdimainwindow.h"
#include "stock/prints/printcondform.h"
#include "stock/slips/moveaform.h"
#include "stock/workorders/assembleform.h"
#include "stock/workorders/decompform.h"
#include "stock/workorders/workslipform.h"
#include "stockformfixture.h"
#include "workorderfixture.h"

namespace {

class WorkOrderForms : public StockFormFixture<WorkOrderFixture> {
  protected:
    // Every text the user was shown, by the form or by the rules, and the lists emptied.
    QStringList shown() {
        QStringList all = boxes_->Texts() + messages_;
        boxes_->Clear();
        messages_.clear();
        return all;
    }
};

// "領料單" and "退料單" open in the main window as its other forms do, not loose over its menu.
TEST_F(WorkOrderForms, TheOrdersSlipsOpenAsChildWindowsOfTheMainWindow) {
    MdiMainWindow main;
    main.resize(1000, 700);
    main.show();
    auto* form = CreateForm<TASSEFORM>();
    FormRegistry::Adopt(form);
    form->Show();
    for (auto [button, name] :
         {std::pair{form->GetButton, "ASSEGETFORM"}, std::pair{form->BackButton, "ASSEBAKFORM"}}) {
        button->click();
        TForm* slip = TForm::FindForm(QString::fromLatin1(name));
        ASSERT_NE(slip, nullptr) << name;
        ASSERT_TRUE(slip->IsMdiChild()) << name;
        EXPECT_EQ(slip->SubWindow()->mdiArea(), main.findChild<QMdiArea*>()) << name;
        EXPECT_TRUE(slip->SubWindow()->isVisible()) << name;
    }
}

TEST_F(WorkOrderForms, AnAssemblyFromItsMaterialsToItsClosing) {
    auto* form = CreateForm<TASSEFORM>();
    form->Show();
    EXPECT_TRUE(form->PrintButton->isEnabled());
    press(form->DBNavigator1, nbInsert);
    form->Table1.SetFieldValue("GOODSID", 20);
    form->Table1.SetFieldValue("GOODSNO", "P20");
    form->Table1.SetFieldValue("QTY", 0);
    form->MakeButton->click();
    EXPECT_EQ(shown(), QStringList{"生產數量沒有輸入!!!"});
    form->Table1.SetFieldValue("QTY", 4);
    form->MakeButton->click();
    const QString order = form->CurrentOrderNo();
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(form->Table2.RecordCount(), 3);
    EXPECT_FALSE(form->MakeButton->isEnabled());
    EXPECT_FALSE(form->DBNavigator1->ButtonVisible(nbDelete));
    press(form->DBNavigator1, nbEdit);
    EXPECT_TRUE(form->QtyEdit->isReadOnly());  // the materials follow the planned quantity
    EXPECT_TRUE(form->GoodsNoEdit->isReadOnly());
    press(form->DBNavigator1, nbCancel);

    // The issue slip, opened from the order on that order.
    form->GetButton->click();
    auto* slip = qobject_cast<TWorkSlipForm*>(TForm::FindForm("ASSEGETFORM"));
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->OrderNo(), order);
    EXPECT_FALSE(slip->FillButton->isEnabled());
    EXPECT_TRUE(slip->PrintButton->isEnabled());
    slip->NewButton->click();
    ASSERT_FALSE(slip->OpenSlipNo().isEmpty());
    slip->FillButton->click();
    EXPECT_EQ(slip->Table2.RecordCount(), 3);
    slip->Table2.First();
    slip->Table2.Edit();
    slip->Table2.SetFieldValue("QTY", 8);  // M21 issued in part
    press(slip->LinePost, nbPost);
    EXPECT_EQ(slip->Table2.FieldValue("SumCost").toDouble(), 64);
    // The form stays while its slip is open, and the order does not move it elsewhere.
    slip->Close();
    EXPECT_EQ(shown(), QStringList{"請先確認領料單"});
    ASSERT_EQ(TForm::FindForm("ASSEGETFORM"), slip);
    form->GetButton->click();
    EXPECT_EQ(shown(), QStringList{"請先確認領料單"});
    const QString issued = slip->OpenSlipNo();
    slip->ConfirmButton->click();
    EXPECT_TRUE(slip->OpenSlipNo().isEmpty());
    // Each print button hands its number to its print conditions.
    for (auto [button, name, number] : {std::tuple{slip->PrintButton, "QPC3FORM", issued},
                                        std::tuple{form->PrintButton, "QPC2FORM", order}}) {
        button->click();
        auto* print = qobject_cast<TStockPrintForm*>(TForm::FindForm(name));
        ASSERT_NE(print, nullptr) << name;
        EXPECT_EQ(print->SingleEdit->text(), number) << name;
        print->Close();
    }
    EXPECT_DOUBLE_EQ(stockQty(1, 21), 92);
    EXPECT_DOUBLE_EQ(stockQty(1, 22), 96);
    form->Reread();
    form->Table2.First();
    EXPECT_EQ(form->Table2.FieldValue("TRUEQTY").toDouble(), 8);
    EXPECT_EQ(form->Table2.FieldValue("STOCKCOST").toDouble(), 8);

    // Receipts in the grid: each stored with its stock; one too many is dropped.
    form->Pages->setCurrentIndex(1);
    for (double qty : {3.0, 2.0}) {
        press(form->ReceiptInsert, nbInsert);
        form->Table3.SetFieldValue("QTY", qty);
        press(form->ReceiptPost, nbPost);
    }
    EXPECT_EQ(shown(), QStringList{"完成數量已經超過生產數量!!!"});
    EXPECT_EQ(form->Table3.RecordCount(), 1);
    EXPECT_EQ(form->Table1.FieldValue("FINISHQTY").toDouble(), 3);
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 8);
    EXPECT_TRUE(form->ReceiptGrid->ReadOnly());  // a stored receipt is final

    boxes_->Answer(IDYES);  // 完成數量不同,確定要結案?
    form->CloseButton->click();
    EXPECT_EQ(shown(), QStringList{"完成數量不同,確定要結案?"});
    EXPECT_FALSE(form->Table1.FieldValue("FINISHDATE2").toString().isEmpty());
    // 8×8 + 4×30 + 4×1 = 188 over three made.
    EXPECT_EQ(form->Table1.FieldValue("COST").toDouble(), 188);
    EXPECT_DOUBLE_EQ(goodsCost(20), 62.7);
    EXPECT_FALSE(form->CloseButton->isEnabled());
    EXPECT_FALSE(form->ReceiptInsert->isEnabled());
    slip->NewButton->click();
    EXPECT_EQ(shown(), QStringList{"此加工單已結案無法領料"});
    EXPECT_TRUE(slip->OpenSlipNo().isEmpty());
}

TEST_F(WorkOrderForms, ADismantlingIssueRowIsAppliedByItsButtonOnce) {
    auto* form = CreateForm<TDECOMPFORM>();
    form->Show();
    press(form->DBNavigator1, nbInsert);
    form->Table1.SetFieldValue("GOODSID", 20);
    form->Table1.SetFieldValue("QTY", 2);
    form->MakeButton->click();
    EXPECT_EQ(form->Table1.FieldValue("GOODSNO").toString(), "P20");
    EXPECT_EQ(form->Table2.RecordCount(), 2);  // the tape is used up, not obtained
    form->Pages->setCurrentIndex(1);
    press(form->IssueInsert, nbInsert);
    form->Table3.SetFieldValue("QTY", 2);
    form->IssueButton->click();
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 3);
    EXPECT_EQ(form->Table3.FieldValue("GOODSCOST").toDouble(), 100);
    EXPECT_FALSE(form->IssueButton->isEnabled());
    EXPECT_TRUE(form->IssueGrid->ReadOnly());
    press(form->IssueInsert, nbInsert);
    form->Table3.SetFieldValue("QTY", 1);
    form->IssueButton->click();
    EXPECT_EQ(shown(), QStringList{"領用數量大於柝解數量!領料異常請檢查資料"});
    EXPECT_EQ(form->Table3.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(stockQty(1, 20), 3);

    form->ReceiptButton->click();
    auto* slip = qobject_cast<TWorkSlipForm*>(TForm::FindForm("DECINFORM"));
    ASSERT_NE(slip, nullptr);
    slip->NewButton->click();
    slip->FillButton->click();
    slip->ConfirmButton->click();
    EXPECT_DOUBLE_EQ(stockQty(1, 21), 105);
    form->Reread();
    EXPECT_EQ(form->Table1.FieldValue("TRUEQTY").toDouble(), 2);
}

}  // namespace
