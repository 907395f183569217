// The simple point of sale's entry screen.
#include "retail/till/rtssform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/rocdate.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/devices/devices.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/digitlimit.h"
#include "platform/ui/doubleclick.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/postedcall.h"
#include "retail/shift/simplecashforms.h"
#include "retail/till/passworddlg.h"
#include "retail/till/retailslippanel.h"
#include "retail/till/rtssfinform.h"
#include "retail/till/simpletill.h"

namespace {

// Shown by the password dialog that NormalClick opens while the normal-input button is still
// hidden.
const QString kPasswordPrompt = QStringLiteral("必需輸入密碼，才能使用一般輸入功能！");
// Asked by closeQuery only when the slip on screen still has lines; answering no keeps the form
// open.
const QString kEndWithLines = QStringLiteral("有零售記錄,確定要結束嗎?");
// Asked by goOn: yes opens the counter cash form, no goes straight to the hand-over form.
const QString kToCounterCash = QStringLiteral("要進入櫃台金額管理畫面嗎?");

// The field names are the keys that Box and the panel's control look up. The vector is static, so
// the reference handed to LayoutPanel stays valid for the life of the program.
const std::vector<LayoutRow>& headerRows() {
    static const std::vector<LayoutRow> all = {
        {"零售單號", LayoutControl::Edit, "SALENO"},
        {"原零售單號", LayoutControl::Edit, "OLDSALENO"},
        {"銷售日期", LayoutControl::Edit, "SALEDATE"},
        {"統一編號(&U)", LayoutControl::Edit, "UNIFORM"},
        {"折扣率(&D)", LayoutControl::Edit, "DISCOUNT"},
        {"稅率(&R)", LayoutControl::Edit, "TAX"},
        {"持會員卡", LayoutControl::Check, "MEMBER"},
        {"單價已含稅", LayoutControl::Check, "TAXIN"},
        {"銷售員(F7)", LayoutControl::Combo, "SALES"},
    };
    return all;
}

// Besides building the goods panel, this list is walked again in the constructor to connect each
// box's Enter to goodsEnter under its field name.
const std::vector<LayoutRow>& goodsRows() {
    static const std::vector<LayoutRow> all = {
        {"編號：", LayoutControl::Edit, "GOODSNO"}, {"名稱：", LayoutControl::Edit, "GOODSNAME"},
        {"數量：", LayoutControl::Edit, "QTY"},     {"單價：", LayoutControl::Edit, "PRICE"},
        {"折扣：", LayoutControl::Edit, "PERCENT"}, {"備註：", LayoutControl::Edit, "NOTE"},
    };
    return all;
}

// Digits (and backspace) only; the replaced slip's number may carry its kind's letter.
void only(QLineEdit* e, const QString& pattern) {
    // The validator is parented to the box, so it is deleted with it. A regular-expression
    // validator must match the whole text, so the pattern limits both the characters and the
    // length.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
}

// Every numeric check on this screen reads a box through here: the trimmed text, converted by
// StrToFloatZero.
double value(const QLineEdit* e) { return StrToFloatZero(e->text().trimmed()); }

// The salesperson list holds salespeople only; opened while none is chosen, it stands on the
// first, so that Enter chooses one.
class FirstWhenNoneChosen : public QObject {
  public:
    // The helper is parented to the combo, so it is deleted with it. The filter sits on the
    // combo's popup view, because only the view gets the Show event when the list opens.
    explicit FirstWhenNoneChosen(QComboBox* combo) : QObject(combo), combo_(combo) {
        combo->view()->installEventFilter(this);
    }
    // It acts only when the popup shows, the list has items and no index is chosen yet; it then
    // highlights row 0 in the model column. The base result is returned, so the event carries on
    // as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        QAbstractItemView* list = combo_->view();
        if (watched == list && event->type() == QEvent::Show && combo_->count() > 0 &&
            combo_->currentIndex() < 0)
            list->setCurrentIndex(combo_->model()->index(0, combo_->modelColumn()));
        return QObject::eventFilter(watched, event);
    }

  private:
    QComboBox* combo_;
};

}  // namespace

TRTSSForm::TRTSSForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("RTSSForm"));
    SetCaption(QStringLiteral("門市零售"));
    SetDefaultCloseAction(caFree);
    // Key preview lets OnKeyDown below see F2 to F11 whichever box has the cursor.
    SetKeyPreview(true);
    // The port is read from the PrinterPort property each time a printer is made, so the opener
    // may set it after the form is built. The static line is one object for the program's life,
    // shared by every printer this lambda makes.
    MakePrinter = [this]() -> std::unique_ptr<ReceiptPrinter> {
        static QtSerialLine line;
        return std::make_unique<SerialReceiptPrinter>(
            line, SerialDeviceFor(property("PrinterPort").toString()));
    };
    // The simple till's drawer shares the printer's speed.
    MakeDrawer = [this]() -> std::unique_ptr<CashDrawer> {
        // The drawer's static line is its own object, separate from the printer's.
        static QtSerialLine line;
        return std::make_unique<SerialCashDrawer>(
            line, SerialDeviceFor(property("DrawerPort").toString()),
            SerialReceiptPrinter::kBaudRate);
    };

    auto* layout = new QVBoxLayout(this);
    Header = new LayoutPanel(headerRows(), 6, this);
    layout->addWidget(Header);

    auto* modes = new QHBoxLayout;
    // The buttons take no focus, so clicking one leaves the cursor in the box being typed.
    auto button = [&](QPushButton*& b, const QString& text, bool checkable) {
        b = new QPushButton(text, this);
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(checkable);
        modes->addWidget(b);
    };
    button(QuickButton, QStringLiteral("快速輸入[F2]"), true);
    button(NormalButton, QStringLiteral("一般輸入[F3]"), true);
    button(ReturnButton, QStringLiteral("退換貨"), true);
    modes->addStretch();
    // Kept at the current time by the one-second timer set up further down.
    Clock = new QLabel(this);
    modes->addWidget(Clock);
    layout->addLayout(modes);

    Goods = new LayoutPanel(goodsRows(), 6, this);
    layout->addWidget(Goods);

    // The name and price of the goods just found are shown in bold at twice the form's point size.
    QFont big = font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    auto* display = new QHBoxLayout;
    NameLabel = new QLabel(this);
    PriceLabel = new QLabel(this);
    for (QLabel* l : {NameLabel, PriceLabel}) {
        l->setFont(big);
        display->addWidget(l, 1);
    }
    PriceLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addLayout(display);

    // cCount comes last in the Column enum, so it equals the number of columns, which matches the
    // eight header labels.
    LinesGrid = new QTableWidget(0, cCount, this);
    LinesGrid->setHorizontalHeaderLabels(
        {"編號", "名稱", "單位", "數量", "單價", "折扣", "金額", "備註"});
    // The cells are never edited in place: lines change only through the till. Click focus keeps
    // Tab and scanner input out of the grid.
    LinesGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinesGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    LinesGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    LinesGrid->setFocusPolicy(Qt::ClickFocus);
    LinesGrid->horizontalHeader()->setSectionResizeMode(cName, QHeaderView::Stretch);
    layout->addWidget(LinesGrid, 1);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    // Each pair holds the address of a button member and its caption, so one loop creates,
    // configures and places all three buttons.
    for (auto [b, text] : {std::pair{&CheckoutButton, "結帳[F11]"},
                           std::pair{&DeleteButton, "刪除"}, std::pair{&EndButton, "結束"}}) {
        *b = new QPushButton(QString::fromUtf8(text), this);
        (*b)->setFocusPolicy(Qt::NoFocus);
        actions->addWidget(*b);
    }
    layout->addLayout(actions);

    // The boxes as the screen keeps them.
    Box(Header, "SALENO")->setReadOnly(true);
    // SALENO starts read-only here; resetSlip makes it editable when the slip's number is typed by
    // the cashier.
    Box(Header, "SALEDATE")->setReadOnly(true);
    only(Box(Header, "OLDSALENO"), QStringLiteral("[0-9A-Za-z]{0,10}"));
    DigitLimit::Numbers(Box(Header, "UNIFORM"), QStringLiteral("統一編號"), 8);
    DigitLimit::Numbers(Box(Header, "DISCOUNT"), QStringLiteral("折扣率"), 3);
    DigitLimit::Numbers(Box(Header, "TAX"), QStringLiteral("稅率"), 3);
    DigitLimit::Numbers(Box(Goods, "QTY"), QStringLiteral("數量"), 6);
    DigitLimit::Numbers(Box(Goods, "PRICE"), QStringLiteral("單價"), 9, 2);
    DigitLimit::Numbers(Box(Goods, "PERCENT"), QStringLiteral("折扣"), 3);
    // The goods number takes at most 13 characters and is upper-cased as it is typed. textEdited
    // fires only for user edits, not for setText, so the handler does not call itself again.
    QLineEdit* number = Box(Goods, "GOODSNO");
    number->setMaxLength(13);
    number->setToolTip(QStringLiteral("按兩下可以查詢產品"));
    connect(number, &QLineEdit::textEdited, number, [number](const QString& t) {
        if (t != t.toUpper()) number->setText(t.toUpper());
    });
    // A double click searches with the typed text; a result of 0 means nothing was chosen. In
    // quick input the goods becomes a line at once, otherwise the cursor moves to the quantity.
    OnDoubleClick(number, Application::Guarded([this] {
                      if (!till_) return;
                      if (const int id = pick(Box(Goods, "GOODSNO")->text())) {
                          showGoods(id);
                          if (quick_)
                              addLine(id);
                          else
                              Box(Goods, "QTY")->setFocus();
                      }
                  }));
    Box(Goods, "GOODSNAME")->setReadOnly(true);
    LimitBig5(Box(Goods, "NOTE"), 12);
    // The helper parents itself to the combo, so the object made here needs no owner.
    new FirstWhenNoneChosen(qobject_cast<QComboBox*>(Header->control(QStringLiteral("SALES"))));

    // The field name is captured by value, so each lambda keeps its own name after the loop ends.
    for (const LayoutRow& r : goodsRows())
        connect(Box(Goods, r.field), &QLineEdit::returnPressed, this,
                Application::Guarded([this, f = r.field] { goodsEnter(f); }));
    // Only the header's text boxes react to Enter; the check boxes and the salesperson combo
    // report through onChange below.
    for (const char* f : {"OLDSALENO", "UNIFORM", "DISCOUNT", "TAX"})
        connect(Box(Header, f), &QLineEdit::returnPressed, this,
                Application::Guarded([this, f = QString::fromLatin1(f)] { headerEnter(f); }));
    // Header->onChange reports the MEMBER and TAXIN check boxes and the SALES combo by field name.
    Header->onChange = [this](const QString& f) { Application::Guard([&] { headerChanged(f); }); };
    connect(QuickButton, &QPushButton::clicked, this,
            Application::Guarded([this] { QuickClick(); }));
    connect(NormalButton, &QPushButton::clicked, this,
            Application::Guarded([this] { NormalClick(); }));
    connect(ReturnButton, &QPushButton::clicked, this,
            [this](bool on) { Application::Guard([&] { ReturnClick(on); }); });
    connect(CheckoutButton, &QPushButton::clicked, this,
            Application::Guarded([this] { CheckoutClick(); }));
    connect(DeleteButton, &QPushButton::clicked, this,
            Application::Guarded([this] { DeleteClick(); }));
    // Close runs OnCloseQuery and then OnClose, both set below.
    connect(EndButton, &QPushButton::clicked, this, [this] { Close(); });
    connect(LinesGrid, &QTableWidget::cellClicked, this, [this](int row, int) { rowClicked(row); });

    // The timer is parented to the form, so it stops when the form is freed.
    auto* tick = new QTimer(this);
    connect(tick, &QTimer::timeout, this,
            [this] { Clock->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); });
    tick->start(1000);

    OnCreate = [this] { LogFormUse(Caption()); };
    // Start sets till_, so showing the form again never opens a second till.
    OnShow = [this] {
        if (!till_) Start();
    };
    // A handled key is set to 0 so that nothing else acts on it. Any other key returns at once and
    // is passed on untouched.
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        switch (key) {
            case Qt::Key_F2:
                QuickClick();
                break;
            case Qt::Key_F3:
                NormalClick();
                break;
            case Qt::Key_F4:
                HideNormalClick();
                break;
            case Qt::Key_F7:
                Header->control(QStringLiteral("SALES"))->setFocus();
                break;
            // The checkout is modal: it runs after the key, so that its own keys are seen.
            case Qt::Key_F11:
                PostCall(this, Application::Guarded([this] { CheckoutClick(); }));
                break;
            default:
                return;
        }
        key = 0;
    };
    OnCloseQuery = [this](bool& canClose) { canClose = closeQuery(); };
    // goOn runs only once a till has been started, so a form closed before its first show opens no
    // next form.
    OnClose = [this](TCloseAction& action) {
        action = caFree;
        if (till_) goOn();
    };
    // Normal input stays hidden until a password unlocks it, and the form starts in quick input.
    NormalButton->hide();
    setMode(true);
}

TRTSSForm::~TRTSSForm() = default;

// qobject_cast gives nullptr when the field's control is not a line edit, such as MEMBER or SALES.
QLineEdit* TRTSSForm::Box(LayoutPanel* panel, const QString& field) const {
    return qobject_cast<QLineEdit*>(panel->control(field));
}

// The shift comes from the CounterId, RetailId and StoreId properties set by the opener. salesIds_
// runs parallel to the combo's texts, so index i of the combo is salesIds_[i].
void TRTSSForm::Start() {
    till_ = std::make_unique<TSimpleTill>(
        ProgramContext(), TTillShift{property("CounterId").toInt(), property("RetailId").toInt(),
                                     property("StoreId").toInt()});
    const LookupRows sales = LookupKeyed(
        *ProgramContext().database, QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY 1"));
    salesIds_ = sales.keys;
    Header->setItems(QStringLiteral("SALES"), sales.texts);
    // resetSlip needs the till's first sale, so it comes after till_->Start.
    Header->setIndex(QStringLiteral("SALES"), -1);  // the cashier chooses
    till_->Start();
    resetSlip();
}

// --- modes

void TRTSSForm::setMode(bool quick) {
    // In quick input the price, discount and remark boxes are both disabled and read-only, so the
    // goods' own price and no discount go into each line.
    quick_ = quick;
    QuickButton->setChecked(quick);
    NormalButton->setChecked(!quick);
    for (const char* f : {"PRICE", "PERCENT", "NOTE"}) {
        Box(Goods, f)->setEnabled(!quick);
        Box(Goods, f)->setReadOnly(quick);
    }
}

void TRTSSForm::QuickClick() { setMode(true); }

// A hidden Normal button asks for the password that the till checks. A wrong or cancelled password
// sets the buttons' checks back to the current mode. Once the password is accepted the button
// stays shown, so later F3 presses skip the password until F4 hides it again.
void TRTSSForm::NormalClick() {
    if (!till_) return;
    if (NormalButton->isHidden()) {
        TPasswordDlg dlg(this);
        dlg.SetPrompt(kPasswordPrompt);
        dlg.Check = [this](const QString& typed) { return till_->Unlock(typed); };
        dlg.exec();
        if (!dlg.PasswordOK) {
            setMode(quick_);
            return;
        }
        NormalButton->show();
    }
    setMode(false);
}

void TRTSSForm::HideNormalClick() { NormalButton->hide(); }

// Turning return mode off clears the replaced slip's number box and sends the cursor back to the
// goods number.
void TRTSSForm::ReturnClick(bool on) {
    if (!till_) return;
    ReturnButton->setChecked(on);
    till_->SetReturnMode(on);
    QLineEdit* old = Box(Header, "OLDSALENO");
    old->setEnabled(on);
    if (on) {
        old->setFocus();
    } else {
        old->clear();
        Box(Goods, "GOODSNO")->setFocus();
    }
}

// --- goods

int TRTSSForm::pick(const QString& typed) {
    return PickStoreGoods(property("StoreId").toInt(), typed);
}

// An unknown id changes nothing, not even found_. The price comes from PRICE3, or from PRICE3A
// when the member box is ticked; these are result columns 2 and 3.
void TRTSSForm::showGoods(int goodsId) {
    auto g = OpenBound(*ProgramContext().database,
                       QStringLiteral("SELECT GOODSNO, GOODSNAME, PRICE3, PRICE3A FROM GOODS "
                                      "WHERE GOODSID = :G"),
                       {{"G", goodsId}});
    if (g->IsEmpty()) return;
    found_ = goodsId;
    Box(Goods, "GOODSNO")->setText(g->Fields()[0]->AsString());
    Box(Goods, "GOODSNAME")->setText(g->Fields()[1]->AsString());
    Box(Goods, "PRICE")
        ->setText(FloatToStr(g->Fields()[Header->checked("MEMBER") ? 3 : 2]->AsFloat()));
    NameLabel->setText(Box(Goods, "GOODSNAME")->text());
    PriceLabel->setText(Box(Goods, "PRICE")->text());
}

// A blank box, or one at or below its floor, gets the fallback: a quantity of "0" becomes "1" and
// a discount of "0" becomes "100".
void TRTSSForm::goodsEnter(const QString& field) {
    if (!till_) return;
    auto normalise = [this](const char* f, double floor, const QString& fallback) {
        QLineEdit* e = Box(Goods, f);
        if (e->text().trimmed().isEmpty() || value(e) <= floor) e->setText(fallback);
    };
    // found_ is cleared before the lookup, so a failed lookup leaves no goods from an earlier
    // scan.
    if (field == QLatin1String("GOODSNO")) {
        const int id = till_->Find(Box(Goods, "GOODSNO")->text());
        found_ = 0;
        if (!id) return missed();
        showGoods(id);
        if (quick_)
            addLine(id);
        else
            Box(Goods, "QTY")->setFocus();
        return;
    }
    if (field == QLatin1String("QTY")) {
        normalise("QTY", 0, QStringLiteral("1"));
        // Quick input has no price or discount to type, so Enter on the quantity goes back to the
        // number box for the next scan.
        Box(Goods, quick_ ? "GOODSNO" : "PRICE")->setFocus();
    } else if (field == QLatin1String("PRICE")) {
        normalise("PRICE", 0, QStringLiteral("0"));
        Box(Goods, "PERCENT")->setFocus();
    } else if (field == QLatin1String("PERCENT")) {
        normalise("PERCENT", 0, QStringLiteral("100"));
        Box(Goods, "NOTE")->setFocus();
    } else if (field == QLatin1String("NOTE")) {
        // The number is looked up again, because it may have been edited since the cursor left the
        // number box.
        if (const int id = till_->Find(Box(Goods, "GOODSNO")->text())) {
            addLine(id);
        } else {
            NameLabel->setText(Box(Goods, "GOODSNAME")->text());
            PriceLabel->setText(Box(Goods, "PRICE")->text());
            missed();
        }
    }
}

// Nothing found: the cursor stays in the number box without a word, the text typed selected, so
// that the next scan replaces it instead of being appended to it.
void TRTSSForm::missed() {
    // selectAll makes the next scan replace the rejected text instead of being added to it.
    QLineEdit* no = Box(Goods, "GOODSNO");
    no->setFocus();
    no->selectAll();
}

// A discount of 0 is sent as 100. A negative result means the till refused the line, and the boxes
// keep what was typed so it can be corrected.
void TRTSSForm::addLine(int goodsId) {
    const double qty = value(Box(Goods, "QTY"));
    const double percent = value(Box(Goods, "PERCENT"));
    const int at = till_->AddLine(goodsId, qty, value(Box(Goods, "PRICE")), !quick_,
                                  percent > 0 ? percent : 100, Box(Goods, "NOTE")->text());
    if (at < 0) return;
    showLines();
    // The new line becomes the current row, and rowClicked shows its name and price in the large
    // labels.
    LinesGrid->setCurrentCell(at, cGoodsNo);
    rowClicked(at);
    resetGoods();
}

// --- the header

// The slip's discount, tax and business number as the boxes hold them, normalised as Enter
// leaves them.
void TRTSSForm::headerEnter(const QString& field) {
    // Each branch moves the cursor to the next box in order: discount, then business number, then
    // tax, then goods number.
    if (!till_) return;
    TSaleRules& sale = till_->Sale();
    if (field == QLatin1String("OLDSALENO")) {
        QLineEdit* old = Box(Header, "OLDSALENO");
        // A replaced slip number that the till rejects is cleared from the box.
        if (!till_->SetReturnSlip(old->text())) old->clear();
        Box(Goods, "GOODSNO")->setFocus();
    } else if (field == QLatin1String("DISCOUNT")) {
        QLineEdit* d = Box(Header, "DISCOUNT");
        // Anything below 1 counts as no discount: "0" becomes "100".
        if (value(d) < 1) d->setText(QStringLiteral("100"));
        sale.SetDiscount(value(d));
        Box(Header, "UNIFORM")->setFocus();
    } else if (field == QLatin1String("UNIFORM")) {
        QLineEdit* u = Box(Header, "UNIFORM");
        // Only exactly eight characters count as a business number; anything else is cleared, so
        // the sale gets an empty one.
        if (u->text().size() != 8) u->clear();
        sale.SetUniform(u->text());
        Box(Header, "TAX")->setFocus();
    } else if (field == QLatin1String("TAX")) {
        QLineEdit* t = Box(Header, "TAX");
        if (value(t) < 1) t->setText(QStringLiteral("0"));
        sale.SetTax(value(t));
        Box(Goods, "GOODSNO")->setFocus();
    }
}

// updating_ stops changes made by code (in resetSlip and in the TAXIN branch) from reaching the
// sale a second time.
void TRTSSForm::headerChanged(const QString& field) {
    if (!till_ || updating_) return;
    TSaleRules& sale = till_->Sale();
    if (field == QLatin1String("MEMBER")) {
        sale.SetMember(Header->checked(field));
    } else if (field == QLatin1String("TAXIN")) {
        // The tax box is applied first, because SetPricesWithTax refuses when the rate is 0. On
        // that refusal the box is unticked with updating_ set, so the untick does not call the
        // rules again.
        sale.SetTax(value(Box(Header, "TAX")));
        if (!sale.SetPricesWithTax(Header->checked(field))) {
            updating_ = true;
            qobject_cast<QCheckBox*>(Header->control(field))->setChecked(false);
            updating_ = false;
        }
    } else if (field == QLatin1String("SALES")) {
        const int i = Header->index(field);
        // With no salesperson chosen (index -1) the id sent is 0.
        sale.SetSalesperson(i >= 0 ? salesIds_.value(i).toInt() : 0, Header->text(field));
    }
    // Member prices and tax-inclusive prices change the lines, so the grid is always redrawn.
    showLines();
}

// --- lines

void TRTSSForm::showLines() {
    // The grid is rebuilt from the till's lines each time, so it never drifts from the sale.
    const std::vector<TSaleLine>& lines = till_->sale().lines;
    LinesGrid->setRowCount(static_cast<int>(lines.size()));
    for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
        const QStringList texts = SimpleLineTexts(lines[r]);
        for (int c = 0; c < cCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (c >= cUnit && c <= cAmount)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LinesGrid->setItem(r, c, item);
        }
    }
    // Content lines cannot be deleted on their own; Delete is enabled only on a current row that
    // is a typed line.
    CheckoutButton->setEnabled(!lines.empty());
    const int row = LinesGrid->currentRow();
    DeleteButton->setEnabled(row >= 0 && row < static_cast<int>(lines.size()) &&
                             !lines[row].content());
}

void TRTSSForm::rowClicked(int row) {
    const std::vector<TSaleLine>& lines = till_->sale().lines;
    if (row < 0 || row >= static_cast<int>(lines.size())) return;
    NameLabel->setText(lines[row].goodsName);
    PriceLabel->setText(FloatToStr(lines[row].price));
    // The same content-line rule as in showLines applies here.
    DeleteButton->setEnabled(!lines[row].content());
}

void TRTSSForm::DeleteClick() {
    if (!till_) return;
    const int row = LinesGrid->currentRow();
    const std::vector<TSaleLine>& lines = till_->sale().lines;
    // The same checks as the button's state are repeated here, because DeleteClick is public and
    // can be called without the button.
    if (row < 0 || row >= static_cast<int>(lines.size()) || lines[row].content()) return;
    if (!ProgramContext().askYesNo(QStringLiteral("確定要刪除,") + lines[row].goodsName +
                                   QStringLiteral("這個產品嗎?")))
        return;
    // DeleteLine also removes any content lines that follow a package.
    till_->Sale().DeleteLine(row);
    showLines();
    Box(Goods, "GOODSNO")->setFocus();
}

// Quantity 1, price 0 and discount 100 are the same fallbacks that goodsEnter applies.
void TRTSSForm::resetGoods() {
    Box(Goods, "GOODSNO")->clear();
    Box(Goods, "GOODSNAME")->clear();
    Box(Goods, "QTY")->setText(QStringLiteral("1"));
    Box(Goods, "PRICE")->setText(QStringLiteral("0"));
    Box(Goods, "PERCENT")->setText(QStringLiteral("100"));
    Box(Goods, "NOTE")->clear();
    found_ = 0;
    Box(Goods, "GOODSNO")->setFocus();
}

// A new slip on screen: the boxes to their defaults, the salesperson kept.
void TRTSSForm::resetSlip() {
    // updating_ stays set while the check boxes are reset, so unticking them does not reach the
    // new sale's rules.
    updating_ = true;
    const TSale& s = till_->sale();
    Box(Header, "SALENO")->setText(s.no);
    Box(Header, "SALENO")->setReadOnly(!till_->Sale().NumberTyped());
    Box(Header, "OLDSALENO")->clear();
    Box(Header, "OLDSALENO")->setEnabled(till_->ReturnMode());
    Box(Header, "SALEDATE")->setText(RocToday(ProgramContext().today()));
    Box(Header, "UNIFORM")->clear();
    Box(Header, "DISCOUNT")->setText(QStringLiteral("100"));
    Box(Header, "TAX")->setText(QStringLiteral("0"));
    for (const char* f : {"MEMBER", "TAXIN"})
        qobject_cast<QCheckBox*>(Header->control(f))->setChecked(false);
    updating_ = false;
    // Applies the salesperson still chosen in the combo to the new sale.
    headerChanged(QStringLiteral("SALES"));
    NameLabel->clear();
    PriceLabel->setText(QStringLiteral("0"));
    // The current row is cleared before showLines, so Delete starts disabled.
    LinesGrid->setCurrentCell(-1, -1);
    showLines();
    resetGoods();
}

// --- checkout

void TRTSSForm::CheckoutClick() {
    // The header boxes are pushed into the sale with the same rules that Enter uses, because the
    // cashier may press F11 without pressing Enter in them.
    if (!till_ || till_->sale().lines.empty()) return;
    TSaleRules& sale = till_->Sale();
    // A slip number typed by the cashier (numbering kind "4").
    if (sale.NumberTyped()) sale.SetNumber(Box(Header, "SALENO")->text());
    sale.SetDiscount(value(Box(Header, "DISCOUNT")) >= 1 ? value(Box(Header, "DISCOUNT")) : 100);
    sale.SetTax(value(Box(Header, "TAX")));
    sale.SetUniform(Box(Header, "UNIFORM")->text().size() == 8 ? Box(Header, "UNIFORM")->text()
                                                               : QString());
    // When the till refuses the checkout in return mode and the replaced slip's number is missing,
    // the cursor goes to that box.
    if (!till_->StartCheckout()) {
        if (till_->ReturnMode() && sale.sale().oldNo.isEmpty())
            Box(Header, "OLDSALENO")->setFocus();
        return;
    }
    // The checkout form is released through its own Free when this block ends, whatever the
    // outcome.
    std::unique_ptr<TRTSSFINForm, void (*)(TRTSSFINForm*)> fin(new TRTSSFINForm,
                                                               [](TRTSSFINForm* f) { f->Free(); });
    fin->MakePrinter = MakePrinter;
    fin->MakeDrawer = MakeDrawer;
    fin->Prepare(till_.get(), Header->text(QStringLiteral("SALES")));
    fin->ShowModal();
    // Only a written slip starts a new one; otherwise the grid is redrawn, since the checkout may
    // have changed the sale.
    if (fin->CheckedOut())
        resetSlip();
    else
        showLines();
    Box(Goods, "GOODSNO")->setFocus();
}

// --- closing

bool TRTSSForm::closeQuery() {
    // CloseShift runs under Application::Guard, and Guard's result decides whether the form may
    // close.
    if (!till_) return true;
    if (!till_->sale().lines.empty() && !ProgramContext().askYesNo(kEndWithLines)) return false;
    return Application::Guard([this] { till_->CloseShift(); });
}

// The shift goes on at the counter cash or straight at the hand-over.
void TRTSSForm::goOn() {
    // OpenByName may give nullptr, and then nothing follows. Only the hand-over form is started
    // before it is shown.
    const bool counterCash = ProgramContext().askYesNo(kToCounterCash);
    TForm* next =
        OpenByName(counterCash ? QStringLiteral("CHANGEAForm") : QStringLiteral("RTTURNFORM"));
    if (!next) return;
    PassShift(*this, *next);
    if (auto* turn = qobject_cast<TRTTURNFORM*>(next)) turn->Start();
    next->Show();
    next->SetWindowState(wsMaximized);
}
