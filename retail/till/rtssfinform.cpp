// The simple point of sale's checkout dialog.
#include "retail/till/rtssfinform.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/sharedroutines.h"
#include "platform/devices/devices.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/digitlimit.h"
#include "platform/ui/layouttable.h"
#include "retail/till/simpletill.h"

namespace {

// Prefix shown before the shortfall when the amount received is below the total; Recompute puts it
// in front of the missing amount instead of showing a negative change.
const QString kShort = QStringLiteral("不足  ");

// The card with its surcharge, and the other tenders by the slip's tender index.
const std::vector<LayoutRow>& cardRows() {
    // Built once and returned by reference, so every caller sees the same rows in the same order.
    static const std::vector<LayoutRow> all = {
        {"刷卡金額", LayoutControl::Edit, "CARD"},
        {"刷卡加％", LayoutControl::Edit, "SURCHARGE"},
        {"加計金額", LayoutControl::Edit, "CARDPLUS"},
    };
    return all;
}

const std::vector<LayoutRow>& tenderRows() {
    // There is no T5 row: Recompute skips tender index 5 here and fills it from the CARD box
    // instead.
    static const std::vector<LayoutRow> all = {
        {"折讓金額", LayoutControl::Edit, "T0"}, {"現金金額", LayoutControl::Edit, "T1"},
        {"禮券金額", LayoutControl::Edit, "T2"}, {"提貨單金額", LayoutControl::Edit, "T3"},
        {"支票金額", LayoutControl::Edit, "T4"}, {"會員卡金額", LayoutControl::Edit, "T6"},
        {"IC卡金額", LayoutControl::Edit, "T7"}, {"預付卡金額", LayoutControl::Edit, "T8"},
    };
    return all;
}

// Card rows first, then tender rows, as a fresh copy; used to wire up and to zero every amount
// box.
std::vector<LayoutRow> allRows() {
    std::vector<LayoutRow> all = cardRows();
    all.insert(all.end(), tenderRows().begin(), tenderRows().end());
    return all;
}

QString whole(double v) { return FloatToStr(v); }

}  // namespace

TRTSSFINForm::TRTSSFINForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("RTSSFINForm"));
    SetCaption(QStringLiteral("門市零售結帳"));
    SetKeyPreview(true);
    // Both factories return empty pointers until a caller replaces them, so CheckoutClick then
    // passes null for the printer and the drawer.
    MakePrinter = [] { return std::unique_ptr<ReceiptPrinter>(); };
    MakeDrawer = [] { return std::unique_ptr<CashDrawer>(); };
    auto* layout = new QVBoxLayout(this);
    QFont big = font();
    // Only the three figure labels get this doubled font; the amount boxes keep the form's own
    // size.
    big.setPointSize(big.pointSize() * 2);
    auto figure = [&](const QString& caption, QLabel*& label) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, this));
        label = new QLabel(this);
        label->setFont(big);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label, 1);
        layout->addLayout(row);
    };
    figure(QStringLiteral("銷售總金額"), TotalLabel);
    auto group = [&](const QString& caption, const std::vector<LayoutRow>& rows) {
        auto* box = new QGroupBox(caption, this);
        auto* panel = new LayoutPanel(rows, 3, box);
        (new QVBoxLayout(box))->addWidget(panel);
        layout->addWidget(box);
        return panel;
    };
    Card = group(QStringLiteral("刷卡金額"), cardRows());
    Tenders = group(QStringLiteral("收款金額"), tenderRows());
    layout->addStretch();
    figure(QStringLiteral("總收金額"), ReceivedLabel);
    figure(QStringLiteral("找零金額"), ChangeLabel);
    // Every amount box is right-aligned, limited to numbers, and recomputes the figures when
    // editing finishes.
    for (const LayoutRow& r : allRows()) {
        QLineEdit* e = Box(r.field);
        e->setAlignment(Qt::AlignRight);
        DigitLimit::Numbers(e, r.caption, 10);
        connect(e, &QLineEdit::editingFinished, this, [this] { Recompute(); });
    }
    // Read-only because Recompute writes the card amount plus surcharge into it.
    Box("CARDPLUS")->setReadOnly(true);
    DrawerBox = new QCheckBox(QStringLiteral("結帳後打開錢櫃"), this);
    DrawerBox->setChecked(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DrawerBox);
    buttons->addStretch();
    OkButton = new QPushButton(QStringLiteral("確定結帳[F12]"), this);
    ReceiptButton = new QPushButton(QStringLiteral("發票[F9]"), this);
    CancelButton = new QPushButton(QStringLiteral("取消返回"), this);
    for (QPushButton* b : {OkButton, ReceiptButton, CancelButton}) {
        // Turning off auto-default keeps Enter in an amount box from pressing one of these
        // buttons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { CheckoutClick(false); });
    connect(ReceiptButton, &QPushButton::clicked, this, [this] { CheckoutClick(true); });
    SetButtonModalResult(CancelButton, mrCancel);
    // The key is set to 0 so the form does not handle it further; F9 checks out with a receipt,
    // F12 without one.
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F12 || key == Qt::Key_F9) {
            const bool receipt = key == Qt::Key_F9;
            key = 0;
            CheckoutClick(receipt);
        }
    };
}

TRTSSFINForm::~TRTSSFINForm() = default;

// Looks in the card panel first, then in the tenders; the result is null if neither panel has a
// line edit for the field.
QLineEdit* TRTSSFINForm::Box(const QString& field) const {
    QWidget* w = Card->control(field);
    return qobject_cast<QLineEdit*>(w ? w : Tenders->control(field));
}

// Call before showing the dialog: it clears any earlier checkout, zeros every box and puts the
// cursor in the cash box with its text selected.
void TRTSSFINForm::Prepare(TSimpleTill* till, const QString& salesperson) {
    till_ = till;
    salesperson_ = salesperson;
    checkedOut_ = false;
    for (const LayoutRow& r : allRows()) Box(r.field)->setText(QStringLiteral("0"));
    Recompute();
    Box("T1")->setFocus();
    Box("T1")->selectAll();
}

// Pushes each box into the sale rules, then reads the totals back from them. Before Prepare there
// is no till, so nothing changes. A balance of -50 shows kShort followed by the figure for 50.
void TRTSSFINForm::Recompute() {
    if (!till_) return;
    TSaleRules& sale = till_->Sale();
    for (int i = 0; i < kTenders; ++i)
        if (i != 5) sale.SetTender(i, StrToFloatZero(Box(QStringLiteral("T%1").arg(i))->text()));
    sale.SetTender(5, StrToFloatZero(Box("CARD")->text()));
    sale.SetCardSurcharge(StrToFloatZero(Box("SURCHARGE")->text()));
    Box("CARDPLUS")->setText(whole(sale.CardWithSurcharge()));
    TotalLabel->setText(whole(sale.sale().moneyA));
    ReceivedLabel->setText(whole(sale.Received()));
    const double balance = sale.Balance();
    ChangeLabel->setText(balance >= 0 ? whole(balance) : kShort + whole(-balance));
}

// Refuses a second checkout after one has succeeded. It recomputes first so a value still being
// typed counts even though editingFinished has not fired yet.
bool TRTSSFINForm::CheckoutClick(bool receipt) {
    if (!till_ || checkedOut_) return false;
    Recompute();
    bool done = false;
    Application::Guard([&] {
        std::unique_ptr<ReceiptPrinter> printer = receipt ? MakePrinter() : nullptr;
        std::unique_ptr<CashDrawer> drawer = DrawerBox->isChecked() ? MakeDrawer() : nullptr;
        done = till_->Checkout(printer.get(), drawer.get(), salesperson_);
    });
    // On failure the dialog stays open and checkedOut_ stays false, so the cashier can correct the
    // amounts and try again.
    if (!done) return false;
    checkedOut_ = true;
    SetModalResult(mrOk);
    return true;
}
