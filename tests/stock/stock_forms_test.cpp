// The stock forms as a user drives them: a transfer typed with the goods picker, finished and
// restored by its button, with an unknown goods refused and the rights applied; a count filled,
// counted and completed, then loaded into an adjustment from the count form and confirmed; and
// the stock query.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "basicdata/chgoodsform.h"
#include "basicdata/chgoodtypeform.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbnavigator.h"
#include "stock/count/recountform.h"
#include "stock/lists/queryqtyform.h"
#include "stock/slips/adjustform.h"
#include "stock/slips/goodsioform.h"
#include "stock/slips/moveaform.h"
#include "stockfixture.h"
#include "stockformfixture.h"

namespace {

// The forms use the program's context; the fixture's own rules stay closed.
template <class Form>
class StockForm : public StockFormFixture<StockFixture<TRecountRules>> {
  protected:
    using Base = StockFormFixture<StockFixture<TRecountRules>>;
    // Base::SetUp runs first so that rules_ holds whatever the base set up; resetting it
    // afterwards releases the fixture's own TRecountRules before any form is opened.
    void SetUp() override {
        Base::SetUp();
        this->rules_.reset();
    }
    // The template keyword is required because Base depends on the template parameter; without it,
    // open<Form> would not parse as a member template call.
    Form* open() { return Base::template open<Form>(); }
};

using TransferForm = StockForm<TMOVEAFORM>;

// The transfer has only its target set to warehouse 2, and G11 opens with 10. Finishing moves 5
// out of warehouse 1 and into warehouse 2, giving 10 - 5 = 5 and 0 + 5 = 5. Restoring brings them
// back to 10 and 0.
TEST_F(TransferForm, TypedWithThePickerFinishedAndRestoredByItsButton) {
    TMOVEAFORM* form = open();
    press(form->DBNavigator1, nbInsert);
    ASSERT_EQ(form->Table1().State(), dsInsert);
    form->Table1().SetFieldValue("TARGET", 2);
    form->NewLineButton->click();
    ASSERT_EQ(form->Table2().State(), dsInsert);
    // The zero-delay timer fires once the event loop runs again while EditButtonClick is still
    // working, so the lambda finds the open picker. It searches for G11, then chooses it, which
    // fills the line's goods id and name.
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<TCHGOODSFORM*>(TForm::FindForm("CHGOODSFORM"));
        ASSERT_NE(picker, nullptr);
        picker->Edit1->setText("G11");
        picker->BitBtn1Click();
        picker->DBGrid1Choose();
    });
    form->DBGrid1->EditButtonClick();
    EXPECT_EQ(form->Table2().FieldValue("GOODSID").toInt(), 11);
    EXPECT_EQ(form->Table2().FieldValue("GOODSNAMEL").toString(), "螺絲");
    form->Table2().SetFieldValue("QTY", 5);
    press(form->LinePost, nbPost);
    // An unknown goods number is refused and nothing is stored.
    form->NewLineButton->click();
    form->Table2().SetFieldValue("GOODSNO", "NOPE");
    // The message log is cleared so that Texts holds only the refusal caused by this post.
    boxes_->Clear();
    press(form->LinePost, nbPost);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    // The refused line must be cancelled before the header is posted; this is why MOVES ends up
    // holding the single G11 line.
    press(form->LineCancel, nbCancel);
    press(form->DBNavigator1, nbPost);
    EXPECT_FALSE(form->Rules().HeaderEditing());
    EXPECT_EQ(count("MOVES"), 1);
    EXPECT_EQ(form->FinishButton->text(), "調撥完成");

    boxes_->Clear();
    // Answer scripts the reply before the click, because the confirmation box is shown inside the
    // button's handler.
    boxes_->Answer(IDOK);
    form->FinishButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定完成？"});
    EXPECT_EQ(scalar("SELECT FINISH FROM MOVEA").toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 5);
    EXPECT_DOUBLE_EQ(stockQty(2, 11), 5);
    EXPECT_EQ(form->FinishButton->text(), "還原");
    // A finished slip is locked: delete is hidden, the grid is read-only and no new line can be
    // started. Restoring undoes all three.
    EXPECT_FALSE(form->DBNavigator1->ButtonVisible(nbDelete));
    EXPECT_TRUE(form->DBGrid1->ReadOnly());
    EXPECT_FALSE(form->NewLineButton->isEnabled());

    boxes_->Clear();
    boxes_->Answer(IDOK);
    form->FinishButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定還原？"});
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 10);
    EXPECT_DOUBLE_EQ(stockQty(2, 11), 0);
    EXPECT_TRUE(form->DBNavigator1->ButtonVisible(nbDelete));
    EXPECT_TRUE(form->NewLineButton->isEnabled());
}

// The header and one posted line are typed but never saved. Answering No to the cancel question
// keeps them in editing, and closing the form then leaves neither table with a row.
TEST_F(TransferForm, CancelAsksAndClosingDropsASlipBeingTypedWithItsLines) {
    TMOVEAFORM* form = open();
    press(form->DBNavigator1, nbInsert);
    form->NewLineButton->click();
    form->Table2().SetFieldValue("GOODSNO", "G11");
    form->Table2().SetFieldValue("QTY", 1);
    press(form->LinePost, nbPost);
    boxes_->Clear();
    boxes_->Answer(IDNO);
    press(form->DBNavigator1, nbCancel);
    EXPECT_EQ(boxes_->Texts(), QStringList{"確定要取消嗎？"});
    EXPECT_TRUE(form->Rules().HeaderEditing());  // No keeps the slip as typed
    form->ExitButton->click();
    // Posted deferred deletions are processed here so that a form closed through deleteLater is
    // really gone before FindForm looks for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TForm::FindForm("MOVEAFORM"), nullptr);
    EXPECT_EQ(count("MOVEA"), 0);
    EXPECT_EQ(count("MOVES"), 0);
}

// "執行查詢" lists the transfers with their source warehouse and goes to the one chosen.
TEST_F(TransferForm, TheQueryGoesToTheChosenSlip) {
    exec(
        "INSERT INTO MOVEA (MOVENO, MOVEDATE, SOURCE, TARGET, FINISH) VALUES ('M1', '114/11/01', "
        "2, 1, 'N'), ('M2', '114/11/02', 1, 2, 'N')");
    // The form opens on the newest slip, M2, so moving to M1 proves that the query's choice took
    // effect.
    TMOVEAFORM* form = open();
    ASSERT_EQ(form->Rules().DocNo(), "M2");
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TQUERYPFORM*>(TForm::FindForm("QUERYPFORM"));
        ASSERT_NE(dialog, nullptr);
        dialog->BitBtn1Click();
        ASSERT_TRUE(dialog->Query1->Locate("MOVENO", "M1"));
        // STORENAME is read for M1, whose source is warehouse 2. Getting 分倉 shows that the list
        // names the source warehouse, not the target.
        shown = dialog->Query1->FieldValue("STORENAME").toString();
        dialog->DBCtrlGrid1->OnDblClick();
    });
    form->QueryButton->click();
    EXPECT_EQ(shown, "分倉");
    EXPECT_EQ(form->Rules().DocNo(), "M1");
}

// The rights grant add, delete and modify but not the finish right. As a result, the finish button
// is hidden and the lines are locked, yet the navigator can still insert.
TEST_F(TransferForm, RightsHideTheFinishButtonAndLockTheLines) {
    exec(
        "INSERT INTO MOVEA (MOVENO, MOVEDATE, SOURCE, TARGET, FINISH) VALUES ('M1', '114/11/01', "
        "1, 2, 'N')");
    grantOnly("調撥單(&A)", {"新增", "刪除", "修改"});
    TMOVEAFORM* form = open();
    EXPECT_TRUE(form->FinishButton->isHidden());
    EXPECT_FALSE(form->NewLineButton->isEnabled());
    EXPECT_TRUE(form->DBGrid1->ReadOnly());
    EXPECT_TRUE(form->DBNavigator1->ButtonEnabled(nbInsert));
}

using CountToAdjustmentForms = StockForm<TRECOUNTFORM>;

// The fill produces three lines. G10 is left uncounted, G11 is counted at 10 and G12 at 4.
// Completing the count writes STOCKRENUM, and the adjustment then loads only the two lines with
// differences, after walking all three. Once confirmed, warehouse 1 holds 0 of G10 and 4 of G12.
TEST_F(CountToAdjustmentForms, ACompletedCountLoadsIntoAnAdjustmentThatBooksItsDifferences) {
    TRECOUNTFORM* count = open();
    press(count->DBNavigator1, nbInsert);
    boxes_->Answer(IDOK);  // 確定要代入？
    count->FillButton->click();
    ASSERT_EQ(count->Rules().LineCount(), 3);
    EXPECT_EQ(count->LineCountLabel->text(), "明細筆數：3");
    for (count->Table2().First(); !count->Table2().Eof(); count->Table2().Next()) {
        const QString no = count->Table2().FieldValue("GOODSNO").toString();
        if (no == "G10") continue;  // not counted
        count->Table2().Edit();
        count->Table2().SetFieldValue("RECOUNTQTY", no == "G11" ? 10 : 4);
        count->Table2().Post();
    }
    // Closing while typed is refused.
    boxes_->Clear();
    // Exit is refused while the count is still in insert state, and the form remains open. It is
    // posted only afterwards.
    count->ExitButton->click();
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"單據尚在編輯或新增狀態中，\r\n請先儲存或取消後才可離開"});
    ASSERT_NE(TForm::FindForm("RECOUNTFORM"), nullptr);
    press(count->DBNavigator1, nbPost);
    boxes_->Answer(IDOK);  // 確定完成？
    count->CompleteButton->click();
    EXPECT_FALSE(count->Table1().FieldValue("FINISHDATE").toString().isEmpty());
    EXPECT_FALSE(count->FillButton->isEnabled());
    EXPECT_DOUBLE_EQ(
        scalar("SELECT STOCKRENUM FROM STOCK WHERE STOREID = 1 AND GOODSID = 12").toDouble(), 4);

    // AdjustButton opens the adjustment form, which the test finds by name, so both forms are live
    // at the same time.
    count->AdjustButton->click();
    auto* adjust = qobject_cast<TADJUSTFORM*>(TForm::FindForm("ADJUSTFORM"));
    ASSERT_NE(adjust, nullptr);
    // The navigator's insert unlocks the form; an unconfirmed slip is not saved.
    press(adjust->DBNavigator1, nbInsert);
    ASSERT_TRUE(adjust->Rules().HeaderEditing());
    boxes_->Clear();
    boxes_->Answer(IDYES);  // 確定要代入？
    adjust->LoadButton->click();
    EXPECT_EQ(adjust->Table1().FieldValue("RECOUNTNO").toString(), count->Rules().DocNo());
    EXPECT_EQ(adjust->Rules().LineCount(), 2);
    EXPECT_EQ(adjust->ProgressBar1->maximum(), 3);  // every count line walked
    EXPECT_EQ(adjust->ProgressBar1->value(), 3);
    EXPECT_TRUE(adjust->ProgressPanel->isHidden());
    boxes_->Clear();
    press(adjust->DBNavigator1, nbPost);
    // Posting an adjustment that has not been confirmed is refused with a message, and ADJUST
    // stays empty.
    EXPECT_EQ(boxes_->Texts(), QStringList{"請確定調整後才能存檔並離開!!  "});
    EXPECT_EQ(this->count("ADJUST"), 0);

    EXPECT_EQ(adjust->FinishButton->text(), "執行調整");
    boxes_->Answer(IDYES);  // 確定執行調整？
    adjust->FinishButton->click();
    EXPECT_EQ(scalar("SELECT SURE FROM ADJUST").toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(1, 10), 0);
    EXPECT_DOUBLE_EQ(stockQty(1, 12), 4);
    EXPECT_EQ(adjust->FinishButton->text(), "還原調整");
    EXPECT_FALSE(adjust->LoadButton->isEnabled());
    EXPECT_FALSE(adjust->DBNavigator1->ButtonVisible(nbDelete));

    // The count an adjustment names cannot go.
    boxes_->Clear();
    // Deleting a count that is named by an adjustment is refused, and the RECOUNT row remains.
    press(count->DBNavigator1, nbDelete);
    EXPECT_EQ(boxes_->Texts(), QStringList{"!此盤點單號已經在[數量調整單]中使用了不得刪除!!"});
    EXPECT_EQ(this->count("RECOUNT"), 1);
}

// The ranges chosen with the pickers show their names and narrow the fill; a cleared one goes.
TEST_F(CountToAdjustmentForms, RangesPickedNarrowTheFill) {
    TRECOUNTFORM* count = open();
    press(count->DBNavigator1, nbInsert);
    // pickType schedules the picker to be driven while the next type button runs. An empty id
    // clears the range; any other id locates that TypeID and confirms it.
    auto pickType = [](const char* id) {
        QTimer::singleShot(0, [id] {
            auto* picker = qobject_cast<TCHGoodTypeForm*>(TForm::FindForm("CHGoodTypeForm"));
            ASSERT_NE(picker, nullptr);
            if (!*id) {
                picker->ClearBtnClick();
                return;
            }
            ASSERT_TRUE(picker->Table1.Locate("TypeID", QString::fromLatin1(id)));
            picker->OkBtnClick();
        });
    };
    // With the range set from type 1 to type 1, the fill narrows to a single line.
    pickType("1");
    count->TypeFromButton->click();
    pickType("1");
    count->TypeToButton->click();
    EXPECT_EQ(count->TypeFromName->text(), "五金");
    EXPECT_EQ(count->Table1().FieldValue("TypeIdTo").toInt(), 1);
    boxes_->Answer(IDOK);
    count->FillButton->click();
    EXPECT_EQ(count->Rules().LineCount(), 1);
    pickType("");
    count->TypeToButton->click();
    EXPECT_TRUE(count->Table1().FieldValue("TypeIdTo").isNull());
    EXPECT_TRUE(count->TypeToName->text().isEmpty());
    boxes_->Answer(IDOK);
    count->FillButton->click();
    EXPECT_EQ(count->Rules().LineCount(), 2);  // type 1 and above: G11 and G10
}

TEST_F(CountToAdjustmentForms, TheCountListPrintsOnEitherPaper) {
    TRECOUNTFORM* count = open();
    press(count->DBNavigator1, nbInsert);
    boxes_->Answer(IDOK);
    count->FillButton->click();
    press(count->DBNavigator1, nbPost);
    for (const char* paper : {"A4", "DOT"}) {
        SCOPED_TRACE(paper);
        // choosePaper is replaced so that each pass selects its paper without asking.
        count->choosePaper = [paper] { return QString::fromLatin1(paper); };
        int pages = -1;
        // The preview is found among the top-level widgets, its page count is recorded, and it is
        // rejected so the print call can return. Starting pages at -1 makes a preview that never
        // appears fail the check.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<ReportPreview*>(w)) {
                    pages = p->pageCount();
                    p->reject();
                }
        });
        count->PrintButton->click();
        EXPECT_EQ(pages, 1);
    }
}

using GoodsInOutForm = StockForm<TGOODSIOFORM>;

// An issue of -5 G11 from the default warehouse 1 lowers stock from 10 to 5 once finished. Saving
// the slip records the reason 報廢 in PHRASE02 with the slip's date.
TEST_F(GoodsInOutForm, AnIssueLowersItsWarehouseAndKeepsItsReason) {
    TGOODSIOFORM* form = open();
    press(form->DBNavigator1, nbInsert);
    form->Table1().SetFieldValue("REMARK", "報廢");
    form->NewLineButton->click();
    EXPECT_EQ(form->Table2().FieldValue("STOREID").toInt(), 1);  // the default warehouse
    form->Table2().SetFieldValue("GOODSNO", "ZZ");
    boxes_->Clear();
    // The unknown number ZZ is refused. The same line is then corrected to G11 and posted again.
    press(form->LinePost, nbPost);
    EXPECT_EQ(boxes_->Texts(), QStringList{"無此產品!"});
    form->Table2().SetFieldValue("GOODSNO", "G11");
    form->Table2().SetFieldValue("QTY", -5);
    press(form->LinePost, nbPost);
    EXPECT_EQ(form->Table2().FieldValue("STORENM").toString(), "主倉庫");
    press(form->DBNavigator1, nbPost);
    EXPECT_EQ(scalar("SELECT LASTDATE FROM PHRASE02 WHERE REMARK = '報廢'").toString(),
              "114/11/05");
    // Browsed, the header cannot be typed into.
    auto* reason = form->findChild<DBEdit*>("ReasonEdit");
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isReadOnly());
    boxes_->Answer(IDOK);
    form->FinishButton->click();
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 5);
    EXPECT_EQ(form->FinishButton->text(), "還原");
    EXPECT_FALSE(form->ReasonButton->isEnabled());
}

using AdjustmentForm = StockForm<TADJUSTFORM>;

// A stored "N" slip (restored earlier) opens unlocked, to be confirmed or deleted; a slip that
// names a count takes no typed line.
TEST_F(AdjustmentForm, ARestoredSlipOpensUnlockedAndACountSlipTakesNoTypedLine) {
    // This stored slip has SURE 'N' and names count C1. Its one line takes G11 from 10 to 7, so
    // confirming it leaves 7 in warehouse 1.
    exec(
        "INSERT INTO ADJUST (QTYADJNO, RECOUNTNO, ADJDATE, STOREID, SURE) VALUES ('A1', 'C1', "
        "'114/11/01', 1, 'N')");
    exec(
        "INSERT INTO ADJUSTS (QTYADJNO, GOODSID, GOODSNO, OLDQTY, NEWQTY, ADJQTY, SUBID) VALUES "
        "('A1', 11, 'G11', 10, 7, -3, '0')");
    TADJUSTFORM* form = open();
    // Events queued while the form opened are processed before its state is checked. On failure,
    // the assertion prints any message texts that were shown.
    QApplication::processEvents();
    ASSERT_TRUE(form->Rules().HeaderEditing()) << boxes_->Texts().join("|").toStdString();
    EXPECT_TRUE(form->LoadButton->isEnabled());
    EXPECT_EQ(form->FinishButton->text(), "執行調整");
    form->NewLineButton->click();
    form->Table2().SetFieldValue("GOODSNO", "G10");
    boxes_->Clear();
    // A line typed into a slip that names a count is refused; such lines may only come from
    // loading the count.
    press(form->LinePost, nbPost);
    EXPECT_EQ(boxes_->Texts(),
              QStringList{"盤點單必需用(代入盤點單)不得自行輸入,請另外新增一新單號!!"});
    press(form->LineCancel, nbCancel);
    boxes_->Answer(IDYES);
    form->FinishButton->click();
    EXPECT_EQ(scalar("SELECT SURE FROM ADJUST").toString(), "Y");
    EXPECT_DOUBLE_EQ(stockQty(1, 11), 7);
    EXPECT_FALSE(form->Rules().HeaderEditing());
    EXPECT_EQ(form->FinishButton->text(), "還原調整");
}

using QueryForm = StockForm<TQUERYQTYFORM>;

TEST_F(QueryForm, ListsEveryStockRowOrNamesBeginningWithTheText) {
    TQUERYQTYFORM* form = open();
    // The query stays inactive until the first click. After that, it lists every stock row ordered
    // by warehouse and then goods number.
    EXPECT_FALSE(form->Query1.Active());  // empty until the first query
    form->QueryButton->click();
    QStringList rows;
    for (form->Query1.First(); !form->Query1.Eof(); form->Query1.Next())
        rows << form->Query1.FieldValue("STORENAME").toString() + "/" +
                    form->Query1.FieldValue("GOODSNO").toString();
    EXPECT_EQ(rows,
              (QStringList{"主倉庫/G10", "主倉庫/G11", "主倉庫/G12", "主倉庫/G90", "分倉/G11"}));
    // The name prefix 螺 combined with warehouse 分倉 leaves only G11's row there.
    form->GoodsNameEdit->setText("螺");
    form->StoreBox->setCurrentText("分倉");
    form->QueryButton->click();
    EXPECT_EQ(form->Query1.RecordCount(), 1);
    // A quote in a condition is a value, never a statement.
    form->StoreBox->setCurrentIndex(0);
    // The quote text is treated as a name to match, so it matches nothing rather than widening the
    // condition.
    form->GoodsNameEdit->setText("' OR '1'='1");
    form->QueryButton->click();
    EXPECT_EQ(form->Query1.RecordCount(), 0);
}

}  // namespace
