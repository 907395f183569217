// The settlement voucher forms as a user drives them: the partner picker at opening, a receipt
// settled oldest first, a return offset and its undoing, bad input on the grids, the finder
// handing a voucher back, and the menu's form names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "accounts/accountsforms.h"
#include "accounts/gmoneyform.h"
#include "accounts/qrymoneyform.h"
#include "basicdata/tchcusfacform.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "platform/ui/formregistry.h"
#include "programcontextfixture.h"
#include "sales/qrygetmform.h"
#include "settlefixture.h"
#include "typednumbertexts.h"

namespace {

class SettleForm : public AsProgramContext<SettleFixture> {
  protected:
    void TearDown() override {
        if (form_) form_->Free();
        QApplication::processEvents();
        AsProgramContext::TearDown();
    }
    // Opens the form with the picker answered: the partner of that number, or cancelled.
    template <class Form>
    void open(const QString& partner) {
        QTimer::singleShot(0, [partner] {
            auto* picker = qobject_cast<TCHCUSFACFORM*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            if (partner.isEmpty()) {
                picker->Close();
                return;
            }
            picker->EditW1->setText(partner);
            picker->SearchClick();
            picker->Choose();
        });
        form_ = CreateForm<Form>();
        form_->resize(1280, 800);
        form_->Show();
    }
    void setCell(QTableWidget* grid, int row, int col, const QString& text) {
        grid->setItem(row, col, new QTableWidgetItem(text));
    }
    // A money line typed on the active tab: amount and the other columns from the third on.
    void typeLine(QTableWidget* grid, const QString& amount, const QStringList& rest = {}) {
        form_->LineInsert->click();
        const int row = grid->rowCount() - 1;
        setCell(grid, row, 1, amount);
        for (int i = 0; i < rest.size(); ++i) setCell(grid, row, 2 + i, rest[i]);
        grid->setCurrentCell(row, 1);
        form_->LinePost->click();
    }

    // The cell's editor opened as a clerk opens it, its text selected; null when none opened.
    static QLineEdit* openCell(QTableWidget* grid, int row, int col) {
        grid->setFocus();
        grid->setCurrentCell(row, col);
        grid->editItem(grid->item(row, col));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (editor) editor->selectAll();
        return editor;
    }

    // Types into a cell as a clerk does: the cell's editor opened, its text replaced key by key.
    // The editor stays open.
    static void typeIntoCell(QTableWidget* grid, int row, int col, const QString& text) {
        QLineEdit* editor = openCell(grid, row, col);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, text);
    }

    // Commits a text into a cell's editor as an input method does, then Enter; what the grid
    // does with it has happened when this returns.
    static void commitInCell(QTableWidget* grid, int row, int col, const QString& text) {
        QLineEdit* editor = openCell(grid, row, col);
        ASSERT_NE(editor, nullptr);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }

    TSettleForm* form_ = nullptr;
};

TEST_F(SettleForm, WithoutACustomerTheFormCloses) {
    open<TGMONEYFORM>(QString());
    EXPECT_EQ(boxes_->Texts(), QStringList{"你必須要選一個客戶"});
    QPointer<TSettleForm> form = form_;
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    form_ = form.data();
}

TEST_F(SettleForm, AReceiptIsSettledOldestFirst) {
    open<TGMONEYFORM>("C001");
    EXPECT_EQ(form_->PartnerNo->text(), "C001");
    EXPECT_EQ(form_->PageControl1->tabText(1), "收款明細");
    EXPECT_EQ(form_->OpenDocsGrid->rowCount(), 3);
    // The line navigator works only while a voucher is inserted or edited.
    EXPECT_FALSE(form_->LinePost->isEnabled());
    form_->InsertButton->click();
    EXPECT_FALSE(form_->NumberEdit->text().isEmpty());
    EXPECT_TRUE(form_->LinePost->isEnabled());
    ASSERT_EQ(form_->PageControl1->currentIndex(), 1);

    // Bad input: letters are refused by the amount's caption and the line is not kept; a cheque
    // without its bank.
    for (const TypedNumberText& t : TypedNumberTexts()) {
        if (t.number) continue;
        SCOPED_TRACE(t.typed.toStdString());
        boxes_->Clear();
        typeLine(form_->InGrid, t.typed);
        EXPECT_EQ(boxes_->Texts(), QStringList{"「金額」必須是數字，請重新輸入!"});
        EXPECT_TRUE(form_->rules().voucher().in.empty());
        form_->LineCancelClick();
        form_->ShowVoucher();
    }
    boxes_->Clear();
    form_->LineInsert->click();
    auto* kinds = qobject_cast<QComboBox*>(form_->InGrid->cellWidget(0, 0));
    ASSERT_NE(kinds, nullptr);
    kinds->setCurrentText("支票");
    setCell(form_->InGrid, 0, 1, "100");
    form_->InGrid->setCurrentCell(0, 1);
    form_->LinePost->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"收款種類為支票,銀行不允許空白!!"});
    EXPECT_TRUE(form_->rules().voucher().in.empty());
    form_->LineCancelClick();
    form_->ShowVoucher();

    typeLine(form_->InGrid, "1,000");
    EXPECT_EQ(form_->InTotalEdit->text(), "1,000");
    boxes_->Clear();
    form_->PostButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"警告！ 尚有未沖帳款。"});
    EXPECT_TRUE(form_->rules().Editing());

    form_->PageControl1->setCurrentIndex(3);
    EXPECT_FALSE(form_->LineInsert->isVisible());
    form_->AutoDocsButton->click();
    EXPECT_EQ(form_->DocAllocGrid->rowCount(), 3);
    EXPECT_EQ(form_->DocAllocEdit->text(), "1,000");
    ASSERT_EQ(form_->OpenDocsGrid->rowCount(), 1);
    EXPECT_EQ(form_->OpenDocsGrid->item(0, 5)->text(), "200");
    boxes_->Clear();
    form_->PostButton->click();
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    EXPECT_FALSE(form_->rules().Editing());
    EXPECT_EQ(allocations("GMONEYO", "OUTNO"), (QStringList{"S1:300", "S2:500", "S3:200"}));
    EXPECT_EQ(value("SELECT MUSTGET FROM GMONEY"), 1000);
    EXPECT_EQ(okMoney("OUTDATA", "OUTNO", "S3"), 200);
}

// A line typed and left by a tab change is posted; a refused one keeps its tab. A date that is
// none is refused and the voucher keeps its own.
TEST_F(SettleForm, ATabChangePostsTheTypedLineAndBadDatesAreRefused) {
    open<TGMONEYFORM>("C001");
    form_->InsertButton->click();
    const QString drawnDate = form_->DateEdit->text();
    form_->DateEdit->setText("114/02/30");
    boxes_->Clear();
    emit form_->DateEdit->editingFinished();
    EXPECT_EQ(boxes_->Texts(), QStringList{"114/02/30是無效的民國日期"});
    EXPECT_EQ(form_->rules().voucher().date, drawnDate);
    EXPECT_EQ(form_->DateEdit->text(), drawnDate);

    form_->LineInsert->click();
    setCell(form_->InGrid, 0, 1, "300");
    form_->PageControl1->setCurrentIndex(3);
    EXPECT_EQ(form_->PageControl1->currentIndex(), 3);
    ASSERT_EQ(form_->rules().voucher().in.size(), 1u);
    EXPECT_EQ(form_->rules().voucher().in[0].moneyA, 300);

    form_->PageControl1->setCurrentIndex(2);
    form_->LineInsert->click();
    auto* kinds = qobject_cast<QComboBox*>(form_->OutGrid->cellWidget(0, 0));
    ASSERT_NE(kinds, nullptr);
    kinds->setCurrentText("支票");
    setCell(form_->OutGrid, 0, 1, "50");
    boxes_->Clear();
    form_->PageControl1->setCurrentIndex(1);
    EXPECT_EQ(boxes_->Texts(), QStringList{"收款種類為支票,銀行不允許空白!!"});
    EXPECT_EQ(form_->PageControl1->currentIndex(), 2);
    EXPECT_TRUE(form_->rules().voucher().out.empty());
}

// 結束 with a money line typed and not posted: the line is posted and the voucher with it, so the
// balance rule keeps the form open with the line shown; a posted line changed by typing is posted
// the same way; once balanced, 結束 stores everything and closes. Both kinds.
TEST_F(SettleForm, ExitStoresTheTypedLineOrKeepsTheFormOpenUnbalanced) {
    struct Kind {
        bool receivable;
        const char* partner;
        const char* unbalanced;
        const char* header;
        const char* lines;
        const char* total;
    };
    for (const Kind& k :
         {Kind{true, "C001", "警告！ 尚有未沖帳款。", "GMONEY", "GMONEYG", "GETMONEY"},
          Kind{false, "F001", "錯誤!沖帳總金額不為0", "PMONEY", "PMONEYG", "PAYMONEY"}}) {
        SCOPED_TRACE(k.header);
        if (k.receivable)
            open<TGMONEYFORM>(k.partner);
        else
            open<TPMONEYFORM>(k.partner);
        QApplication::setActiveWindow(form_);
        QTest::mouseClick(form_->InsertButton, Qt::LeftButton);
        ASSERT_EQ(form_->PageControl1->currentIndex(), 1);
        QTest::mouseClick(form_->LineInsert, Qt::LeftButton);
        typeIntoCell(form_->InGrid, 0, 1, "100");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        boxes_->Clear();
        QTest::mouseClick(form_->ExitButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(boxes_->Texts(), QStringList{k.unbalanced});
        ASSERT_TRUE(form_->isVisible());
        ASSERT_EQ(form_->rules().voucher().in.size(), 1u);
        EXPECT_EQ(form_->rules().voucher().in[0].moneyA, 100);
        EXPECT_EQ(form_->InTotalEdit->text(), "100");
        EXPECT_EQ(form_->InGrid->rowCount(), 1);

        // The posted line typed over, the editor left open: 結束 takes the new amount.
        typeIntoCell(form_->InGrid, 0, 1, "300");
        boxes_->Clear();
        QTest::mouseClick(form_->ExitButton, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(boxes_->Texts(), QStringList{k.unbalanced});
        ASSERT_EQ(form_->rules().voucher().in.size(), 1u);
        EXPECT_EQ(form_->rules().voucher().in[0].moneyA, 300);
        EXPECT_EQ(count(k.header), 0);

        form_->PageControl1->setCurrentIndex(3);
        form_->AutoDocsButton->click();
        QPointer<TSettleForm> form = form_;
        boxes_->Clear();
        QTest::mouseClick(form_->ExitButton, Qt::LeftButton);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(form.isNull() || !form->isVisible());
        form_ = form.data();
        if (form_) form_->Free();
        form_ = nullptr;
        QApplication::processEvents();
        EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2").arg(k.total, k.header)), 300);
        EXPECT_EQ(value(QStringLiteral("SELECT SUM(MONEYA) FROM %1").arg(k.lines)), 300);
    }
}

// Every text of the table of typed numbers committed into an amount cell (as an input method
// commits it) and Enter: a number stands in the cell, anything else is refused there by the
// column's caption, the cell keeping what it held and staying current; nothing reaches the
// voucher until the line is posted. The payable voucher's allocation cells the same.
TEST_F(SettleForm, AnAmountCellRefusesWhatIsNoNumberAtTheCell) {
    open<TPMONEYFORM>("F001");
    QApplication::setActiveWindow(form_);
    form_->InsertButton->click();
    form_->LineInsert->click();
    const auto cases = TypedNumberTexts();
    std::vector<TypedNumberText> all(cases.begin(), cases.end());
    all.push_back({QStringLiteral("1e20"), std::nullopt});
    for (const TypedNumberText& t : all) {
        SCOPED_TRACE(t.typed.toStdString());
        const QString before = form_->InGrid->item(0, 1)->text();
        boxes_->Clear();
        commitInCell(form_->InGrid, 0, 1, t.typed);
        if (t.number) {
            EXPECT_TRUE(boxes_->Texts().isEmpty());
            EXPECT_EQ(form_->InGrid->item(0, 1)->text(), t.typed);
        } else {
            EXPECT_EQ(boxes_->Texts(),
                      QStringList{t.typed == "1e20" ? "「金額」的數字太大，請重新輸入!"
                                                    : "「金額」必須是數字，請重新輸入!"});
            EXPECT_EQ(form_->InGrid->item(0, 1)->text(), before);
            EXPECT_EQ(form_->InGrid->currentRow(), 0);
            EXPECT_EQ(form_->InGrid->currentColumn(), 1);
        }
        EXPECT_TRUE(form_->rules().voucher().in.empty());
    }
    commitInCell(form_->InGrid, 0, 1, "100.4");
    form_->LinePost->click();
    form_->PageControl1->setCurrentIndex(3);
    form_->AutoDocsButton->click();
    ASSERT_EQ(form_->DocAllocGrid->rowCount(), 1);
    const QString allocated = form_->DocAllocGrid->item(0, 1)->text();
    boxes_->Clear();
    commitInCell(form_->DocAllocGrid, 0, 1, QStringLiteral("１２３"));
    EXPECT_EQ(boxes_->Texts(), QStringList{"「沖帳金額」必須是數字，請重新輸入!"});
    EXPECT_EQ(form_->DocAllocGrid->item(0, 1)->text(), allocated);
}

TEST_F(SettleForm, AReturnOffsetIsMadeAndUndone) {
    open<TGMONEYFORM>("C001");
    form_->InsertButton->click();
    form_->PageControl1->setCurrentIndex(0);
    boxes_->Clear();
    for (const QString& no : {QStringLiteral("R2"), QStringLiteral("R1")}) {
        form_->LineInsert->click();
        setCell(form_->ListedGrid, form_->ListedGrid->rowCount() - 1, 0, no);
        form_->ListedGrid->setCurrentCell(form_->ListedGrid->rowCount() - 1, 0);
        form_->LinePost->click();
    }
    EXPECT_EQ(boxes_->Texts(), QStringList{"該客戶無此筆銷退單,輸入無效"});
    ASSERT_EQ(form_->ListedGrid->rowCount(), 1);
    EXPECT_EQ(form_->ListedGrid->item(0, 1)->text(), "S2");
    // The return's term by its name.
    EXPECT_EQ(form_->ListedGrid->item(0, 2)->text(),
              scalar("SELECT WAYNAME FROM PAYWAYS WHERE WAYNO = 'C'").toString());
    EXPECT_EQ(form_->ReturnsTotalEdit->text(), "200");

    form_->PageControl1->setCurrentIndex(3);
    form_->OffsetButton->click();
    form_->PostButton->click();
    EXPECT_EQ(allocations("GMONEYO", "OUTNO"), QStringList{"S2:200"});
    EXPECT_EQ(allocations("GMONEYOB", "OUTBNO"), QStringList{"R1:200"});

    form_->PageControl1->setCurrentIndex(4);
    form_->EditButton->click();
    form_->RetAllocGrid->setCurrentCell(0, 0);
    boxes_->Answer(IDYES);  // 確定刪除資料？
    form_->LineDelete->click();
    EXPECT_EQ(form_->DocAllocGrid->rowCount(), 0);
    form_->PostButton->click();
    EXPECT_EQ(count("GMONEYO"), 0);
    EXPECT_EQ(count("GMONEYOB"), 0);
    EXPECT_EQ(scalar("SELECT OKMONEY FROM OUTDATA WHERE OUTNO = 'S2'").toString(), "0");
    EXPECT_EQ(scalar("SELECT OKMONEY FROM OUTDATB WHERE OUTBNO = 'R1'").toString(), "0");
}

// An open return the clerk sees on the returns tab but never listed for offset: the returns
// side's buttons say why they allocate nothing, and "退單沖帳" lists it and sets it against its
// slip; a return whose slip is not open is named in the offset's own words and left out.
TEST_F(SettleForm, AnOpenReturnNotListedIsOffsetOrToldWhyNot) {
    exec(
        "INSERT INTO OUTDATB (OUTBNO, OUTNO, OUTBDATE, CUSFACID, CUSFACNO, PAYWAY, PAYDAY, TAX, "
        "MONEYA, DISCOUNT, TMONEY, OKMONEY, FINISH) VALUES "
        "('R3', 'S9', '114/10/22', 201, 'C001', 'C', 0, 0, 60, 0, 60, 0, 'Y')");
    open<TGMONEYFORM>("C001");
    form_->InsertButton->click();
    ASSERT_EQ(form_->OpenReturnsGrid->rowCount(), 2);
    ASSERT_EQ(form_->ListedGrid->rowCount(), 0);

    form_->PageControl1->setCurrentIndex(4);
    for (QPushButton* button : {form_->AutoReturnsButton, form_->AllocateReturnButton}) {
        boxes_->Clear();
        button->click();
        ASSERT_EQ(boxes_->Texts().size(), 1) << button->objectName().toStdString();
        EXPECT_TRUE(boxes_->Texts()[0].startsWith("無可沖帳的退款金額!"));
        EXPECT_TRUE(form_->rules().voucher().returns.empty());
    }

    form_->PageControl1->setCurrentIndex(3);
    boxes_->Clear();
    form_->OffsetButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"此待沖銷退單號R3中無銷貨單號,不得沖帳,按任一鍵繼續!!"});
    ASSERT_EQ(form_->ListedGrid->rowCount(), 1);
    EXPECT_EQ(form_->ListedGrid->item(0, 0)->text(), "R1");
    form_->PostButton->click();
    EXPECT_EQ(allocations("GMONEYO", "OUTNO"), QStringList{"S2:200"});
    EXPECT_EQ(allocations("GMONEYOB", "OUTBNO"), QStringList{"R1:200"});
    EXPECT_EQ(scalar("SELECT IsBal FROM GMONEYB WHERE OUTBNO = 'R1'").toString(), "T");
    EXPECT_EQ(count("GMONEYB"), 1);
}

TEST_F(SettleForm, ThePayableVoucherRefusesAnUnbalancedSave) {
    open<TPMONEYFORM>("F001");
    EXPECT_EQ(form_->Caption(), "應付帳款沖帳單");
    ASSERT_EQ(form_->OpenDocsGrid->rowCount(), 2);
    EXPECT_EQ(form_->OpenDocsGrid->item(0, 5)->text(), "100.40");
    form_->InsertButton->click();
    typeLine(form_->InGrid, "100.4");
    EXPECT_EQ(form_->InTotalEdit->text(), "100");
    boxes_->Clear();
    form_->PostButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!沖帳總金額不為0"});
    // Leaving the voucher needs the balance too.
    boxes_->Clear();
    form_->FirstButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!沖帳總金額不為0"});
    boxes_->Clear();
    form_->ExitButton->click();
    QApplication::processEvents();
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!沖帳總金額不為0"});
    EXPECT_TRUE(form_->isVisible());
    form_->PageControl1->setCurrentIndex(3);
    form_->AutoDocsButton->click();
    form_->PostButton->click();
    EXPECT_EQ(value("SELECT PAYMONEY FROM PMONEY"), 100);
    EXPECT_EQ(okMoney("INDATA", "INNO", "I1"), 100);
    QPointer<TSettleForm> form = form_;
    form_->ExitButton->click();
    QApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    form_ = form.data();
}

TEST_F(SettleForm, TheFinderHandsAVoucherBack) {
    exec(
        "INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID) VALUES "
        "('141105001', '114/11/05', 201), ('141105002', '114/11/04', 202)");
    exec(
        "INSERT INTO GMONEYG (GETMONEYNO, MONEYTYPE, MONEYA, BANK) VALUES "
        "('141105002', 'C', 100, '台銀'), ('141105002', 'C', 200, '台銀')");
    open<TGMONEYFORM>("C001");
    QTimer::singleShot(0, [this] {
        auto* finder = qobject_cast<TQryGmoneyForm*>(QApplication::activeModalWidget());
        ASSERT_NE(finder, nullptr);
        EXPECT_EQ(finder->Caption(), "應收帳款查詢畫面");
        EXPECT_EQ(finder->FieldBox->count(), 25);
        // An empty value asks first; Cancel searches nothing.
        boxes_->Answer(IDCANCEL);
        finder->SearchClick();
        EXPECT_EQ(
            boxes_->Texts(),
            QStringList{"你未輸入查詢條件,這樣會查到全部應收資料,時間會粉久粉久喔,確定繼續？"});
        EXPECT_EQ(finder->VoucherGrid->rowCount(), 0);
        finder->FieldBox->setCurrentText("【收款明細】銀行");
        EXPECT_FALSE(finder->Edit2->isVisible());
        finder->Edit1->setText("台");
        finder->SearchClick();
        ASSERT_EQ(finder->VoucherGrid->rowCount(), 1);  // two lines match, one voucher
        EXPECT_EQ(finder->InGrid->rowCount(), 2);
        finder->FieldBox->setCurrentText("【沖帳單主檔】沖帳日期");
        EXPECT_TRUE(finder->Edit2->isVisible());
        EXPECT_EQ(finder->Edit1->text(), "114/11/05");
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(finder->VoucherGrid, &enter);
    });
    form_->FinderButton->click();
    EXPECT_EQ(form_->PartnerNo->text(), "C002");
    EXPECT_EQ(form_->NumberEdit->text(), "141105002");
    EXPECT_EQ(form_->rules().Partner(), 202);
}

// The finder's amount range holds nine digits: a tenth typed, or a ten-digit amount pasted, is
// refused whole with a word naming the amount, and the box keeps what it held; the date range's
// mask is no amount and takes its digits as before.
TEST_F(SettleForm, TheFindersAmountRangeRefusesATenthDigitWithAWord) {
    auto* finder = CreateForm<TQryGmoneyForm>();
    finder->show();
    QApplication::setActiveWindow(finder);
    finder->FieldBox->setCurrentText("【收款明細】收款金額");
    const QString tooMany = "「收款金額」最多只能輸入9位數字，請重新輸入!";
    for (QLineEdit* box : {finder->Edit1, finder->Edit2}) {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        boxes_->Clear();
        QTest::keyClicks(box, "1234567890");
        EXPECT_EQ(box->text(), "123456789");
        EXPECT_EQ(boxes_->Texts(), QStringList{tooMany});
        box->setText("5");
        QTest::keyClick(box, Qt::Key_Home);
        QApplication::clipboard()->setText("1234567890");
        boxes_->Clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "5");
        EXPECT_EQ(boxes_->Texts(), QStringList{tooMany});
    }
    finder->FieldBox->setCurrentText("【沖帳單主檔】沖帳日期");
    finder->Edit1->setFocus();
    QTest::keyClick(finder->Edit1, Qt::Key_Home);
    boxes_->Clear();
    QTest::keyClicks(finder->Edit1, "1130102");
    EXPECT_EQ(finder->Edit1->text(), "113/01/02");
    EXPECT_TRUE(boxes_->Texts().isEmpty());
    finder->Free();
}

// The slip's and the receiving's settlement details read what the vouchers stored.
TEST_F(SettleForm, TheDocumentsShowTheVouchersThatSettledThem) {
    for (TSettleRules* r : {receivable_.get(), payable_.get()}) {
        r->Insert();
        r->PostMoneyLine(0, -1, cash(r == receivable_.get() ? 1000 : 300));
        r->AutoAllocateDocs();
        r->Save();
    }
    const QString gNo = receivable_->voucher().no, pNo = payable_->voucher().no;
    const struct {
        TQryPayMForm* dialog;
        QString doc, voucherField, voucher;
        double amount;
    } cases[] = {{new TQryGetMForm, "S3", "GETMONEYNO", gNo, 200},
                 {new TQryPayMForm, "I2", "PAYMONEYNO", pNo, 199.6}};
    for (const auto& c : cases) {
        c.dialog->DocNo = c.doc;
        c.dialog->IsReturn = 0;
        c.dialog->Show();
        ASSERT_EQ(c.dialog->qryData.RecordCount(), 1) << c.doc.toStdString();
        EXPECT_EQ(c.dialog->qryData.FieldByName(c.voucherField)->AsString(), c.voucher);
        EXPECT_NEAR(c.dialog->qryData.FieldByName("MONEYA")->AsFloat(), c.amount, 1e-9);
        c.dialog->Free();
    }
}

// "簡易查詢" lists the customer's own vouchers; the deposit and advance picks wait for their
// vouchers.
TEST_F(SettleForm, TheLookupListsTheCustomersVouchers) {
    exec(
        "INSERT INTO GMONEY (GETMONEYNO, GETMONEYDATE, CUSFACID, GETMONEY, PAYMONEY) VALUES "
        "('141105001', '114/11/05', 201, 0, 0), ('141105002', '114/11/04', 202, 0, 0), "
        "('141105003', '114/11/05', 201, 0, 0)");
    open<TGMONEYFORM>("C001");
    EXPECT_EQ(form_->NumberEdit->text(), "141105003");
    EXPECT_FALSE(form_->findChild<QPushButton*>("DepositPick")->isEnabled());
    EXPECT_FALSE(form_->findChild<QPushButton*>("AdvancePick")->isEnabled());
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto* lookup = qobject_cast<TQUERYPFORM*>(QApplication::activeModalWidget());
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->NameCaption, "收款金額");
        lookup->BitBtn1Click();
        for (lookup->Query1->First(); !lookup->Query1->Eof(); lookup->Query1->Next())
            listed << lookup->Query1->FieldByName("GETMONEYNO")->AsString();
        lookup->Close();
    });
    form_->LookupButton->click();
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"141105001", "141105003"}));
    form_->FirstButton->click();
    EXPECT_EQ(form_->NumberEdit->text(), "141105001");
    // Taken by the accounting side, it is not edited.
    exec("UPDATE GMONEY SET VOUCHERNO = 'V00000001' WHERE GETMONEYNO = '141105001'");
    form_->RefreshButton->click();
    EXPECT_EQ(form_->VoucherNoEdit->text(), "V00000001");
    boxes_->Clear();
    form_->EditButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"此沖帳單已沖帳過，不允許修改！！"});
    EXPECT_FALSE(form_->LinePost->isEnabled());
}

TEST_F(SettleForm, TheMenuOpensBothVouchersByName) {
    RegisterAccountsForms();
    EXPECT_TRUE(FormRegistry::Registered(QStringLiteral("GMONEYFORM")));
    EXPECT_TRUE(FormRegistry::Registered(QStringLiteral("PMONEYFORM")));
}

}  // namespace
