// Borrowing and lending as a user drives the forms: a borrowing typed and returned out from the
// return-out form's copy-in, with a typed line refused and closing refused while it is typed; a
// lending typed, with goods not in the warehouse refused, copied into a sales slip and sold.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "basicdata/tchcusfac1form.h"
#include "borrowfixture.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/ui/dbnavigator.h"
#include "sales/outdataform.h"
#include "sales/salesforms.h"
#include "stock/borrowlend/borrowform.h"
#include "stock/borrowlend/lendform.h"
#include "stock/borrowlend/qborrowform.h"
#include "stock/slips/moveaform.h"
#include "stockformfixture.h"

namespace {

class BorrowLendForms : public StockFormFixture<BorrowFixture<TBorrowRules>> {
  protected:
    void SetUp() override {
        StockFormFixture::SetUp();
        rules_.reset();
        RegisterSalesForms();
    }
    template <class Form>
    static void typeLine(Form* form, const char* goodsNo, double qty, int store = 1) {
        form->NewLineButton->click();
        form->Table2().SetFieldValue("STOREID", store);
        form->Table2().SetFieldValue("GOODSNO", goodsNo);
        form->Table2().SetFieldValue("QTYU", qty);
        press(form->LinePost, nbPost);
    }
    // Runs pick on the modal form named name as soon as it shows.
    template <class Dialog>
    static void whenShown(const char* name, std::function<void(Dialog*)> pick) {
        QTimer::singleShot(0, [name, pick] {
            auto* dialog = qobject_cast<Dialog*>(TForm::FindForm(QString::fromUtf8(name)));
            ASSERT_NE(dialog, nullptr);
            pick(dialog);
        });
    }
    // The partner picker of form finds partnerNo and takes it.
    template <class Picker, class Form>
    static void pickPartner(Form* form, const char* pickerName, const char* partnerNo) {
        whenShown<Picker>(pickerName, [partnerNo](Picker* p) {
            p->EditW1->setText(QString::fromUtf8(partnerNo));
            p->CheckBox1->setChecked(true);
            p->SearchClick();
            p->Choose();
        });
        form->PickPartnerButton->click();
    }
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

// After + the partner box has the focus: the partner's number typed at once and Enter take it,
// no click needed; a number typed by hand (kind "4") is asked for first.
TEST_F(BorrowLendForms, AfterInsertThePartnerIsTypedWithoutAClick) {
    struct Case {
        bool lend;
        const char* partner;
        const char* corp;
    };
    for (const Case& c : {Case{false, "F001", "大同行"}, Case{true, "C001", "好客商店"}}) {
        SCOPED_TRACE(c.partner);
        TStockSlipForm* form = c.lend ? static_cast<TStockSlipForm*>(open<TLENDFORM>())
                                      : static_cast<TStockSlipForm*>(open<TBORROWFORM>());
        QApplication::setActiveWindow(form);
        QTest::mouseClick(form->DBNavigator1->Button(nbInsert), Qt::LeftButton);
        ASSERT_EQ(form->Table1().State(), dsInsert);
        auto* partner = form->findChild<QLineEdit*>("PartnerEdit");
        ASSERT_NE(partner, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), partner);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.partner));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(form->Table1().FieldValue("CUSFACNO").toString(), c.partner);
        EXPECT_EQ(static_cast<TBorrowLendForm*>(form)->PartnerName->text(),
                  QString::fromUtf8(c.corp));
        press(form->DBNavigator1, nbCancel);
        form->Free();
    }
    exec("UPDATE PAPERKEY SET AKIND = '使用者自行輸入' WHERE KEYNO = 'BORROWNO'");
    auto* borrow = open<TBORROWFORM>();
    QApplication::setActiveWindow(borrow);
    QTest::mouseClick(borrow->DBNavigator1->Button(nbInsert), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(borrow->NoEdit));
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

TEST_F(BorrowLendForms, PartnerPickersAndTradingTermsNeedATypedSlip) {
    auto* borrow = open<TBORROWFORM>();
    auto* lend = open<TLENDFORM>();
    // Outside edit both buttons refuse and nothing opens.
    for (QPushButton* b : {borrow->PickPartnerButton, borrow->RecordTermsButton,
                           lend->PickPartnerButton, lend->RecordTermsButton}) {
        boxes_->Clear();
        b->click();
        ASSERT_EQ(boxes_->Texts().size(), 1);
        EXPECT_EQ(boxes_->Texts().last(), "請先進入編輯模式方可修改!");
    }
    EXPECT_EQ(TForm::FindForm("CHCUSFACFORM"), nullptr);

    // Borrow: the vendor picker fills the partner; the terms go back bound, quote and all, and
    // an empty salesperson is written as none.
    exec("UPDATE CUSFAC SET SALESID = 7, TRADDRESS = '舊址' WHERE CUSFACID = 100");
    press(borrow->DBNavigator1, nbInsert);
    borrow->Table1().SetFieldValue("SALESID", QVariant());
    pickPartner<TCHCUSFACFORM>(borrow, "CHCUSFACFORM", "F001");
    EXPECT_EQ(borrow->Table1().FieldValue("CUSFACID").toInt(), 100);
    EXPECT_EQ(borrow->Table1().FieldValue("CUSFACNO").toString(), "F001");
    EXPECT_EQ(borrow->Table1().FieldValue("NAME1").toString(), "陳先生");
    EXPECT_EQ(borrow->Table1().FieldValue("SALESID").toInt(), 7);
    EXPECT_EQ(borrow->PartnerName->text(), "大同行");
    borrow->Table1().SetFieldValue("NAME1", "O'Neil");
    borrow->Table1().SetFieldValue("SALESID", QVariant());
    boxes_->Clear();
    borrow->RecordTermsButton->click();
    EXPECT_EQ(boxes_->Texts().last(), "資料更新完成!");
    EXPECT_EQ(scalar("SELECT NAME1 FROM CUSFAC WHERE CUSFACID = 100").toString(), "O'Neil");
    EXPECT_EQ(scalar("SELECT SALESID FROM CUSFAC WHERE CUSFACID = 100").toInt(), 0);
    EXPECT_EQ(scalar("SELECT TRADDRESS FROM CUSFAC WHERE CUSFACID = 100").toString(), "舊址");
    borrow->Table1().Cancel();

    // An unknown number typed into the box opens the picker on leaving it.
    press(borrow->DBNavigator1, nbInsert);
    auto* partnerEdit = borrow->findChild<QLineEdit*>("PartnerEdit");
    ASSERT_NE(partnerEdit, nullptr);
    partnerEdit->setText("NOPE");
    whenShown<TCHCUSFACFORM>("CHCUSFACFORM", [](TCHCUSFACFORM* p) {
        p->EditW1->setText("F001");
        p->CheckBox1->setChecked(true);
        p->SearchClick();
        p->Choose();
    });
    emit partnerEdit->editingFinished();
    EXPECT_EQ(borrow->Table1().FieldValue("CUSFACID").toInt(), 100);
    EXPECT_EQ(borrow->Table1().FieldValue("CUSFACNO").toString(), "F001");
    borrow->Table1().Cancel();

    // Lend: the customer picker also brings the address, and the terms write it back; an empty
    // contact leaves the customer's.
    exec("UPDATE CUSFAC SET TRADDRESS = '中山路1號' WHERE CUSFACID = 200");
    press(lend->DBNavigator1, nbInsert);
    pickPartner<TCHCUSFAC1FORM>(lend, "CHCUSFAC1FORM", "C001");
    EXPECT_EQ(lend->Table1().FieldValue("CUSFACID").toInt(), 200);
    EXPECT_EQ(lend->Table1().FieldValue("TRADDRESS").toString(), "中山路1號");
    EXPECT_EQ(lend->PartnerName->text(), "好客商店");
    lend->Table1().SetFieldValue("TRADDRESS", "民生路2號");
    lend->Table1().SetFieldValue("NAME1", "");
    lend->Table1().SetFieldValue("SALESID", 7);
    lend->RecordTermsButton->click();
    EXPECT_EQ(scalar("SELECT TRADDRESS FROM CUSFAC WHERE CUSFACID = 200").toString(), "民生路2號");
    EXPECT_EQ(scalar("SELECT NAME1 FROM CUSFAC WHERE CUSFACID = 200").toString(), "林小姐");
    EXPECT_EQ(scalar("SELECT SALESID FROM CUSFAC WHERE CUSFACID = 200").toInt(), 7);
    lend->Table1().Cancel();
}

TEST_F(BorrowLendForms, TheUnitMenuOpensOnALineWithGoodsAndTheUnitFollows) {
    exec("UPDATE SYSTEMS SET CHANGUNIT = 'Y'");
    auto* borrow = open<TBORROWFORM>();
    QList<QPoint> shown;
    borrow->ShowUnitMenu = [&shown](const QPoint& at) { shown << at; };
    auto space = [borrow](const char* field) {
        for (int c = 0; c < static_cast<int>(borrow->DBGrid1->Columns().size()); ++c)
            if (borrow->DBGrid1->Columns()[c].FieldName == field)
                borrow->DBGrid1->SetSelectedIndex(c);
        QTest::keyRelease(borrow->DBGrid1, Qt::Key_Space);
    };
    press(borrow->DBNavigator1, nbInsert);
    borrow->Table1().SetFieldValue("CUSFACNO", "F001");
    borrow->SlipRules().PartnerEntered("F001");
    borrow->NewLineButton->click();
    space("QTYU");  // no goods yet
    EXPECT_TRUE(shown.isEmpty());
    borrow->Table2().SetFieldValue("GOODSNO", "G40");
    borrow->SlipRules().TakeGoods(40);
    borrow->Table2().SetFieldValue("QTYU", 2);
    space("NOTE");  // not a unit column
    EXPECT_TRUE(shown.isEmpty());
    space("QTYU");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], QPoint(402, 290));
    // What the menu's items do: the unit name and the quantity in pieces follow.
    for (auto [unit, name, qty] : {std::tuple{1, "箱", 48.0}, {2, "盒", 12.0}, {3, "包", 2.0}}) {
        borrow->Table2().SetFieldValue("UNITID", unit);
        EXPECT_EQ(borrow->Table2().FieldValue("UNIT").toString(), name);
        EXPECT_DOUBLE_EQ(borrow->Table2().FieldValue("QTY").toDouble(), qty);
    }
    // Switched off by the settings at the next activation.
    exec("UPDATE SYSTEMS SET CHANGUNIT = 'N'");
    borrow->OnActivate();
    space("UNIT");
    EXPECT_EQ(shown.size(), 1);
    borrow->Table2().Cancel();
    borrow->Table1().Cancel();
}

// The lend-out grid shows its columns in the clerk's order, each column over its own field.
TEST_F(BorrowLendForms, TheLendOutGridShowsItsColumnsInOrder) {
    storedSlip("LEND", "L1", {{11, 5, 3}});
    exec("UPDATE LENDS SET CFGOODSNO = 'CF-11', NOTE = '展示用', FORMATA = '大盒', UNIT = '盒'");
    auto* lend = open<TLENDFORM>();
    lend->LocateSlip("L1");
    ASSERT_EQ(lend->Table2().RecordCount(), 1);
    const QAbstractItemModel* m = lend->DBGrid1->model();
    const QString goods = lend->Table2().FieldValue("GOODSNO").toString();
    const QString name = lend->Table2().FieldValue("GOODSNAME").toString();
    const QStringList titles = {"倉庫", "產品編號", "廠商產品編號", "產品名稱", "單位",
                                "數量", "未還數量", "備註",         "產品規格"};
    const QStringList values = {"", goods, "CF-11", name, "盒", "5", "3", "展示用", "大盒"};
    QStringList shownTitles, shownValues;
    for (int c = 0; c < m->columnCount(); ++c) {
        if (lend->DBGrid1->isColumnHidden(c)) continue;
        shownTitles << m->headerData(c, Qt::Horizontal).toString();
        shownValues << m->index(0, c).data().toString();
    }
    EXPECT_EQ(shownTitles, titles);
    shownValues[0].clear();  // the warehouse's name is the stores table's
    EXPECT_EQ(shownValues, values);
}

TEST_F(BorrowLendForms, NeighbourButtonsFollowTheUsersRights) {
    const QString user = LoginUserID;
    LoginUserID = "CLERK";
    exec(
        "INSERT INTO POWERA (COMPID, USERID, FORMID, POWERA) VALUES (:C, 'CLERK', '借入單(&B)', "
        "''), (:C, 'CLERK', '借出單(&L)', ''), (:C, 'CLERK', '還出單(&R)', '查看'), (:C, "
        "'CLERK', '銷貨單(&S)', '新增')",
        {{"C", LoginCompID}});
    auto* borrow = open<TBORROWFORM>();
    auto* lend = open<TLENDFORM>();
    EXPECT_FALSE(borrow->InButton->isEnabled());
    EXPECT_TRUE(borrow->ReturnButton->isEnabled());
    EXPECT_TRUE(lend->SalesButton->isVisibleTo(lend));
    EXPECT_FALSE(lend->ReturnButton->isVisibleTo(lend));
    LoginUserID = user;
}

TEST_F(BorrowLendForms, AReturnDateWithATwoDigitYearIsRefused) {
    storedSlip("BORROW", "B1", {{11, 5, 5}});
    auto* back = open<TBORROWRFORM>();
    press(back->DBNavigator1, nbInsert);
    back->Table1().SetFieldValue("BORROWNO", "B1");
    boxes_->Answer(IDYES);  // 確定要代入？
    back->CopyButton->click();
    ASSERT_EQ(back->Rules().LineCount(), 1);
    for (const char* date : {"15/01/02", "", "1150102"}) {
        back->Table1().SetFieldValue("BORROWRDATE", date);
        boxes_->Clear();
        press(back->DBNavigator1, nbPost);
        EXPECT_EQ(boxes_->Texts().value(0), "日期碼數不夠 ,請檢查輸入資料!") << date;
        EXPECT_TRUE(back->Rules().HeaderEditing()) << date;
        EXPECT_EQ(count("BORROWR"), 0) << date;
    }
    back->Table1().SetFieldValue("BORROWRDATE", "115/01/02");
    boxes_->Answer(IDYES);  // 是否確定完成？
    press(back->DBNavigator1, nbPost);
    EXPECT_EQ(count("BORROWR"), 1);
    EXPECT_DOUBLE_EQ(BorrowFixture<TBorrowRules>::open("BORROW", "B1", "0"), 0);
}

}  // namespace
