// The receiving form as a user drives it: F8, the vendor picker, a goods line from the goods
// picker, F12 with the finish confirmed, then "還原" and cancel; and the close guard.
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfacform.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "documents/qrypaymform.h"
#include "formdriving.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbnavigator.h"
#include "programcontextfixture.h"
#include "purchasing/indataform.h"
#include "receivingfixture.h"

namespace {

class ReceivingForm : public AsProgramContext<ReceivingFixture> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        form_ = CreateForm<TINDATAFORM>();
        form_->resize(1200, 800);
        form_->Show();
    }
    void TearDown() override {
        if (form_) form_->Free();
        AsProgramContext::TearDown();
    }
    // Runs pick on the modal form named name as soon as it shows.
    template <class Picker>
    void whenShown(const char* name, std::function<void(Picker*)> pick) {
        QTimer::singleShot(0, [name, pick] {
            auto* picker = qobject_cast<Picker*>(TForm::FindForm(QString::fromUtf8(name)));
            ASSERT_NE(picker, nullptr);
            pick(picker);
        });
    }

    TINDATAFORM* form_ = nullptr;
};

TEST_F(ReceivingForm, EnterWithPickersSaveAndRestore) {
    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_FALSE(form_->bbtnInFinish->isEnabled());
    whenShown<TCHCUSFACFORM>("CHCUSFACFORM", [](TCHCUSFACFORM* p) {
        p->EditW1->setText("F001");
        p->SearchClick();
        p->Choose();
    });
    form_->SpeedButton1Click();
    EXPECT_EQ(form_->Table1().FieldValue("CUSFACNO").toString(), "F001");
    EXPECT_EQ(form_->PartnerName->text(), "供應商");

    ASSERT_EQ(form_->Table2().State(), dsInsert);  // F8 started the first line too
    EXPECT_FALSE(form_->ToolbarButton972->isEnabled());
    form_->Table2().SetFieldValue("UNITID", 3);
    whenShown<TCHGOODSFORM>("CHGOODSFORM", [](TCHGOODSFORM* p) {
        p->Edit1->setText("G11");
        p->BitBtn1Click();
        p->DBGrid1Choose();
    });
    form_->DBGRIDW1EditButtonClick();
    EXPECT_EQ(form_->Table2().FieldValue("GOODSNO").toString(), "G11");
    form_->Table2().SetFieldValue("QTYU", 10);
    form_->Table2().SetFieldValue("PRICEU", 12);
    form_->Table2().Post();
    EXPECT_EQ(form_->TotalM->text(), "126");  // 120 and 5% tax, as soon as the line is saved
    form_->Table1().SetFieldValue("DISCOUNT", 1000);
    EXPECT_EQ(form_->TotalM->text(), "-874");
    form_->Table1().SetFieldValue("DISCOUNT", 0);

    boxes_->Answer(IDYES);
    PressKey(form_, Qt::Key_F12);
    EXPECT_EQ(form_->Table1().State(), dsBrowse);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_TRUE(form_->bbtnInFinish->isEnabled());
    EXPECT_FALSE(form_->ToolbarButton972->isEnabled());

    boxes_->Answer(IDYES);
    form_->bbtnInFinish->click();
    EXPECT_EQ(form_->Table1().State(), dsEdit);
    EXPECT_EQ(stockQty(11), 20);  // stored as finished until the save
    // The restored document stands open on its line; a new line waits until that one is saved.
    EXPECT_EQ(form_->Table2().State(), dsEdit);
    EXPECT_FALSE(form_->ToolbarButton972->isEnabled());
    form_->Table2().Post();
    EXPECT_TRUE(form_->ToolbarButton972->isEnabled());

    boxes_->Clear();
    form_->Close();  // refused while editing
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(boxes_->Texts().last(), "單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開");

    form_->Table1().Cancel();
    EXPECT_EQ(stockQty(11), 20);
    EXPECT_EQ(form_->Table1().FieldValue("FINISH").toString(), "Y");
    QPixmap shot = form_->grab();
    shot.save(QStringLiteral("/tmp/indataform.png"));
}

// The first click into the lines from the header's last box edits the cell clicked; Tab from
// that box still goes on to the order number.
TEST_F(ReceivingForm, AClickFromTheHeaderIntoTheLinesEditsTheCellClicked) {
    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table2().State(), dsInsert);
    whenShown<TCHCUSFACFORM>("CHCUSFACFORM", [](TCHCUSFACFORM* p) {
        p->EditW1->setText("F001");
        p->SearchClick();
        p->Choose();
    });
    form_->SpeedButton1Click();
    // The window system gives the form its activation back once the picker closes.
    QApplication::setActiveWindow(form_);
    QCoreApplication::processEvents();

    form_->DBEditW17->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(form_->focusWidget(), form_->DBEditW17);
    QTest::keyClick(form_->DBEditW17, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->focusWidget(), form_->DBEditW1);

    form_->DBEditW17->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    const int note = GridColumn(form_, "NOTE");
    QWidget* viewport = form_->DBGRIDW1->viewport();
    const QRect cell = form_->DBGRIDW1->visualRect(form_->DBGRIDW1->model()->index(0, note));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->focusWidget(), form_->DBGRIDW1);
    EXPECT_EQ(form_->DBGRIDW1->SelectedField()->FieldName(), "NOTE");
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// After the vendor's number Enter goes on to the next box to fill, as on the sales slip, so what
// is typed next lands there and not on a button beside the number.
TEST_F(ReceivingForm, EnterAfterTheVendorsNumberGoesOnToTheNextBoxToFill) {
    QApplication::setActiveWindow(form_);
    PressKey(form_, Qt::Key_F8);
    form_->DBEditW4->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), form_->DBEditW4);
    QTest::keyClicks(form_->DBEditW4, "F001");
    QTest::keyClick(form_->DBEditW4, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form_->PartnerName->text(), "供應商");
    EXPECT_EQ(QApplication::focusWidget(), form_->DBLookupComboBox2);
    // Backwards too: Shift+Tab from the payment terms comes back to the number.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), form_->DBEditW4);
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

TEST_F(ReceivingForm, ViewerHasNoButtonThatChangesADocument) {
    form_->Free();
    form_ = nullptr;
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'VIEWER', "
        "'進貨單(&N)', '查看')");
    LoginUserID = "VIEWER";
    form_ = CreateForm<TINDATAFORM>();
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbInsert));
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbEdit));
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbDelete));
    EXPECT_FALSE(form_->bbtnInFinish->isVisibleTo(form_));
    EXPECT_FALSE(form_->BitBtn2->isEnabled());
    // F8 is no button: it still starts a header, but the read-only lines take no new line.
    boxes_->Clear();
    EXPECT_ANY_THROW(PressKey(form_, Qt::Key_F8));
    EXPECT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(form_->Table2().State(), dsBrowse);
    EXPECT_FALSE(form_->ToolbarButton972->isEnabled());
    // Disabled buttons stay disabled whatever the mode.
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbDelete));
    form_->Table1().Cancel();
    EXPECT_FALSE(db_->InTransaction());
}

// A clerk may add and change documents but not delete them: the delete button shown while a
// document is open stays disabled.
TEST_F(ReceivingForm, MissingRightStaysMissingInEditing) {
    form_->Free();
    form_ = nullptr;
    for (const char* right : {"新增", "修改", "增修細項", "完成及還原"})
        exec(
            "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES ('001', 'CLERK', "
            "'進貨單(&N)', :R)",
            {{"R", QString::fromUtf8(right)}});
    LoginUserID = "CLERK";
    form_ = CreateForm<TINDATAFORM>();
    form_->Show();
    PressKey(form_, Qt::Key_F8);
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_TRUE(form_->DBNavigator971->ButtonEnabled(nbPost));
    EXPECT_FALSE(form_->DBNavigator971->ButtonEnabled(nbDelete));
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// The payment term is chosen by its name and stored as its code; the warehouse of a line is
// shown and chosen by its name.
TEST_F(ReceivingForm, PaymentTermAndWarehouseByName) {
    exec("INSERT INTO STORE (STOREID, STORENO, STORENAME) VALUES (2, '002', '分倉')");
    form_->Free();
    form_ = CreateForm<TINDATAFORM>();
    form_->Show();
    PressKey(form_, Qt::Key_F8);
    QComboBox* payWay = form_->DBLookupComboBox2;
    const int monthly = payWay->findText("月結");
    ASSERT_GE(monthly, 0);
    payWay->setCurrentIndex(monthly);
    emit payWay->activated(monthly);
    EXPECT_EQ(form_->Table1().FieldValue("PAYWAY").toString(), "M");

    EXPECT_EQ(form_->Table2().FieldValue("STORENM").toString(), "主倉庫");
    form_->Table2().FieldByName("STORENM")->SetAsString("分倉");
    EXPECT_EQ(form_->Table2().FieldValue("STOREID").toInt(), 2);
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

// Numbers typed by the user: F8 gives an empty number (so its new line is refused), the number
// edit opens, and a number already used is refused as the edit is left.
TEST_F(ReceivingForm, TypedNumberIsCheckedAsItIsLeft) {
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'INNO'");
    exec("INSERT INTO INDATA (INNO, FINISH) VALUES ('USED00001', 'Y')");
    boxes_->Clear();
    EXPECT_ANY_THROW(PressKey(form_, Qt::Key_F8));
    ASSERT_EQ(form_->Table1().State(), dsInsert);
    EXPECT_EQ(form_->Table1().FieldValue("INNO").toString(), "");
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!缺少單據編號!"});
    EXPECT_FALSE(form_->DBEditW18->ReadOnly());

    form_->Table1().SetFieldValue("INNO", "USED00001");
    EXPECT_THROW(form_->DBEditW18Exit(), EAbort);
    EXPECT_EQ(boxes_->Texts().last(), "單號重覆!!此單號已經被使用了!!");
    form_->Table1().SetFieldValue("INNO", "NEW000001");
    EXPECT_NO_THROW(form_->DBEditW18Exit());
    form_->Table1().Cancel();
    EXPECT_TRUE(form_->DBEditW18->ReadOnly());
}

// With no document on the form, "還原" has nothing to finish or restore.
TEST_F(ReceivingForm, RestoreWithoutADocumentDoesNothing) {
    ASSERT_TRUE(form_->Table1().IsEmpty());
    boxes_->Clear();
    form_->bbtnInFinish->click();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_TRUE(coreMessages_.isEmpty());
    EXPECT_FALSE(db_->InTransaction());
}

// "應付已沖查詢": the settlement lines of this document only, found also when its number holds a
// quote; a purchase return reads its own table.
TEST_F(ReceivingForm, SettlementDetailListsTheDocumentsVoucherLines) {
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P1', 'A''1', 30)");
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P2', 'A''1', 45)");
    exec("INSERT INTO PMONEYI (PAYMONEYNO, INNO, MONEYA) VALUES ('P3', 'B1', 99)");
    exec("INSERT INTO PMONEYIB (PAYMONEYNO, INBNO, MONEYA) VALUES ('P4', 'R1', 7)");
    const struct {
        const char* no;
        int isReturn;
        int rows;
    } cases[] = {{"A'1", 0, 2}, {"B1", 0, 1}, {"NONE", 0, 0}, {"R1", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.no);
        auto* detail = new TQryPayMForm;
        detail->DocNo = QString::fromUtf8(c.no);
        detail->IsReturn = c.isReturn;
        detail->FormShow();
        EXPECT_EQ(detail->qryData.RecordCount(), c.rows);
        EXPECT_EQ(
            detail->DBGrid1->Model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
            "應付沖帳單號");
        EXPECT_EQ(
            detail->DBGrid1->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            c.isReturn ? "進退單號" : "進貨單號");
        detail->Free();
    }
}

TEST_F(ReceivingForm, PriceMenuOffersTheSlotsAndAUnitChangeRefillsTheLine) {
    form_->FormActivate();
    PressKey(form_, Qt::Key_F8);
    form_->Table1().SetFieldValue("CUSFACID", 201);
    form_->Table1().SetFieldValue("CUSFACNO", "F001");
    form_->Table2().SetFieldValue("UNITID", 3);
    form_->Rules().FillGoodsLine(10);
    EXPECT_EQ(form_->Table2().FieldValue("UNIT").toString(), QString::fromUtf8("片"));

    auto* menu = form_->findChild<QMenu*>("pmPrice1");
    ASSERT_NE(menu, nullptr);
    form_->pmPrice1Popup();
    ASSERT_EQ(menu->actions().size(), 3);
    // Wholesale 24 a middle unit of 12 pieces: 2 a piece.
    EXPECT_TRUE(menu->actions()[1]->text().startsWith(QString::fromUtf8("批發價   ")));
    EXPECT_TRUE(menu->actions()[1]->text().endsWith(FormatFloat(MoneyFmt, 2.0)));
    menu->actions()[1]->trigger();
    EXPECT_DOUBLE_EQ(form_->Table2().FieldValue("PRICEU").toDouble(), 2.0);

    // The large unit: its name and a wholesale price of ten middle units.
    form_->Table2().SetFieldValue("UNITID", 1);
    EXPECT_EQ(form_->Table2().FieldValue("UNIT").toString(), QString::fromUtf8("箱"));
    form_->pmPrice1Popup();
    EXPECT_TRUE(menu->actions()[1]->text().endsWith(FormatFloat(MoneyFmt, 240.0)));
    form_->Table2().Cancel();
    form_->Table1().Cancel();
}

}  // namespace
