// The hand-over tab and the dialog of the amounts transferred to accounting.
#include "retail/shift/handoverpanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/sharedroutines.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/digitlimit.h"

namespace {

// Grouped whole-number format used for every figure on the tab.
QString money(double v) { return FormatFloat(QStringLiteral("#,##0"), v); }

// A box that starts at "0", restricted by DigitLimit::Numbers to length characters under the given
// caption.
QLineEdit* digits(QWidget* parent, const QString& caption, int length) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    DigitLimit::Numbers(e, caption, length);
    return e;
}

// TInputMoneyFrm "轉入會計金額": four amounts, each starting at 0.
bool InputMoney(QWidget* parent, std::array<double, 4>& amounts) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("InputMoneyFrm"));
    d.setWindowTitle(QStringLiteral("轉入會計金額"));
    auto* box = new QGroupBox(QStringLiteral("請輸入轉入金額"), &d);
    auto* form = new QFormLayout(box);
    std::array<QLineEdit*, 4> edits;
    const QString captions[] = {QStringLiteral("現金金額"), QStringLiteral("刷卡金額"),
                                QStringLiteral("支票金額"), QStringLiteral("其他金額")};
    for (int i = 0; i < 4; ++i) form->addRow(captions[i], edits[i] = digits(box, captions[i], 12));
    auto* buttons = new QDialogButtonBox(&d);
    buttons->addButton(QStringLiteral("確定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(box);
    layout->addWidget(buttons);
    // On cancel, amounts is left untouched and false is returned; the boxes are read only after
    // acceptance.
    if (d.exec() != QDialog::Accepted) return false;
    for (int i = 0; i < 4; ++i) amounts[i] = StrToFloatZero(edits[i]->text());
    return true;
}

}  // namespace

HandOverPanel::HandOverPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* figures = new QGridLayout;
    Takings = new QLabel(this);
    CounterFigure = new QLabel(this);
    Total = new QLabel(this);
    // The group columns split the three figures on the left by money type: they carry the same
    // captions as headings, over the first row of figures.
    const QString captions[] = {QStringLiteral("零售金額"), QStringLiteral("櫃台收支"),
                                QStringLiteral("總       計")};
    QLabel* const shown[] = {Takings, CounterFigure, Total};
    // Figure f sits in row f+1, columns 0 and 1. Its heading goes in row 0, column 3+f, so that
    // the group labels below line up under it.
    for (int f = 0; f < 3; ++f) {
        figures->addWidget(new QLabel(captions[f], this), f + 1, 0);
        figures->addWidget(shown[f], f + 1, 1);
        GroupHeadings[f] = new QLabel(captions[f], this);
        GroupHeadings[f]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        figures->addWidget(GroupHeadings[f], 0, 3 + f);
    }
    const QString groups[] = {QStringLiteral("現 金"), QStringLiteral("刷 卡"),
                              QStringLiteral("票 據"), QStringLiteral("其 他")};
    // Group g fills row g+1: its caption in column 2, then three labels in columns 3 to 5. Start
    // writes sales, movements and held into them, in that order, under the three headings.
    for (int g = 0; g < 4; ++g) {
        figures->addWidget(new QLabel(groups[g], this), g + 1, 2);
        for (int c = 0; c < 3; ++c) {
            Groups[g][c] = new QLabel(this);
            Groups[g][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            figures->addWidget(Groups[g][c], g + 1, 3 + c);
        }
    }
    layout->addLayout(figures);

    CountBox = new QGroupBox(QStringLiteral("櫃台盤點"), this);
    auto* count = new QGridLayout(CountBox);
    const QString notes[] = {QStringLiteral("1,000元*"), QStringLiteral("500元*"),
                             QStringLiteral("100元*"),   QStringLiteral("50元*"),
                             QStringLiteral("10元*"),    QStringLiteral("5元*"),
                             QStringLiteral("1元*")};
    // One row per denomination: the caption, a pieces box of at most 4 digits (the caption without
    // its '*'), and the product label. CashTotal goes below them, in row 7.
    for (int i = 0; i < 7; ++i) {
        count->addWidget(new QLabel(notes[i], CountBox), i, 0);
        count->addWidget(Pieces[i] = digits(CountBox, QString(notes[i]).remove(u'*'), 4), i, 1);
        count->addWidget(Products[i] = new QLabel(CountBox), i, 2);
    }
    count->addWidget(CashTotal = new QLabel(CountBox), 7, 2);
    // The card, cheque and other boxes sit beside the first three denomination rows, in columns 3
    // and 4.
    count->addWidget(new QLabel(QStringLiteral("刷卡金額"), CountBox), 0, 3);
    count->addWidget(CardEdit = digits(CountBox, QStringLiteral("刷卡金額"), 12), 0, 4);
    count->addWidget(new QLabel(QStringLiteral("支票金額"), CountBox), 1, 3);
    count->addWidget(ChequeEdit = digits(CountBox, QStringLiteral("支票金額"), 12), 1, 4);
    count->addWidget(new QLabel(QStringLiteral("其他金額"), CountBox), 2, 3);
    count->addWidget(OtherEdit = digits(CountBox, QStringLiteral("其他金額"), 12), 2, 4);
    layout->addWidget(CountBox);

    ResultBox = new QGroupBox(QStringLiteral("正確盤點額"), this);
    auto* result = new QFormLayout(ResultBox);
    result->addRow(QStringLiteral("櫃台應有金額"), Should = new QLabel(ResultBox));
    result->addRow(QStringLiteral("實際盤點金額"), Counted = new QLabel(ResultBox));
    result->addRow(QStringLiteral("盤差金額"), Difference = new QLabel(ResultBox));
    layout->addWidget(ResultBox);
    TransferBox = new QGroupBox(QStringLiteral("轉入會計之金額"), this);
    auto* transfer = new QFormLayout(TransferBox);
    transfer->addRow(QStringLiteral("入帳金額"), Transferred = new QLabel(TransferBox));
    transfer->addRow(QStringLiteral("櫃台持有金額"), Held = new QLabel(TransferBox));
    layout->addWidget(TransferBox);

    auto* buttons = new QHBoxLayout;
    // Each pair holds the address of the member to fill, so a single loop creates and stores all
    // six buttons.
    for (auto [button, caption] :
         {std::pair{&CountButton, "櫃台盤點"}, std::pair{&ComputeButton, "計算金額"},
          std::pair{&ConfirmButton, "正確盤點額"}, std::pair{&TransferButton, "轉入會計"},
          std::pair{&FixButton, "修       正"}, std::pair{&SignInButton, "員工簽入"}}) {
        *button = new QPushButton(QString::fromUtf8(caption), this);
        buttons->addWidget(*button);
    }
    layout->addLayout(buttons);
    layout->addStretch();

    // By default the dialog is shown; assigning another function replaces it.
    AskTransfer = [this](std::array<double, 4>& a) { return InputMoney(this, a); };
    // Only switches the visible boxes; nothing is computed or written.
    connect(CountButton, &QPushButton::clicked, this, [this] {
        CountBox->show();
        ResultBox->hide();
    });
    connect(ComputeButton, &QPushButton::clicked, this,
            Application::Guarded([this] { ComputeClick(); }));
    connect(ConfirmButton, &QPushButton::clicked, this,
            Application::Guarded([this] { ConfirmClick(); }));
    connect(TransferButton, &QPushButton::clicked, this,
            Application::Guarded([this] { TransferClick(); }));
    connect(FixButton, &QPushButton::clicked, this, [this] {
        if (OnFix) OnFix();
    });
    // Does nothing before Start or after Stop; otherwise the hand-over row is written before
    // OnSignIn runs.
    connect(SignInButton, &QPushButton::clicked, this, Application::Guarded([this] {
                if (!cash_) return;
                WriteHandOver();
                if (OnSignIn) OnSignIn();
            }));
}

// cash must not be null, as it is dereferenced at once. The figures are read once here and kept in
// figures_; TransferClick's held amount later uses this copy.
void HandOverPanel::Start(TShiftCash* cash) {
    cash_ = cash;
    figures_ = cash_->Figures();
    Takings->setText(money(figures_.takings));
    CounterFigure->setText(money(figures_.counterFigure));
    Total->setText(money(figures_.total()));
    for (int g = 0; g < 4; ++g) {
        Groups[g][0]->setText(money(figures_.sales[g]));
        Groups[g][1]->setText(money(figures_.movements[g]));
        Groups[g][2]->setText(money(figures_.held[g]));
    }
    for (int i = 0; i < 7; ++i) {
        Pieces[i]->setText(QStringLiteral("0"));
        Products[i]->clear();
    }
    for (QLineEdit* e : {CardEdit, ChequeEdit, OtherEdit}) e->setText(QStringLiteral("0"));
    CashTotal->clear();
    // The count and result are reset too, so writing the hand-over without counting stores zero
    // pieces and an empty result.
    count_ = TCashCount{};
    result_ = TCountResult{};
    cashCounted_ = false;
    ResultBox->hide();
    TransferBox->hide();
    FixButton->hide();
}

// The pieces boxes are left blank rather than "0"; CountCash reads blank as no pieces.
void HandOverPanel::Stop() {
    cash_ = nullptr;
    cashCounted_ = false;
    for (QLineEdit* e : Pieces) e->clear();
    CountBox->hide();
    ResultBox->hide();
    TransferBox->hide();
}

// Works without a shift. It only fills the products and the total and marks the cash as counted,
// which lets ConfirmClick pass count_.
void HandOverPanel::ComputeClick() {
    QStringList texts;
    for (QLineEdit* e : Pieces) texts << e->text();
    count_ = CountCash(texts);
    for (int i = 0; i < 7; ++i) Products[i]->setText(count_.products[i]);
    CashTotal->setText(count_.totalText);
    cashCounted_ = true;
    CardEdit->setFocus();
}

void HandOverPanel::ConfirmClick() {
    if (!cash_) return;
    // A null count tells Confirm that no cash count was made, so it asks whether to count first.
    if (!cash_->Confirm(cashCounted_ ? &count_ : nullptr, StrToFloatZero(CardEdit->text()),
                        StrToFloatZero(ChequeEdit->text()), StrToFloatZero(OtherEdit->text()),
                        result_)) {
        // On refusal, or when a count is wanted, the count box is shown for correction.
        CountBox->show();
        return;
    }
    Should->setText(money(result_.should));
    Counted->setText(money(result_.counted));
    Difference->setText(result_.text);
    // The fix button appears only when the counted amount differs from what should be there.
    FixButton->setVisible(result_.differs());
    ResultBox->show();
}

void HandOverPanel::TransferClick() {
    if (!cash_) return;
    std::array<double, 4> amounts{};
    // A missing AskTransfer is treated like a cancelled dialog.
    if (!AskTransfer || !AskTransfer(amounts)) return;
    // Same group order as the amounts: cash, card, cheque, other. Uncounted cash counts as 0, so
    // any positive cash transfer is then refused as short.
    const std::array<double, 4> counted = {
        cashCounted_ ? count_.total : 0, StrToFloatZero(CardEdit->text()),
        StrToFloatZero(ChequeEdit->text()), StrToFloatZero(OtherEdit->text())};
    if (!cash_->Transfer(amounts, counted)) return;
    const double total = amounts[0] + amounts[1] + amounts[2] + amounts[3];
    Transferred->setText(money(total));
    // Held is the start-time total minus what was transferred. For example, a total of 10,000 and
    // transfers of 6,000 show 4,000.
    Held->setText(money(figures_.total() - total));
    TransferBox->show();
}

void HandOverPanel::WriteHandOver() {
    if (!cash_) return;
    cash_->WriteHandOver(figures_, result_, count_, StrToFloatZero(CardEdit->text()),
                         StrToFloatZero(ChequeEdit->text()), StrToFloatZero(OtherEdit->text()));
}
