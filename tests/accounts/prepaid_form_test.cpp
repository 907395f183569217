// The deposit and advance forms as a user drives them: a deposit typed with bad lines first, its
// kinds without deposit or advance, the browsing and editing states, and a deposit picked by the
// receivable settlement voucher.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

#include "accounts/accountsforms.h"
#include "accounts/gmoneyform.h"
#include "accounts/prepaidform.h"
#include "basicdata/tchcusfacform.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "documents/docform.h"
#include "platform/ui/formregistry.h"
#include "prepaidfixture.h"
#include "programcontextfixture.h"
#include "sales/salesforms.h"
#include "typednumbertexts.h"

namespace {

class PrepaidForm : public AsProgramContext<PrepaidFixture> {
  protected:
    void TearDown() override {
        for (QPointer<TForm>& f : forms_)
            if (f) f->Free();
        QApplication::processEvents();
        AsProgramContext::TearDown();
    }
    template <class Form>
    Form* open(const QString& partner) {
        QTimer::singleShot(0, [partner] {
            auto* picker = qobject_cast<TCHCUSFACFORM*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->EditW1->setText(partner);
            picker->SearchClick();
            picker->Choose();
        });
        auto* form = CreateForm<Form>();
        form->resize(1280, 800);
        form->Show();
        forms_ << QPointer<TForm>(form);
        return form;
    }
    static void setCell(QTableWidget* grid, int row, int col, const QString& text) {
        grid->setItem(row, col, new QTableWidgetItem(text));
    }
    // A line typed in the form's grid: kind name, amount, bank, account, cheque number, date.
    static void typeLine(TPrepaidForm* f, const QString& kind, const QStringList& cells) {
        f->LineInsert->click();
        const int row = f->LinesGrid->rowCount() - 1;
        auto* kinds = qobject_cast<QComboBox*>(f->LinesGrid->cellWidget(row, 0));
        kinds->setCurrentIndex(kinds->findText(kind));
        for (int i = 0; i < cells.size(); ++i) setCell(f->LinesGrid, row, 1 + i, cells[i]);
        f->LinesGrid->setCurrentCell(row, 1);
        f->LinePost->click();
    }

    QList<QPointer<TForm>> forms_;
};

TEST_F(PrepaidForm, ADepositIsTypedWithItsLinesAndBadInputIsRefused) {
    auto* f = open<TPREGETTFORM>("C001");
    EXPECT_EQ(f->PartnerNo->text(), "C001");
    EXPECT_EQ(f->KindNames(), (QStringList{"現金", "支票", "銀行存款", "L/C", "其它"}));
    // Browsing: no line may be typed, the header is not editable.
    EXPECT_FALSE(f->LineInsert->isEnabled());
    EXPECT_FALSE(f->PostButton->isEnabled());
    EXPECT_FALSE(f->NumberEdit->isEnabled());
    const double open0 = nowMoney(201);

    f->InsertButton->click();
    EXPECT_FALSE(f->NumberEdit->text().isEmpty());
    EXPECT_FALSE(f->ExitButton->isEnabled());
    EXPECT_TRUE(f->LineInsert->isEnabled());
    // A new line starts as a cheque.
    f->LineInsert->click();
    auto* kinds = qobject_cast<QComboBox*>(f->LinesGrid->cellWidget(0, 0));
    ASSERT_NE(kinds, nullptr);
    EXPECT_EQ(kinds->currentText(), "支票");
    f->LineCancel->click();

    // An amount that is no number is refused by its column's caption, not taken for 0; the row
    // stays as typed.
    for (const TypedNumberText& t : TypedNumberTexts()) {
        if (t.number) continue;
        SCOPED_TRACE(t.typed.toStdString());
        boxes_->Clear();
        typeLine(f, "現金", {t.typed});
        EXPECT_EQ(boxes_->Texts(), QStringList{"「金額」必須是數字，請重新輸入!"});
        ASSERT_EQ(f->LinesGrid->rowCount(), 1);
        EXPECT_EQ(f->LinesGrid->item(0, 1)->text(), t.typed);
        f->LineDelete->click();
    }
    boxes_->Clear();
    typeLine(f, "現金", {"0"});
    EXPECT_EQ(boxes_->Texts(), QStringList{"應收訂金單金額不允許為零!!"});
    EXPECT_EQ(boxes_->Shown().back().icon, MessageBoxRequest::Error);
    // The refused row stays as typed; a cheque without a cashing date is refused next.
    EXPECT_EQ(f->LinesGrid->rowCount(), 1);
    f->LineDelete->click();
    boxes_->Clear();
    typeLine(f, "支票", {"600", "台銀", "123", "AB1"});
    EXPECT_EQ(boxes_->Texts(), QStringList{"收款種類為支票,兌現日期不允許空白!!"});
    EXPECT_EQ(boxes_->Shown().back().icon, MessageBoxRequest::Error);
    setCell(f->LinesGrid, 0, 5, "114/12/01");
    // A cheque number longer than it is stored cannot be typed, so none is cut at the post.
    {
        const QModelIndex at = f->LinesGrid->model()->index(0, 4);
        std::unique_ptr<QWidget> editor(f->LinesGrid->itemDelegate()->createEditor(
            f->LinesGrid->viewport(), QStyleOptionViewItem(), at));
        auto* line = qobject_cast<QLineEdit*>(editor.get());
        ASSERT_NE(line, nullptr);
        line->insert("AB1234567890XYZ");  // typed or pasted
        EXPECT_EQ(line->text(), "AB12345678");
    }
    f->LinePost->click();
    typeLine(f, "現金", {"400"});
    EXPECT_EQ(f->TotalEdit->text(), "1,000");
    f->OrderEdit->setText("O77");
    f->PostButton->click();
    EXPECT_FALSE(f->rules().Editing());
    const QString no = f->NumberEdit->text();
    EXPECT_EQ(value("SELECT MONEYA FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}), 1000);
    EXPECT_EQ(scalar("SELECT ORDERNO FROM PREGETT WHERE PREGETTNO = :N", {{"N", no}}).toString(),
              "O77");
    EXPECT_EQ(nowMoney(201), open0 - 1000);
    EXPECT_EQ(f->LinesGrid->rowCount(), 2);

    // The settlement voucher opened meanwhile still names every kind.
    auto* g = open<TGMONEYFORM>("C001");
    g->InsertButton->click();
    QTimer::singleShot(0, [no] {
        auto* lookup = qobject_cast<TQUERYPFORM*>(QApplication::activeModalWidget());
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->NameCaption, "訂金金額");
        lookup->BitBtn1Click();
        QStringList listed;
        for (lookup->Query1->First(); !lookup->Query1->Eof(); lookup->Query1->Next())
            listed << lookup->Query1->FieldByName("PREGETTNO")->AsString();
        EXPECT_EQ(listed, QStringList{no});
        lookup->ResultKey = no;
        lookup->Chosen = true;
        lookup->Close();
    });
    boxes_->Clear();
    g->findChild<QPushButton*>("DepositPick")->click();
    // Two lines (600 and 400) cannot take a deposit of 1000 whole.
    EXPECT_EQ(boxes_->Texts(), QStringList{"錯誤!此筆金額與訂金單金額不符!"});
    EXPECT_EQ(g->InGrid->rowCount(), 0);
}

// An amount that is no number, committed into the cell as an input method commits it, is
// refused at the cell by its column's caption and the cell keeps what it held; a voucher being
// typed cannot be left by its 結束, and closing its window is refused, the typed line kept.
TEST_F(PrepaidForm, TheAmountCellRefusesWhatIsNoNumberAndATypedVoucherIsNotDropped) {
    auto* f = open<TPREGETSFORM>("C001");
    QApplication::setActiveWindow(f);
    f->InsertButton->click();
    f->LineInsert->click();
    for (const TypedNumberText& t : TypedNumberTexts()) {
        if (t.number) continue;
        SCOPED_TRACE(t.typed.toStdString());
        boxes_->Clear();
        f->LinesGrid->setFocus();
        f->LinesGrid->setCurrentCell(0, 1);
        f->LinesGrid->editItem(f->LinesGrid->item(0, 1));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QInputMethodEvent commit;
        commit.setCommitString(t.typed);
        QApplication::sendEvent(editor, &commit);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(boxes_->Texts(), QStringList{"「金額」必須是數字，請重新輸入!"});
        EXPECT_EQ(f->LinesGrid->item(0, 1)->text(), "");
        EXPECT_EQ(f->LinesGrid->currentColumn(), 1);
    }
    setCell(f->LinesGrid, 0, 1, "500");
    EXPECT_FALSE(f->ExitButton->isEnabled());
    boxes_->Clear();
    f->Close();
    EXPECT_EQ(boxes_->Texts(), QStringList{"請先存檔或取消"});
    EXPECT_TRUE(f->isVisible());
    f->LinesGrid->setCurrentCell(0, 1);
    f->LinePost->click();
    f->PostButton->click();
    EXPECT_EQ(value("SELECT MONEYA FROM PREGET"), 500);
}

TEST_F(PrepaidForm, ADepositPickedByAReceiptIsHeldAndGivenBack) {
    const QString d = store(deposit(), {PrepaidCash(500)});
    auto* f = open<TPREGETTFORM>("C001");
    auto* g = open<TGMONEYFORM>("C001");
    g->InsertButton->click();
    QTimer::singleShot(0, [d] {
        auto* lookup = qobject_cast<TQUERYPFORM*>(QApplication::activeModalWidget());
        ASSERT_NE(lookup, nullptr);
        lookup->ResultKey = d;
        lookup->Chosen = true;
        lookup->Close();
    });
    g->findChild<QPushButton*>("DepositPick")->click();
    ASSERT_EQ(g->InGrid->rowCount(), 1);
    auto* kind = qobject_cast<QComboBox*>(g->InGrid->cellWidget(0, 0));
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->currentText(), "訂金");
    EXPECT_EQ(g->InGrid->item(0, 6)->text(), d);
    g->AutoDocsButton->click();
    g->PostButton->click();
    EXPECT_FALSE(g->rules().Editing());
    EXPECT_EQ(value("SELECT FREEMONEY FROM PREGETT WHERE PREGETTNO = :N", {{"N", d}}), 0);

    // The deposit form, activated again, refuses to change the held deposit.
    f->rules().Activate();
    f->ShowVoucher();
    EXPECT_EQ(f->FreeEdit->text(), "0");
    boxes_->Clear();
    f->EditButton->click();
    EXPECT_EQ(boxes_->Texts(), QStringList{"此應收訂金單已沖帳過，不允許修改！！"});
    EXPECT_FALSE(f->rules().Editing());
}

TEST_F(PrepaidForm, TheAdvanceFormKeepsItsReasonAndTheMenuNamesItsForms) {
    RegisterAccountsForms();
    for (const char* name : {"PREGETTFORM", "PREPAYTFORM", "PREGETSFORM", "PREPAYSFORM"})
        EXPECT_TRUE(FormRegistry::Registered(QString::fromLatin1(name))) << name;
    auto* f = open<TPREGETSFORM>("C001");
    EXPECT_EQ(f->Caption(), "預收款收支");
    EXPECT_FALSE(f->PhraseButton->isEnabled());
    f->InsertButton->click();
    EXPECT_TRUE(f->PhraseButton->isEnabled());
    f->RemarkEdit->setText("先收款");
    typeLine(f, "現金", {"800"});
    f->PostButton->click();
    EXPECT_EQ(scalar("SELECT REMARK FROM PREGET").toString(), "先收款");
    EXPECT_EQ(partnerValue("GETMONEY", 201), 800);
    EXPECT_FALSE(f->PhraseButton->isEnabled());
}

TEST_F(PrepaidForm, TheLookupListsEveryPartnersVouchersAndSwitchesPartner) {
    const QString mine = store(deposit(), {PrepaidCash(100)});
    TPrepaidRules theirs(ctx_, TPrepaidKind::CustomerDeposit());
    theirs.SetPartner(202);
    const QString other = store(theirs, {PrepaidCash(200)});
    auto* f = open<TPREGETTFORM>("C001");
    EXPECT_EQ(f->NumberEdit->text(), mine);
    QStringList listed;
    QTimer::singleShot(0, [&listed, other] {
        auto* lookup = qobject_cast<TQUERYPFORM*>(QApplication::activeModalWidget());
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->NoCaption, "訂金單號");
        lookup->BitBtn1Click();
        for (lookup->Query1->First(); !lookup->Query1->Eof(); lookup->Query1->Next())
            listed << lookup->Query1->FieldByName("PREGETTNO")->AsString();
        lookup->ResultKey = other;
        lookup->Chosen = true;
        lookup->Close();
    });
    f->LookupButton->click();
    QApplication::processEvents();
    EXPECT_EQ(listed, (QStringList{other, mine}));  // newest number first
    EXPECT_EQ(f->PartnerNo->text(), "C002");
    EXPECT_EQ(f->NumberEdit->text(), other);
    EXPECT_EQ(f->TotalEdit->text(), "200");
}

TEST_F(PrepaidForm, TheOrderNumberOpensTheSalesOrder) {
    RegisterSalesForms();
    exec(
        "INSERT INTO ORDERA (ORDERNO, CUSFACID, CUSFACNO) VALUES ('A1', 201, 'C001'), "
        "('A2', 201, 'C001')");
    auto* f = open<TPREGETTFORM>("C001");
    EXPECT_EQ(f->OrderEdit->toolTip(), "按兩下可叫出訂購單");
    f->InsertButton->click();
    f->OrderEdit->setText("A2");
    f->OrderJump();
    auto* order = qobject_cast<TDocForm*>(TForm::FindForm(QStringLiteral("ORDERAFORM")));
    ASSERT_NE(order, nullptr);
    forms_ << QPointer<TForm>(order);
    EXPECT_EQ(order->Table1().FieldValue(QStringLiteral("ORDERNO")).toString(), "A2");
    // The deposit being typed is still there.
    EXPECT_TRUE(f->rules().Editing());
    EXPECT_EQ(f->OrderEdit->text(), "A2");
}

}  // namespace
