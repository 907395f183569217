// The store window as a cashier drives it, offscreen: the sign-in with its refusals and the tab
// movements, three goods scanned by keyboard, tendered and completed with the drawer opened,
// and bad input on the slip tab.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "basicdata/chgoodsform.h"
#include "core/mainglobals.h"
#include "platform/devices/devices.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "programcontextfixture.h"
#include "retail/retailforms.h"
#include "retail/shift/cashmovespanel.h"
#include "retail/shift/countersigninpanel.h"
#include "retail/shift/handoverpanel.h"
#include "retail/shift/shiftcash.h"
#include "retail/shift/simplecashforms.h"
#include "retail/shift/sretail.h"
#include "retail/till/retailform.h"
#include "retail/till/retailslippanel.h"
#include "retailfixture.h"
#include "typednumbertexts.h"

namespace {

// A drawer that counts its openings where the test can see them.
class CountingDrawer : public CashDrawer {
  public:
    explicit CountingDrawer(int& opened) : opened_(opened) {}
    bool Open() override {
        ++opened_;
        return true;
    }
    QString LastError() const override { return {}; }

  private:
    int& opened_;
};

class RetailForm : public AsProgramContext<RetailFixture> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        FormLayoutStore::SetFileName(dir_.path() + "/Zelvar.INI");
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (1, '001', 'ZELVAR')");
        RegisterRetailForms();
        form_ = qobject_cast<TRETAILFORM*>(FormRegistry::Create("RETAILFORM"));
        ASSERT_NE(form_, nullptr);
        form_->resize(1280, 900);
        form_->Show();
        QApplication::setActiveWindow(form_);
        form_->SlipPanel->MakeDrawer = [this] {
            return std::make_unique<CountingDrawer>(drawerOpened_);
        };
    }
    void TearDown() override {
        if (form_) form_->Free();
        QApplication::processEvents();
        FormLayoutStore::SetFileName(QString());
        AsProgramContext::TearDown();
    }
    void signInAtTheCounter() {
        CounterSignInPanel* p = form_->SignInPanel;
        p->CounterCombo->setCurrentText("收銀台");
        p->QueryButton->click();
        p->StoreCombo->setCurrentIndex(p->StoreCombo->findText("主倉庫"));
        p->SignInButton->click();
        ASSERT_TRUE(form_->Shift().SignedIn());
    }
    // Keys as the keyboard (or a scanner) sends them, to whatever has the focus.
    static void type(const QString& text) {
        for (const QChar c : text) {
            QWidget* w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    void key(int k) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form_,
                        static_cast<Qt::Key>(k));
        QApplication::processEvents();
    }
    // `typed` in a box of the slip is refused with `text` whether the slip is saved (F12) or the
    // box left; the box keeps the focus and no slip is written. Then `instead` is typed there.
    void expectBoxRefuses(QLineEdit* box, const QString& typed, const QString& text,
                          const QString& instead) {
        SCOPED_TRACE(typed.toStdString());
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        prompts_.texts.clear();
        key(Qt::Key_F12);
        EXPECT_EQ(prompts_.texts, QStringList{text});
        EXPECT_EQ(QApplication::focusWidget(), box);
        prompts_.texts.clear();
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(prompts_.texts, QStringList{text});
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(count("RETAILS"), 0);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, instead);
    }
    static QStringList column(QTableWidget* grid, int col) {
        QStringList all;
        for (int r = 0; r < grid->rowCount(); ++r)
            all << (grid->item(r, col) ? grid->item(r, col)->text() : QString());
        return all;
    }

    TRETAILFORM* form_ = nullptr;
    int drawerOpened_ = 0;
};

TEST_F(RetailForm, SignInRefusesBadInputAndMovesTheTabs) {
    using P = TRETAILFORM::Page;
    CounterSignInPanel* p = form_->SignInPanel;
    EXPECT_EQ(form_->VisiblePages(), QList<P>{P::SignInPage});
    EXPECT_EQ(p->CounterCombo->currentText(), "收銀台");
    EXPECT_FALSE(p->SignInButton->isEnabled()) << "no counter queried: no shift to sign in";
    for (const auto& [typed, text] :
         {std::pair{"", "請選擇要登入使用的收銀台!"}, std::pair{"收銀臺", "無此收銀台!"}}) {
        prompts_.texts.clear();
        p->CounterCombo->setCurrentText(QString::fromUtf8(typed));
        p->QueryButton->click();
        EXPECT_EQ(prompts_.texts, QStringList{QString::fromUtf8(text)});
    }
    EXPECT_FALSE(p->SignInButton->isEnabled());
    p->CounterCombo->setCurrentText("收銀台");
    p->QueryButton->click();
    EXPECT_TRUE(p->SignInButton->isEnabled());
    EXPECT_EQ(p->ShiftEdit->text(), "1");
    EXPECT_EQ(p->OpeningEdit->text(), "0");
    EXPECT_EQ(p->CashierEdit->text(), "ZELVAR");
    EXPECT_EQ(p->PrevClosing->text(), "");  // no previous figures
    EXPECT_TRUE(p->OpeningEdit->isReadOnly());
    prompts_.texts.clear();
    p->SignInButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"請選擇所使用之倉庫!"});
    EXPECT_EQ(count("RETAILU"), 0);
    p->StoreCombo->setCurrentIndex(p->StoreCombo->findText("主倉庫"));
    p->SignInButton->click();
    EXPECT_EQ(form_->VisiblePages(), (QList<P>{P::SlipPage, P::CashPage}));
    EXPECT_EQ(form_->PageControl->currentIndex(), P::SlipPage);
    EXPECT_EQ(rows("SELECT RETAILID, MONEYA, STOREID FROM RETAILU"), "1|0|1|\n");
    EXPECT_EQ(rows("SELECT SUBJECT, INMONEY, MoneyTypeID FROM CHANGEA"), "期初|0|C|\n");

    // Signing out waits for the hand-over.
    prompts_.texts.clear();
    form_->SignOutButton->click();
    EXPECT_EQ(prompts_.texts, (QStringList{"確定要簽出?", "尚未交班,請先交班!簽出動作強迫中止"}));
    ASSERT_TRUE(form_);
    form_->Cash()->handOverCounted = true;
    form_->SignOutButton->click();
    EXPECT_EQ(form_->VisiblePages(), QList<P>{P::SignInPage});
    EXPECT_EQ(p->PrevClosing->text(), "");
    EXPECT_FALSE(p->SignInButton->isEnabled());

    // The next sign-in continues the counter.
    p->CounterCombo->setCurrentText("收銀台");
    p->QueryButton->click();
    EXPECT_EQ(p->PrevShift->text(), "1");
    EXPECT_EQ(p->PrevClosing->text(), "0");
    EXPECT_EQ(p->ShiftEdit->text(), "2");
}

// Takings, an expense, settlement, the hand-over tab with its count, a transfer, and "員工簽入":
// the hand-over row is written and the counter can sign in again; a second hand-over of the
// shift updates its row.
TEST_F(RetailForm, TheShiftIsSettledCountedTransferredAndHandedOver) {
    signInAtTheCounter();
    exec("UPDATE CHANGEA SET INMONEY = 2000 WHERE SUBJECT = '期初'");
    exec("UPDATE RETAILU SET MONEYA = 2000");
    exec(
        "INSERT INTO RETAILS (SALENO, CounterId, RETAILID, MONEYA, FREEMONEY, MONEY1, SALEDATE) "
        "VALUES ('S1', 0, 1, 10000, 0, 10000, '114/11/05')");
    exec("UPDATE SYSTEMS SET CHAMONEY = 1000");
    form_->PageControl->setCurrentIndex(TRETAILFORM::CashPage);
    CashMovesPanel* c = form_->CashPanel;
    // An expense above the trust amount: refused without a manager, kept in edit mode.
    c->InsertButton->click();
    c->SubjectCombo->setCurrentText("支出現金");
    c->OutEdit->setText("1300");
    c->TypeCombo->setCurrentText("現金");
    c->AgreeEdit->setText("ZELVAR");
    c->PasswordEdit->setText("' OR '1'='1");
    prompts_.texts.clear();
    c->SaveButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"金額超過信用額度!請輸入正確的店長ID及密碼!"});
    EXPECT_TRUE(c->Editing());
    EXPECT_EQ(c->PasswordEdit->text(), "");
    EXPECT_EQ(c->OutEdit->text(), "1300");
    c->OutEdit->setText("300");
    c->SaveButton->click();
    EXPECT_FALSE(c->Editing());
    EXPECT_EQ(c->Grid->rowCount(), 2);
    EXPECT_EQ(c->Grid->item(1, 5)->text(), "300");
    EXPECT_EQ(c->Grid->item(1, 6)->text(), "現金");
    EXPECT_EQ(c->Grid->item(1, 8)->text(), "");  // within the trust amount: no manager kept
    prompts_.texts.clear();
    form_->HandOverButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"尚未結算,交班動作被迫中止"});
    form_->AddTakingsButton->click();
    form_->SettleButton->click();
    form_->HandOverButton->click();
    EXPECT_EQ(form_->VisiblePages(), QList<TRETAILFORM::Page>{TRETAILFORM::TurnPage});
    HandOverPanel* t = form_->TurnPanel;
    EXPECT_EQ(t->CounterFigure->text(), "1,700");
    EXPECT_EQ(t->Total->text(), "11,700");
    // Each amount column of the groups has its heading right above it.
    QApplication::processEvents();
    const char* headings[] = {"零售金額", "櫃台收支", "總       計"};
    for (int c = 0; c < 3; ++c) {
        const QRect head = t->GroupHeadings[c]->geometry(), cash = t->Groups[0][c]->geometry();
        EXPECT_EQ(t->GroupHeadings[c]->text(), QString::fromUtf8(headings[c]));
        EXPECT_TRUE(t->GroupHeadings[c]->isVisible());
        EXPECT_LE(head.bottom(), cash.top()) << c;
        EXPECT_EQ(head.left(), cash.left()) << c;
    }
    const char* pieces[] = {"11", "1", "2", "", "", "", ""};
    for (int i = 0; i < 7; ++i) t->Pieces[i]->setText(pieces[i]);
    t->ComputeButton->click();
    EXPECT_EQ(t->CashTotal->text(), "共計11,700元");
    t->CardEdit->setText("");  // cleared: 0
    t->ConfirmButton->click();
    EXPECT_EQ(t->Difference->text(), "正確無誤");
    EXPECT_TRUE(t->FixButton->isHidden());
    t->AskTransfer = [](std::array<double, 4>& a) {
        a = {11701, 0, 0, 0};
        return true;
    };
    t->TransferButton->click();
    EXPECT_EQ(prompts_.texts.last(), "現金金額不足,轉入動作被迫中止");
    t->AskTransfer = [](std::array<double, 4>& a) {
        a = {5000, 0, 0, 0};
        return true;
    };
    t->TransferButton->click();
    EXPECT_EQ(t->Held->text(), "6,700");
    t->SignInButton->click();
    EXPECT_EQ(form_->VisiblePages(), QList<TRETAILFORM::Page>{TRETAILFORM::SignInPage});
    EXPECT_EQ(rows("SELECT RETAILID, TurnId, ShouldMoney, RealMoney, TraMoney, HoldMoney, "
                   "CheckC3 FROM TURNOVER"),
              "1|1|11700|11700|5000|6700|2|\n");

    // The next shift opens with what the counter holds.
    CounterSignInPanel* p = form_->SignInPanel;
    p->CounterCombo->setCurrentText("收銀台");
    p->QueryButton->click();
    EXPECT_EQ(p->ShiftEdit->text(), "2");
    EXPECT_EQ(p->OpeningEdit->text(), "6700");
}

// Three goods scanned, each with Enter; cash tendered; F12 completes the slip and opens the
// drawer.
TEST_F(RetailForm, ACashierScansThreeGoodsTendersAndCompletes) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    s->DrawerBox->setChecked(true);
    key(Qt::Key_F8);
    ASSERT_NE(s->Rules(), nullptr);
    EXPECT_EQ(s->Rules()->state(), TSaleRules::State::Adding);
    EXPECT_EQ(s->LinesGrid->rowCount(), 1);
    EXPECT_EQ(s->LinesGrid->currentColumn(), RetailSlipPanel::cGoodsNo);
    for (const char* code : {"G1", "G2", "B1"}) type(QString::fromLatin1(code));
    EXPECT_EQ(column(s->LinesGrid, RetailSlipPanel::cGoodsNo), (QStringList{"G1", "G2", "B1", ""}));
    EXPECT_EQ(column(s->LinesGrid, RetailSlipPanel::cAmount),
              (QStringList{"100", "50", "200", ""}));
    EXPECT_EQ(s->TotalEdit->text(), "350");
    EXPECT_EQ(s->LinesGrid->currentRow(), 3);  // ready for the next scan

    key(Qt::Key_F11);
    ASSERT_EQ(QApplication::focusWidget(), s->TenderEdits[1]);
    QTest::keyClicks(s->TenderEdits[1], "500");
    EXPECT_EQ(s->LeftLabel->text(), "找零");
    EXPECT_EQ(s->RightLabel->text(), "150");
    prompts_.texts.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(prompts_.texts, QStringList{"尚未選擇銷售員!\r\n若不需選擇請至參數設定修改"});
    key(Qt::Key_F7);
    EXPECT_EQ(QApplication::focusWidget(), s->SalesCombo);
    s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
    emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    prompts_.texts.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(prompts_.texts, QStringList{"是否確定完成零售單？"});
    EXPECT_EQ(rows("SELECT SALEDATE, MONEYA, MONEY1, MONEY9, SALENAME FROM RETAILS"),
              "114/11/05|350|500|150|王小明|\n");
    EXPECT_EQ(stock(11), 9);
    EXPECT_EQ(stock(12), 9);
    EXPECT_EQ(stock(13), 9);
    EXPECT_EQ(drawerOpened_, 1);
    EXPECT_FALSE(s->Rules()->Editing());
    EXPECT_EQ(s->DateEdit->text(), "114/11/05");
}

// An unknown code opens the picker (closed here without a choice); too little cash is refused;
// a package's content lines are read-only; leaving the tab asks to save.
TEST_F(RetailForm, BadInputOnTheSlipTabIsRefusedAndLosesNothing) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    key(Qt::Key_F8);
    bool pickerShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* picker = qobject_cast<TCHGOODSFORM*>(QApplication::activeModalWidget())) {
            pickerShown = true;
            picker->Close();
        }
    });
    watch.start(10);
    type("NOSUCH");
    watch.stop();
    EXPECT_TRUE(pickerShown);
    EXPECT_TRUE(s->Rules()->sale().lines.empty());
    EXPECT_EQ(s->LinesGrid->currentColumn(), RetailSlipPanel::cGoodsNo);
    QApplication::setActiveWindow(form_);  // back from the picker
    s->LinesGrid->setFocus();
    s->LinesGrid->item(0, 0)->setText(QString());
    type("P1");
    ASSERT_EQ(s->LinesGrid->rowCount(), 4);
    EXPECT_FALSE(s->LinesGrid->item(1, RetailSlipPanel::cQty)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(s->LinesGrid->item(0, RetailSlipPanel::cQty)->flags() & Qt::ItemIsEditable);
    s->LinesGrid->setCurrentCell(1, 0);
    EXPECT_FALSE(s->LineDelete->isEnabled());
    // A box of a number that holds none gets the number message and keeps the focus, whether
    // the slip is saved or the box left; nothing is written.
    expectBoxRefuses(s->TenderEdits[1], "abc", "「現金金額」必須是數字，請重新輸入!", "");
    expectBoxRefuses(s->DiscountEdit, "abc", "「折扣率」必須是數字，請重新輸入!", "100");
    s->TenderEdits[1]->setFocus();
    QTest::keyClicks(s->TenderEdits[1], "100");
    prompts_.texts.clear();
    key(Qt::Key_F12);
    EXPECT_EQ(prompts_.texts, QStringList{"錯誤!收入金額少於總金額!"});
    EXPECT_EQ(count("RETAILS"), 0);
    EXPECT_TRUE(s->Rules()->Editing());

    prompts_.Answer(false);  // not saved: cancelled
    form_->PageControl->setCurrentIndex(TRETAILFORM::CashPage);
    EXPECT_EQ(form_->PageControl->currentIndex(), TRETAILFORM::SlipPage);
    EXPECT_EQ(prompts_.texts.last(), "單據尚在編輯或新增狀態中，\r\n是否要儲存這筆交易？");
    EXPECT_FALSE(s->Rules()->Editing());
    EXPECT_EQ(count("RETAILS") + count("RETAILSS"), 0);
}

// Numbers beyond what the slip's and the counter cash's fields keep, typed in the full till's
// boxes and grid, get the field layer's text and are not stored: no slip of cash 1e+300, no
// return that sets a stock to 1e+300, no counter-cash row or transfer of one.
TEST_F(RetailForm, NumbersTooLargeForTheirFieldsAreRefusedInEveryBox) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    key(Qt::Key_F8);
    type("G1");
    s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
    emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    expectBoxRefuses(s->TenderEdits[1], "1e300", "「現金金額」的數字太大，請重新輸入!", "100");
    expectBoxRefuses(s->TenderEdits[1], "-1e15", "「現金金額」的數字太大，請重新輸入!", "100");
    expectBoxRefuses(s->TaxEdit, "1e302", "「稅率」的數字太大，請重新輸入!", "0");
    // A quantity cell: refused when its editor closes, the line keeps its quantity.
    for (const char* typed : {"-1e302", "1e15"}) {
        s->LinesGrid->item(0, RetailSlipPanel::cQty)->setText(QString::fromLatin1(typed));
        prompts_.texts.clear();
        QApplication::processEvents();
        EXPECT_EQ(prompts_.texts, QStringList{"「數量」的數字太大，請重新輸入!"});
        EXPECT_EQ(s->LinesGrid->item(0, RetailSlipPanel::cQty)->text(), "1");
        EXPECT_EQ(s->Rules()->sale().lines[0].qty, 1);
    }
    s->TenderEdits[1]->setFocus();
    key(Qt::Key_F12);
    EXPECT_EQ(rows("SELECT MONEYA, TAX, MONEY1 FROM RETAILS"), "100|0|100|\n");
    EXPECT_EQ(stock(11), 9);

    // Counter cash: a row of 1e+300 is refused with its box named, kept in edit mode.
    form_->PageControl->setCurrentIndex(TRETAILFORM::CashPage);
    CashMovesPanel* c = form_->CashPanel;
    const int before = count("CHANGEA");
    for (const auto& [edit, caption] :
         {std::pair{c->InEdit, "收入金額"}, std::pair{c->OutEdit, "支出金額"}}) {
        c->InsertButton->click();
        c->SubjectCombo->setCurrentText("收入現金");
        c->TypeCombo->setCurrentText("現金");
        c->AgreeEdit->setText("ZELVAR");
        c->PasswordEdit->setText("864");
        edit->setText("-1e+300");
        prompts_.texts.clear();
        c->SaveButton->click();
        EXPECT_EQ(prompts_.texts,
                  QStringList{QStringLiteral("「%1」的數字太大，請重新輸入!").arg(caption)});
        EXPECT_TRUE(c->Editing());
        c->CancelButton->click();
    }
    EXPECT_EQ(count("CHANGEA"), before);
    // A transfer of -1e+300 at the hand-over.
    form_->AddTakingsButton->click();
    form_->SettleButton->click();
    form_->HandOverButton->click();
    HandOverPanel* t = form_->TurnPanel;
    prompts_.Answer(false);  // no cash count
    t->ConfirmButton->click();
    t->AskTransfer = [](std::array<double, 4>& a) {
        a = {-1e300, 0, 0, 0};
        return true;
    };
    const QString cash = rows("SELECT * FROM CHANGEA ORDER BY CHANGEID");
    prompts_.texts.clear();
    t->TransferButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"「現金金額」的數字太大，請重新輸入!"});
    EXPECT_EQ(rows("SELECT * FROM CHANGEA ORDER BY CHANGEID"), cash);
}

// Every text of the one table of typed numbers, typed into the quantity, price and discount
// cells of a line (the way an input method commits its text): a number is the line's new value,
// anything else is refused by its column's caption and the line, the slip's total and what is
// stored keep their values.
TEST_F(RetailForm, EveryTypedNumberTextInALineCellIsReadOrRefused) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    key(Qt::Key_F8);
    type("G1");
    ASSERT_EQ(s->Rules()->sale().lines.size(), 1u);
    const auto typeInCell = [&](int col, const QString& text) {
        s->LinesGrid->setFocus();
        s->LinesGrid->setCurrentCell(0, col);
        s->LinesGrid->editItem(s->LinesGrid->item(0, col));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(editor, &commit);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
    };
    const auto valueOf = [&](int col) {
        const TSaleLine& l = s->Rules()->sale().lines[0];
        return col == RetailSlipPanel::cPrice ? l.price
               : col == RetailSlipPanel::cQty ? l.qty
                                              : l.percent;
    };
    for (const auto& [col, caption] :
         {std::pair{RetailSlipPanel::cQty, "數量"}, std::pair{RetailSlipPanel::cPrice, "單價"},
          std::pair{RetailSlipPanel::cPercent, "折扣數"}}) {
        for (const TypedNumberText& t : TypedNumberTexts()) {
            SCOPED_TRACE(t.typed.toStdString() + " in " + caption);
            const double before = valueOf(col);
            const QString total = s->TotalEdit->text();
            const QString amount = s->LinesGrid->item(0, RetailSlipPanel::cAmount)->text();
            prompts_.texts.clear();
            typeInCell(col, t.typed);
            if (t.number) {
                EXPECT_TRUE(prompts_.texts.isEmpty());
                EXPECT_DOUBLE_EQ(valueOf(col), *t.number);
                EXPECT_EQ(s->LinesGrid->item(0, col)->text(), FloatToStr(*t.number));
            } else {
                EXPECT_EQ(
                    prompts_.texts,
                    QStringList{QStringLiteral("「%1」必須是數字，請重新輸入!").arg(caption)});
                EXPECT_DOUBLE_EQ(valueOf(col), before);
                EXPECT_EQ(s->LinesGrid->item(0, col)->text(), FloatToStr(before));
                EXPECT_EQ(s->LinesGrid->item(0, RetailSlipPanel::cAmount)->text(), amount);
                EXPECT_EQ(s->TotalEdit->text(), total);
                EXPECT_EQ(s->LinesGrid->currentColumn(), col);
            }
        }
    }
    // Two at 100 less 10%, after every refusal: what is stored is what was last read.
    typeInCell(RetailSlipPanel::cQty, "2");
    typeInCell(RetailSlipPanel::cPrice, "100");
    typeInCell(RetailSlipPanel::cPercent, "90");
    typeInCell(RetailSlipPanel::cQty, QStringLiteral("１２３"));
    s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
    emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    s->TenderEdits[1]->setFocus();
    QTest::keyClicks(s->TenderEdits[1], "180");
    key(Qt::Key_F12);
    EXPECT_EQ(rows("SELECT QTY, PRICE, PERCENT, MONEYA FROM RETAILSS"), "2|100|90|180|\n");
    EXPECT_EQ(rows("SELECT MONEYA FROM RETAILS"), "180|\n");
    EXPECT_EQ(stock(11), 8);
}

// A return slip replaces a completed one and the jump buttons follow the link; a slip of
// yesterday refuses the edit but is deleted, giving its stock back and the link with it.
TEST_F(RetailForm, AReturnSlipJumpsAndADeleteGivesTheStockBack) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    auto sell = [&](const char* code) {
        key(Qt::Key_F8);
        type(QString::fromLatin1(code));
        s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
        emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    };
    sell("G1");
    s->TenderEdits[1]->setFocus();
    QTest::keyClicks(s->TenderEdits[1], "100");
    key(Qt::Key_F12);
    const QString first = s->SaleNoEdit->text();
    EXPECT_EQ(stock(11), 9);

    s->ReturnButton->click();
    EXPECT_EQ(s->OldNoEdit->text(), first);
    type("G1");
    s->LinesGrid->setCurrentCell(0, RetailSlipPanel::cQty);
    s->LinesGrid->item(0, RetailSlipPanel::cQty)->setText("-1");
    QApplication::processEvents();
    EXPECT_EQ(s->TotalEdit->text(), "-100");
    s->TenderEdits[1]->setFocus();
    QTest::keyClicks(s->TenderEdits[1], "0");
    QApplication::processEvents();
    // The refund leaves the drawer: it is the slip's change.
    EXPECT_EQ(s->LeftLabel->text(), "找零");
    EXPECT_EQ(s->RightLabel->text(), "100");
    EXPECT_EQ(s->ChangeEdit->text(), "100");
    s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
    emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    key(Qt::Key_F12);
    const QString second = s->SaleNoEdit->text();
    EXPECT_NE(second, first);
    EXPECT_EQ(stock(11), 10);
    ASSERT_TRUE(s->OldButton->isEnabled());
    s->OldButton->click();
    EXPECT_EQ(s->SaleNoEdit->text(), first);
    EXPECT_EQ(s->NewNoEdit->text(), second);
    s->NewSlipButton->click();
    EXPECT_EQ(s->SaleNoEdit->text(), second);

    ctx_.today = [] { return QDate(2025, 11, 6); };
    ProgramContext() = ctx_;
    prompts_.texts.clear();
    s->EditButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"非當日的零售單，不允許修改！"});
    EXPECT_FALSE(s->Rules()->Editing());
    prompts_.Answer(true);
    s->DeleteButton->click();
    EXPECT_EQ(stock(11), 9);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RETAILS").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COALESCE(NEWSALENO, '-') FROM RETAILS").toString(), "-");
    EXPECT_EQ(s->SaleNoEdit->text(), first);  // the last slip left
    EXPECT_FALSE(s->NewSlipButton->isEnabled());
}

// F10 shows the cost column to a cashier who may see costs, and to no one else; the grid's
// column layout comes back the next time the window opens.
TEST_F(RetailForm, TheCostColumnAndTheGridLayout) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    s->LinesGrid->setFocus();
    EXPECT_TRUE(s->LinesGrid->isColumnHidden(RetailSlipPanel::cCost));
    key(Qt::Key_F10);
    EXPECT_FALSE(s->LinesGrid->isColumnHidden(RetailSlipPanel::cCost));
    key(Qt::Key_F10);
    EXPECT_TRUE(s->LinesGrid->isColumnHidden(RetailSlipPanel::cCost));
    s->LinesGrid->setColumnWidth(RetailSlipPanel::cName, 333);
    // A signed-in counter's window waits for a counted hand-over, then closes.
    QPointer<TForm> closing = form_;
    prompts_.texts.clear();
    form_->Close();
    QApplication::processEvents();
    ASSERT_TRUE(closing);
    EXPECT_EQ(prompts_.texts, (QStringList{"確定要簽出", "交班作業尚未完成,離開動作被迫中止"}));
    form_->SettleButton->click();
    form_->HandOverButton->click();
    prompts_.Answer(false);  // no cash count: counted = should
    form_->TurnPanel->ConfirmButton->click();
    form_->Close();
    QApplication::processEvents();
    ASSERT_FALSE(closing);
    EXPECT_EQ(count("TURNOVER"), 1);
    form_ = nullptr;

    exec("UPDATE USERA SET CANAGREE = 'False'");
    form_ = qobject_cast<TRETAILFORM*>(FormRegistry::Create("RETAILFORM"));
    form_->Show();
    QApplication::setActiveWindow(form_);
    EXPECT_EQ(form_->SlipPanel->LinesGrid->columnWidth(RetailSlipPanel::cName), 333);
    signInAtTheCounter();
    form_->SlipPanel->LinesGrid->setFocus();
    key(Qt::Key_F10);
    EXPECT_TRUE(form_->SlipPanel->LinesGrid->isColumnHidden(RetailSlipPanel::cCost));
}

// In the main window of an ordinary screen (1024x768 or 1280x800, less its menu and tool bar)
// the slip tab fits whole: the taller hand-over tab does not push its line grid off the bottom.
TEST_F(RetailForm, TheSlipTabFitsTheWindowAndItsGridTakesTheHeightLeft) {
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    for (const QSize client : {QSize(1024, 640), QSize(1280, 672)}) {
        form_->resize(client);
        QApplication::processEvents();
        EXPECT_LE(form_->minimumSizeHint().height(), client.height());
        const QRect grid(s->LinesGrid->mapTo(form_, QPoint(0, 0)), s->LinesGrid->size());
        EXPECT_LE(grid.bottom(), client.height()) << client.width();
        EXPECT_GE(grid.height(), 200) << client.width();
    }
}

// Beside each port choice the device it stands for on this workstation; a device typed there is
// kept in the settings, shown by every sign-in screen, and is where the drawer's kick goes.
TEST_F(RetailForm, EachPortShowsItsDeviceWhichIsChangedWhereThePortIsChosen) {
    const auto typeDevice = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    };
    // The fixture's window has a counting drawer; this one drives the serial line itself.
    form_->Free();
    QApplication::processEvents();
    form_ = qobject_cast<TRETAILFORM*>(FormRegistry::Create("RETAILFORM"));
    ASSERT_NE(form_, nullptr);
    form_->resize(1280, 900);
    form_->Show();
    QApplication::setActiveWindow(form_);
    CounterSignInPanel* p = form_->SignInPanel;
    EXPECT_EQ(p->DrawerDeviceEdit->text(), "/dev/ttyS0");
    p->DrawerPortCombo->setCurrentText("COM2");
    EXPECT_EQ(p->DrawerDeviceEdit->text(), "/dev/ttyS1");
    PseudoTerminalPair pty;
    ASSERT_FALSE(pty.Name().isEmpty());
    const struct {
        QString typed, shown;
        bool refused;
    } cases[] = {
        {"ttyUSB0", "/dev/ttyS1", true},
        {" /dev/ttyUSB0 ", "/dev/ttyUSB0", false},
        {"", "/dev/ttyS1", false},  // the port's own device again
        {pty.Name(), pty.Name(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts_.texts.clear();
        typeDevice(p->DrawerDeviceEdit, c.typed);
        EXPECT_EQ(prompts_.texts, c.refused ? QStringList{"裝置必須是完整的路徑，例如 /dev/ttyUSB0"}
                                            : QStringList{});
        EXPECT_EQ(p->DrawerDeviceEdit->text(), c.shown);
        EXPECT_EQ(SerialDeviceFor("COM2"), c.shown);
    }
    EXPECT_EQ(SerialDeviceFor("COM1"), "/dev/ttyS0");

    // The simple sign-in shows the same setting; two devices on one port follow each other.
    QPointer<TForm> simple = FormRegistry::Create("SRETAIL");
    ASSERT_TRUE(simple);
    simple->Show();
    CounterSignInPanel* sp = static_cast<TSRETAIL*>(simple.data())->SignInPanel;
    EXPECT_EQ(sp->PrinterDeviceEdit->text(), pty.Name());
    EXPECT_EQ(sp->DrawerDeviceEdit->text(), "/dev/ttyS0");
    sp->DrawerPortCombo->setCurrentText("COM2");
    typeDevice(sp->PrinterDeviceEdit, "/dev/ttyUSB1");
    EXPECT_EQ(sp->DrawerDeviceEdit->text(), "/dev/ttyUSB1");
    typeDevice(sp->DrawerDeviceEdit, pty.Name());
    EXPECT_EQ(sp->PrinterDeviceEdit->text(), pty.Name());
    simple->Free();
    QApplication::processEvents();
    QApplication::setActiveWindow(form_);

    // A sale with the drawer ticked kicks the drawer on the device typed.
    signInAtTheCounter();
    RetailSlipPanel* s = form_->SlipPanel;
    s->DrawerBox->setChecked(true);
    key(Qt::Key_F8);
    type("G1");
    key(Qt::Key_F11);
    QTest::keyClicks(s->TenderEdits[1], "100");
    s->SalesCombo->setCurrentIndex(s->SalesCombo->findText("王小明"));
    emit s->SalesCombo->activated(s->SalesCombo->currentIndex());
    key(Qt::Key_F12);
    EXPECT_EQ(count("RETAILS"), 1);
    EXPECT_EQ(pty.Received(), QByteArray("\x1b\x1b"
                                         "A\r"));
}

// The simple point of sale signs in with both ports and closes.
TEST_F(RetailForm, TheSimpleSignInWritesTheShiftAndCloses) {
    QPointer<TForm> simple = FormRegistry::Create("SRETAIL");
    ASSERT_TRUE(simple);
    simple->Show();
    auto* p = static_cast<TSRETAIL*>(simple.data())->SignInPanel;
    EXPECT_EQ(p->PrinterPort(), "COM2");
    EXPECT_EQ(p->DrawerPort(), "COM1");
    p->CounterCombo->setCurrentText("補單台");
    p->QueryButton->click();
    p->StoreCombo->setCurrentIndex(0);
    p->SignInButton->click();
    QApplication::processEvents();
    EXPECT_EQ(rows("SELECT CounterId, RETAILID FROM RETAILU"), "1|1|\n");
    EXPECT_FALSE(simple);

    // The shift is not handed over yet: a second sign-in on that counter starts no second
    // shift. Declined, the sign-in screen stays; accepted, the entry screen goes on with it.
    QApplication::processEvents();
    for (TForm* f : TForm::Forms())
        if (f->Name() == "RTSSForm") f->Free();
    QApplication::processEvents();
    simple = FormRegistry::Create("SRETAIL");
    ASSERT_TRUE(simple);
    simple->Show();
    p = static_cast<TSRETAIL*>(simple.data())->SignInPanel;
    p->CounterCombo->setCurrentText("補單台");
    p->QueryButton->click();
    EXPECT_EQ(p->ShiftEdit->text(), "2");
    p->StoreCombo->setCurrentIndex(0);
    prompts_.texts.clear();
    prompts_.Answer(false);
    p->SignInButton->click();
    QApplication::processEvents();
    EXPECT_EQ(prompts_.texts, QStringList{"此收銀台第1班尚未交班,是否繼續該班別?"});
    EXPECT_TRUE(simple);
    prompts_.Answer(true);
    p->SignInButton->click();
    QApplication::processEvents();
    EXPECT_FALSE(simple);
    EXPECT_EQ(count("RETAILU"), 1);
    TForm* entry = nullptr;
    for (TForm* f : TForm::Forms())
        if (f->Name() == "RTSSForm") entry = f;
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->property("RetailId").toInt(), 1);
    entry->Free();
}

// The simple point of sale's counter cash closes into the hand-over screen, which will not close
// before its count is confirmed; closing then writes the hand-over row and opens the sign-in.
// Counter-cash amounts as large as their fields keep show whole in the entry boxes of the
// counter-cash form, never as "1e+12"; a row edited and saved without touching them keeps them.
TEST_F(RetailForm, TheCounterCashBoxesShowEveryAmountWhole) {
    signInAtTheCounter();
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"999999999999", "999999999999"},
                 {"1000000000000.5", "1000000000000.5"},
                 {"-5", "-5"},
                 {"0", "0"}};
    int id = 10;
    for (const auto& c : cases)
        exec(QStringLiteral("INSERT INTO CHANGEA (CounterId, RETAILID, CHANGEID, SUBJECT, INMONEY, "
                            "OUTMONEY, MoneyTypeID, AGREEID) VALUES (0, 1, %1, '收入現金', %2, "
                            "%2, 'C', 'ZELVAR')")
                 .arg(++id)
                 .arg(QString::fromLatin1(c.stored)));
    auto* changes = qobject_cast<TCHANGEAForm*>(FormRegistry::Create("CHANGEAForm"));
    ASSERT_NE(changes, nullptr);
    changes->setProperty("CounterId", 0);
    changes->setProperty("RetailId", 1);
    changes->Show();
    CashMovesPanel* p = changes->CashPanel;
    const int first = p->Grid->rowCount() - 4;
    id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ++id;
        p->Grid->setCurrentCell(first + id - 11, 0);
        EXPECT_EQ(p->InEdit->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(p->OutEdit->text(), QString::fromLatin1(c.shown));
        p->EditButton->click();
        p->PasswordEdit->setText("864");
        prompts_.texts.clear();
        p->SaveButton->click();
        EXPECT_EQ(prompts_.texts, QStringList{});
        EXPECT_EQ(rows(QStringLiteral("SELECT INMONEY, OUTMONEY FROM CHANGEA WHERE CHANGEID = %1")
                           .arg(id)),
                  QStringLiteral("%1|%1|\n").arg(QString::fromLatin1(c.stored)));
    }
    changes->Free();
    QApplication::processEvents();
}

// An amount box of the counter cash holds twelve digits and two decimals: a thirteenth digit
// typed, a thirteen-digit amount pasted or committed by an input method, or a third decimal is
// refused whole with a word naming the box, which keeps what it held; never cut to a tenth.
TEST_F(RetailForm, ACounterCashAmountTooLongForItsBoxIsRefusedWithAWordNotCut) {
    signInAtTheCounter();
    form_->PageControl->setCurrentIndex(TRETAILFORM::CashPage);
    CashMovesPanel* c = form_->CashPanel;
    c->InsertButton->click();
    c->SubjectCombo->setCurrentText("收入現金");
    ScriptedMessageBoxes boxes;
    for (const auto& [box, caption] :
         {std::pair{c->InEdit, "收入金額"}, std::pair{c->OutEdit, "支出金額"}}) {
        SCOPED_TRACE(caption);
        const QString tooMany =
            QStringLiteral("「%1」最多只能輸入12位數字，請重新輸入!").arg(caption);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        boxes.Clear();
        QTest::keyClicks(box, "1000000000000");
        EXPECT_EQ(box->text(), "100000000000");
        EXPECT_EQ(boxes.Texts(), QStringList{tooMany});

        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QApplication::clipboard()->setText("1000000000000");
        boxes.Clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "");
        EXPECT_EQ(boxes.Texts(), QStringList{tooMany});

        box->setText("5");
        box->selectAll();
        QInputMethodEvent commit;
        commit.setCommitString("9999999999999");
        boxes.Clear();
        QApplication::sendEvent(box, &commit);
        EXPECT_EQ(box->text(), "5");
        EXPECT_EQ(boxes.Texts(), QStringList{tooMany});

        box->setText("");
        boxes.Clear();
        QTest::keyClicks(box, "12.345");
        EXPECT_EQ(box->text(), "12.34");
        EXPECT_EQ(
            boxes.Texts(),
            QStringList{QStringLiteral("「%1」最多只能輸入2位小數，請重新輸入!").arg(caption)});
        // What fits goes in, a pasted one as a typed one.
        box->setText("");
        QApplication::clipboard()->setText("999999999999.99");
        boxes.Clear();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), "999999999999.99");
        EXPECT_TRUE(boxes.Texts().isEmpty());
    }
}

TEST_F(RetailForm, TheSimpleCounterCashLeadsToTheHandOver) {
    signInAtTheCounter();
    TShiftCash(ctx_, 0, 1).Settle();
    auto* changes = qobject_cast<TCHANGEAForm*>(FormRegistry::Create("CHANGEAForm"));
    ASSERT_NE(changes, nullptr);
    changes->setProperty("CounterId", 0);
    changes->setProperty("RetailId", 1);
    changes->Show();
    EXPECT_EQ(changes->CashPanel->Grid->rowCount(), 2);  // opening and settlement
    changes->CashPanel->InsertButton->click();
    changes->CashPanel->SubjectCombo->setCurrentText("收入現金");
    changes->CashPanel->InEdit->setText("50");
    prompts_.texts.clear();
    changes->CashPanel->SaveButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"請選擇金額類別!"});
    changes->CashPanel->TypeCombo->setCurrentText("現金");
    changes->CashPanel->SaveButton->click();
    EXPECT_EQ(changes->CashPanel->Grid->rowCount(), 3);
    changes->EndButton->click();
    QApplication::processEvents();
    auto* turn = qobject_cast<TRTTURNFORM*>(TForm::FindForm("RTTURNFORM"));
    ASSERT_NE(turn, nullptr);
    QPointer<TForm> closing = turn;
    EXPECT_EQ(turn->CashierId->text(), "ZELVAR");
    prompts_.texts.clear();
    turn->Close();
    QApplication::processEvents();
    ASSERT_TRUE(closing);
    EXPECT_EQ(prompts_.texts, QStringList{"交班作業尚未完成,離開動作被迫中止"});
    prompts_.Answer(false);  // no cash count
    turn->TurnPanel->ConfirmButton->click();
    turn->Close();
    QApplication::processEvents();
    EXPECT_FALSE(closing);
    EXPECT_EQ(rows("SELECT CounterId, RETAILID, ShouldMoney, RealMoney, TurnName FROM TURNOVER"),
              "0|1|0|0|ZELVAR|\n");
    TForm* signIn = TForm::FindForm("SRETAIL");
    ASSERT_NE(signIn, nullptr);
    signIn->Free();
    QApplication::processEvents();
}

}  // namespace
