// The simple point of sale as a cashier drives it, offscreen: signed in, two goods scanned,
// paid in cash through the checkout dialog with the receipt, the screen closed on to the
// hand-over; and bad input on the entry screen and in the checkout.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/mainglobals.h"
#include "platform/devices/devices.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/layouttable.h"
#include "programcontextfixture.h"
#include "retail/retailforms.h"
#include "retail/shift/countersigninpanel.h"
#include "retail/shift/shiftcash.h"
#include "retail/shift/simplecashforms.h"
#include "retail/shift/sretail.h"
#include "retail/till/passworddlg.h"
#include "retail/till/rtssfinform.h"
#include "retail/till/rtssform.h"
#include "retail/till/simpletill.h"
#include "retailfixture.h"

namespace {

// The fakes live in the test; the screen gets a device that speaks to them for each checkout.
class ToPrinter : public ReceiptPrinter {
  public:
    explicit ToPrinter(FakeReceiptPrinter& p) : p_(p) {}
    bool PrintLine(const QString& text) override { return p_.PrintLine(text); }
    bool EndPage() override { return p_.EndPage(); }
    QString LastError() const override { return {}; }

  private:
    FakeReceiptPrinter& p_;
};
class ToDrawer : public CashDrawer {
  public:
    explicit ToDrawer(FakeCashDrawer& d) : d_(d) {}
    bool Open() override { return d_.Open(); }
    QString LastError() const override { return {}; }

  private:
    FakeCashDrawer& d_;
};

class SimpleTillForm : public AsProgramContext<RetailFixture> {
  protected:
    void SetUp() override {
        AsProgramContext::SetUp();
        FormLayoutStore::SetFileName(dir_.path() + "/Zelvar.INI");
        exec("INSERT INTO LOGIN (LOGINID, COMPID, USERID) VALUES (1, '001', 'ZELVAR')");
        LoginUserName = QStringLiteral("陳收銀");
        RegisterRetailForms();
        // Signed in at the counter; the sign-in hands the shift to the entry screen.
        auto* signIn = qobject_cast<TSRETAIL*>(FormRegistry::Create("SRETAIL"));
        ASSERT_NE(signIn, nullptr);
        signIn->Show();
        CounterSignInPanel* p = signIn->SignInPanel;
        p->CounterCombo->setCurrentText("收銀台");
        p->QueryButton->click();
        p->StoreCombo->setCurrentIndex(p->StoreCombo->findText("主倉庫"));
        p->SignInButton->click();
        QApplication::processEvents();
        form_ = qobject_cast<TRTSSForm*>(TForm::FindForm("RTSSForm"));
        ASSERT_NE(form_, nullptr);
        EXPECT_EQ(TForm::FindForm("SRETAIL"), nullptr);
        form_->resize(1024, 700);
        QApplication::setActiveWindow(form_);
        form_->MakePrinter = [this] { return std::make_unique<ToPrinter>(printer_); };
        form_->MakeDrawer = [this] { return std::make_unique<ToDrawer>(drawer_); };
        ASSERT_NE(form_->Till(), nullptr);
        form_->Till()->SetClock([] { return QTime(14, 30, 5); });
    }
    void TearDown() override {
        for (const char* name : {"RTSSForm", "RTTURNFORM", "CHANGEAForm", "SRETAIL"})
            if (TForm* f = TForm::FindForm(name)) f->Free();
        QApplication::processEvents();
        FormLayoutStore::SetFileName(QString());
        AsProgramContext::TearDown();
    }
    QLineEdit* goods(const char* field) { return form_->Box(form_->Goods, field); }
    QLineEdit* header(const char* field) { return form_->Box(form_->Header, field); }
    // Typed into a box and Enter, as the keyboard (or a scanner) sends it.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        if (text.toLatin1() == text.toUtf8())
            QTest::keyClicks(box, text);
        else
            box->insert(text);  // what an input method gives
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    void key(int k) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form_,
                        static_cast<Qt::Key>(k));
        QApplication::processEvents();
    }
    // Runs step on the next modal window of type W while `open` shows it, once the window holds
    // the focus (on a loaded machine it is modal a moment before it is shown and focused; two
    // seconds at most, so that a window that never takes the focus still fails, not hangs).
    template <class W>
    bool whileModal(const std::function<void()>& open, const std::function<void(W*)>& step) {
        bool seen = false;
        int ticks = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (seen) return;
            auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
            if (!w) return;
            QWidget* focus = QApplication::focusWidget();
            if ((!focus || !w->isAncestorOf(focus)) && ++ticks < 200) return;
            seen = true;
            step(w);
        });
        watch.start(10);
        open();
        watch.stop();
        return seen;
    }
    QStringList column(int col) {
        QStringList all;
        for (int r = 0; r < form_->LinesGrid->rowCount(); ++r)
            all << form_->LinesGrid->item(r, col)->text().trimmed();
        return all;
    }

    QPointer<TRTSSForm> form_;
    FakeReceiptPrinter printer_;
    FakeCashDrawer drawer_;
};

TEST_F(SimpleTillForm, TwoGoodsPaidInCashPrintTheReceiptAndTheScreenClosesToTheHandOver) {
    EXPECT_EQ(form_->Caption(), "門市零售");
    EXPECT_TRUE(form_->QuickInput());
    EXPECT_TRUE(form_->NormalButton->isHidden());
    EXPECT_FALSE(form_->CheckoutButton->isEnabled());
    EXPECT_EQ(header("SALENO")->text().size(), 9);
    EXPECT_TRUE(header("SALENO")->isReadOnly());
    EXPECT_EQ(header("SALEDATE")->text(), "114/11/05");

    type(goods("GOODSNO"), "g1");  // typed in lower case, found in upper
    type(goods("GOODSNO"), "G2");
    EXPECT_EQ(column(TRTSSForm::cGoodsNo), (QStringList{"G1", "G2"}));
    EXPECT_EQ(column(TRTSSForm::cAmount), (QStringList{"100", "50"}));
    EXPECT_EQ(form_->NameLabel->text(), "筆記本");
    EXPECT_EQ(form_->PriceLabel->text(), "50");
    EXPECT_EQ(QApplication::focusWidget(), goods("GOODSNO"));
    EXPECT_TRUE(form_->CheckoutButton->isEnabled());

    // F11 without a salesperson is refused; F7 goes to the list.
    key(Qt::Key_F11);
    EXPECT_EQ(prompts_.texts.last(), "尚未選擇銷售員!\r\n若不需選擇請至參數設定修改");
    key(Qt::Key_F7);
    auto* sales = qobject_cast<QComboBox*>(form_->Header->control("SALES"));
    EXPECT_EQ(QApplication::focusWidget(), sales);
    sales->setCurrentIndex(sales->findText("王小明"));
    emit sales->activated(sales->currentIndex());

    const QString no = header("SALENO")->text();
    bool shot = false;
    EXPECT_TRUE(whileModal<TRTSSFINForm>([&] { key(Qt::Key_F11); },
                                         [&](TRTSSFINForm* fin) {
                                             EXPECT_EQ(fin->Caption(), "門市零售結帳");
                                             EXPECT_EQ(fin->TotalLabel->text(), "150");
                                             EXPECT_EQ(fin->ChangeLabel->text(), "不足  150");
                                             EXPECT_EQ(QApplication::focusWidget(), fin->Box("T1"));
                                             // Only digits go in, typed or pasted.
                                             QTest::keyClicks(fin->Box("T1"), "abc");
                                             fin->Box("T1")->insert("1x");
                                             EXPECT_EQ(fin->Box("T1")->text(), "0");
                                             type(fin->Box("T1"), "100");
                                             EXPECT_EQ(fin->ChangeLabel->text(), "不足  50");
                                             prompts_.texts.clear();
                                             QTest::keyClick(fin->Box("T1"), Qt::Key_F12);
                                             EXPECT_EQ(prompts_.texts,
                                                       QStringList{"錯誤!收入金額少於總金額!"});
                                             type(fin->Box("T1"), "200");
                                             EXPECT_EQ(fin->ReceivedLabel->text(), "200");
                                             EXPECT_EQ(fin->ChangeLabel->text(), "50");
                                             shot = !fin->grab().isNull();
                                             QTest::keyClick(fin->Box("T1"), Qt::Key_F9);
                                         }));
    EXPECT_TRUE(shot);
    EXPECT_EQ(rows("SELECT SALENO, MONEYA, MONEY1, MONEY9, SALENAME, SalesID FROM RETAILS"),
              no + "|150|200|50|陳收銀|7|\n");
    EXPECT_EQ(rows("SELECT GOODSNO, SubNo FROM RETAILSS ORDER BY SQ1"), "G1|1|\nG2|2|\n");
    EXPECT_EQ(stock(11), 9);
    EXPECT_EQ(printer_.lines.mid(1, 2), (QStringList{"店名: 主倉庫", "零售單號: " + no}));
    EXPECT_TRUE(printer_.lines.contains("  2 項合計: $150"));
    EXPECT_TRUE(printer_.lines.contains("  收銀員  : 王小明"));
    EXPECT_EQ(drawer_.opened, 1);
    // Ready for the next slip, the salesperson kept.
    EXPECT_EQ(form_->LinesGrid->rowCount(), 0);
    EXPECT_NE(header("SALENO")->text(), no);
    EXPECT_FALSE(form_->CheckoutButton->isEnabled());
    EXPECT_EQ(sales->currentText(), "王小明");

    // Closing settles the shift and, answered No, goes on to the hand-over.
    prompts_.texts.clear();
    prompts_.Answer(false);
    form_->EndButton->click();
    QApplication::processEvents();
    EXPECT_EQ(prompts_.texts, QStringList{"要進入櫃台金額管理畫面嗎?"});
    EXPECT_EQ(rows("SELECT SUBJECT, INMONEY, OUTMONEY FROM CHANGEA ORDER BY CHANGEID"),
              "期初|0|0|\n零售金轉入|150|0|\n結算|150|0|\n");
    auto* turn = qobject_cast<TRTTURNFORM*>(TForm::FindForm("RTTURNFORM"));
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->property("RetailId").toInt(), 1);
    EXPECT_EQ(turn->Cash()->Figures().takings, 150);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form_.isNull());
}

// The salesperson list offers salespeople only and none is chosen at the start: F7, Alt+Down
// and Enter choose the first, and the checkout goes on.
TEST_F(SimpleTillForm, F7AltDownAndEnterChooseASalesperson) {
    auto* sales = qobject_cast<QComboBox*>(form_->Header->control("SALES"));
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->count(), scalar("SELECT COUNT(*) FROM SALES").toInt());
    for (int i = 0; i < sales->count(); ++i) EXPECT_FALSE(sales->itemText(i).isEmpty()) << i;
    EXPECT_EQ(sales->currentIndex(), -1);
    type(goods("GOODSNO"), "G1");
    prompts_.texts.clear();
    key(Qt::Key_F11);
    EXPECT_EQ(prompts_.texts, QStringList{"尚未選擇銷售員!\r\n若不需選擇請至參數設定修改"});

    key(Qt::Key_F7);
    ASSERT_EQ(QApplication::focusWidget(), sales);
    QTest::keyClick(sales, Qt::Key_Down, Qt::AltModifier);
    QApplication::processEvents();
    ASSERT_TRUE(sales->view()->isVisible());
    QTest::keyClick(sales->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(sales->view()->isVisible());
    // The first of the list, by number.
    const int first = scalar("SELECT MIN(SALESID) FROM SALES").toInt();
    EXPECT_EQ(sales->currentText(),
              scalar("SELECT NAMEA FROM SALES WHERE SALESID = :S", {{"S", first}}).toString());
    EXPECT_EQ(form_->Till()->sale().salesId, first);
    prompts_.texts.clear();
    EXPECT_TRUE(whileModal<TRTSSFINForm>([&] { key(Qt::Key_F11); },
                                         [&](TRTSSFINForm* fin) { fin->CancelButton->click(); }));
    EXPECT_TRUE(prompts_.texts.isEmpty()) << prompts_.texts.join('|').toStdString();
}

// The password, F4, return mode, a package and its delete, a business number too short, the
// tax-inclusive box without a tax, and a screen closed with lines asks first.
// A number that finds nothing stays in the box, selected: the next scan replaces it, in quick
// input at the number box and in normal input at the remark box alike.
TEST_F(SimpleTillForm, AMissIsSelectedSoTheNextScanReplacesIt) {
    // As a scanner sends it: keys to whatever has the focus, then Enter.
    const auto scan = [&](const QString& code) {
        QTest::keyClicks(QApplication::focusWidget(), code);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    goods("GOODSNO")->setFocus();
    const struct {
        const char *missed, *next;
    } cases[] = {{"4710001", "G1"}, {"G9", "G2"}, {"P002", "G1"}};
    QStringList added;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missed);
        prompts_.texts.clear();
        scan(c.missed);
        EXPECT_TRUE(prompts_.texts.isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), goods("GOODSNO"));
        EXPECT_EQ(goods("GOODSNO")->text(), c.missed);
        EXPECT_EQ(goods("GOODSNO")->selectedText(), c.missed);
        scan(c.next);
        added << c.next;
        EXPECT_EQ(column(TRTSSForm::cGoodsNo), added);
    }

    // Normal input: a number changed to one that finds nothing before Enter in the remark box.
    EXPECT_TRUE(whileModal<TPasswordDlg>([&] { key(Qt::Key_F3); },
                                         [&](TPasswordDlg* d) {
                                             d->Password->setText("7351");
                                             QTest::keyClick(d->Password, Qt::Key_Return);
                                         }));
    QApplication::setActiveWindow(form_);
    type(goods("GOODSNO"), "G1");
    goods("GOODSNO")->setText("NOSUCH");
    type(goods("NOTE"), "");
    EXPECT_EQ(QApplication::focusWidget(), goods("GOODSNO"));
    EXPECT_EQ(goods("GOODSNO")->selectedText(), "NOSUCH");
    scan("G2");
    EXPECT_EQ(goods("GOODSNO")->text(), "G2");
    EXPECT_EQ(QApplication::focusWidget(), goods("QTY"));
}

TEST_F(SimpleTillForm, BadInputIsRefusedAndLosesNothing) {
    // Unknown goods: no line, no word, the cursor stays.
    prompts_.texts.clear();
    type(goods("GOODSNO"), "NOSUCH");
    EXPECT_EQ(form_->LinesGrid->rowCount(), 0);
    EXPECT_TRUE(prompts_.texts.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), goods("GOODSNO"));

    // F3: a wrong password keeps normal input locked; the right one unlocks it; F4 hides it.
    EXPECT_TRUE(whileModal<TPasswordDlg>([&] { key(Qt::Key_F3); },
                                         [&](TPasswordDlg* d) {
                                             EXPECT_EQ(d->Prompt->text(),
                                                       "必需輸入密碼，才能使用一般輸入功能！");
                                             d->Password->setText("1234");
                                             QTest::keyClick(d->Password, Qt::Key_Return);
                                         }));
    EXPECT_EQ(prompts_.texts, QStringList{"密碼錯誤!"});
    EXPECT_TRUE(form_->QuickInput());
    EXPECT_TRUE(form_->NormalButton->isHidden());
    EXPECT_FALSE(goods("PRICE")->isEnabled());
    EXPECT_TRUE(whileModal<TPasswordDlg>([&] { key(Qt::Key_F3); },
                                         [&](TPasswordDlg* d) {
                                             d->Password->setText("7351");
                                             QTest::keyClick(d->Password, Qt::Key_Return);
                                         }));
    EXPECT_FALSE(form_->QuickInput());
    EXPECT_FALSE(form_->NormalButton->isHidden());
    EXPECT_TRUE(goods("PRICE")->isEnabled());
    key(Qt::Key_F4);
    EXPECT_TRUE(form_->NormalButton->isHidden());
    EXPECT_FALSE(form_->QuickInput());  // the mode stays

    // Normal input: the line is added on Enter in the remark box, with its typed values.
    QApplication::setActiveWindow(form_);  // back from the dialog
    type(goods("GOODSNO"), "G1");
    EXPECT_EQ(QApplication::focusWidget(), goods("QTY"));
    type(goods("QTY"), "3");
    type(goods("PRICE"), "80");
    goods("PERCENT")->clear();
    type(goods("PERCENT"), "");
    EXPECT_EQ(goods("PERCENT")->text(), "100");
    type(goods("NOTE"), "試用");
    EXPECT_EQ(column(TRTSSForm::cAmount), QStringList{"240"});
    EXPECT_EQ(column(TRTSSForm::cNote), QStringList{"試用"});
    key(Qt::Key_F2);
    EXPECT_TRUE(form_->QuickInput());

    // A package brings its content; its content row cannot be deleted, the package takes it along.
    type(goods("GOODSNO"), "P1");
    EXPECT_EQ(column(TRTSSForm::cNote), (QStringList{"試用", "", "特賣內容", "特賣內容"}));
    form_->LinesGrid->setCurrentCell(2, 0);
    emit form_->LinesGrid->cellClicked(2, 0);
    EXPECT_FALSE(form_->DeleteButton->isEnabled());
    form_->LinesGrid->setCurrentCell(1, 0);
    emit form_->LinesGrid->cellClicked(1, 0);
    EXPECT_TRUE(form_->DeleteButton->isEnabled());
    prompts_.texts.clear();
    form_->DeleteButton->click();
    EXPECT_EQ(prompts_.texts, QStringList{"確定要刪除,特賣組這個產品嗎?"});
    EXPECT_EQ(column(TRTSSForm::cGoodsNo), QStringList{"G1"});

    // Header boxes: seven digits of business number are emptied; no tax, no tax-inclusive prices.
    type(header("UNIFORM"), "1234567");
    EXPECT_EQ(header("UNIFORM")->text(), "");
    QTest::keyClicks(header("UNIFORM"), "12ab");
    EXPECT_EQ(header("UNIFORM")->text(), "12");
    auto* taxIn = qobject_cast<QCheckBox*>(form_->Header->control("TAXIN"));
    prompts_.texts.clear();
    taxIn->click();
    EXPECT_EQ(prompts_.texts, QStringList{"未輸入稅額,計算未稅單價動作被迫中止"});
    EXPECT_FALSE(taxIn->isChecked());
    type(header("TAX"), "5");
    taxIn->click();
    EXPECT_EQ(column(TRTSSForm::cPrice), QStringList{"76"});  // 80 / 1.05

    // Return mode: the replaced slip must exist and is required at the checkout.
    form_->ReturnButton->click();
    EXPECT_TRUE(header("OLDSALENO")->isEnabled());
    prompts_.texts.clear();
    type(header("OLDSALENO"), "999999999");
    EXPECT_EQ(prompts_.texts, QStringList{"無此零售單號!"});
    EXPECT_EQ(header("OLDSALENO")->text(), "");
    auto* sales = qobject_cast<QComboBox*>(form_->Header->control("SALES"));
    sales->setCurrentIndex(0);
    emit sales->activated(0);
    prompts_.texts.clear();
    key(Qt::Key_F11);
    EXPECT_EQ(prompts_.texts, QStringList{"退換貨單據需有原零售單號!"});
    EXPECT_EQ(QApplication::focusWidget(), header("OLDSALENO"));

    // Cancelled from the checkout, the slip stays as typed and nothing is written.
    form_->ReturnButton->click();
    EXPECT_TRUE(whileModal<TRTSSFINForm>([&] { key(Qt::Key_F11); },
                                         [&](TRTSSFINForm* fin) { fin->CancelButton->click(); }));
    EXPECT_EQ(form_->LinesGrid->rowCount(), 1);
    EXPECT_EQ(count("RETAILS"), 0);

    // Closing with lines asks; No keeps the screen and writes nothing.
    prompts_.texts.clear();
    prompts_.Answer(false);
    form_->EndButton->click();
    QApplication::processEvents();
    EXPECT_EQ(prompts_.texts, QStringList{"有零售記錄,確定要結束嗎?"});
    ASSERT_FALSE(form_.isNull());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(count("CHANGEA"), 1);

    // Yes drops the lines, settles the shift and, answered Yes again, goes to the counter cash.
    prompts_.texts.clear();
    form_->EndButton->click();
    QApplication::processEvents();
    EXPECT_EQ(prompts_.texts,
              (QStringList{"有零售記錄,確定要結束嗎?", "要進入櫃台金額管理畫面嗎?"}));
    EXPECT_EQ(count("RETAILS"), 0);
    EXPECT_EQ(rows("SELECT SUBJECT FROM CHANGEA ORDER BY CHANGEID"), "期初|\n結算|\n");
    TForm* cash = TForm::FindForm("CHANGEAForm");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->property("StoreId").toInt(), 1);
    EXPECT_EQ(cash->WindowState(), wsMaximized);
}

}  // namespace
