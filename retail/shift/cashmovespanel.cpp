// The counter-cash grid and entry of a shift.
#include "retail/shift/cashmovespanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/boundstatement.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/digitlimit.h"
#include "retail/shift/shiftrules.h"

// Builds the entry form, a row of navigation and edit buttons, and a nine-column read-only grid
// whose rows run parallel to rows_.
CashMovesPanel::CashMovesPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The record number, date and time boxes are created disabled, and setEditing never touches
    // them. Their text therefore comes only from loaded rows.
    const auto line = [this](bool enabled) {
        auto* e = new QLineEdit(this);
        e->setEnabled(enabled);
        return e;
    };
    form->addRow(QStringLiteral("收支記錄"), ChangeIdEdit = line(false));
    form->addRow(QStringLiteral("收支日期時間"), DateEdit = line(false));
    form->addRow(QString(), TimeEdit = line(false));
    form->addRow(QStringLiteral("收支種類"), SubjectCombo = new QComboBox(this));
    form->addRow(QStringLiteral("店長授權ID"), AgreeEdit = line(true));
    form->addRow(QStringLiteral("授權密碼"), PasswordEdit = line(true));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("摘要"), RemarkCombo = new QComboBox(this));
    RemarkCombo->setEditable(true);
    form->addRow(QStringLiteral("收入金額"), InEdit = line(true));
    form->addRow(QStringLiteral("支出金額"), OutEdit = line(true));
    DigitLimit::Numbers(InEdit, QStringLiteral("收入金額"), 12, 2);
    DigitLimit::Numbers(OutEdit, QStringLiteral("支出金額"), 12, 2);
    form->addRow(QStringLiteral("金額類別"), TypeCombo = new QComboBox(this));
    layout->addLayout(form);
    auto* nav = new QHBoxLayout;
    // Each pair holds the address of a button member, so the loop fills the members themselves.
    // The captions are decoded as UTF-8 because ✓ and ✗ are not ASCII.
    for (auto [button, caption] :
         {std::pair{&FirstButton, "|<"}, std::pair{&PriorButton, "<"}, std::pair{&NextButton, ">"},
          std::pair{&LastButton, ">|"}, std::pair{&InsertButton, "+"}, std::pair{&EditButton, "^"},
          std::pair{&SaveButton, "✓"}, std::pair{&CancelButton, "✗"}}) {
        *button = new QPushButton(QString::fromUtf8(caption), this);
        nav->addWidget(*button);
    }
    nav->addStretch();
    layout->addLayout(nav);
    Grid = new QTableWidget(0, 9, this);
    Grid->setHorizontalHeaderLabels(
        {QStringLiteral("收支記錄"), QStringLiteral("收支日期"), QStringLiteral("收支時間"),
         QStringLiteral("收支種類"), QStringLiteral("收入金額"), QStringLiteral("支出金額"),
         QStringLiteral("金額類別"), QStringLiteral("收發原因"), QStringLiteral("店長授權ID")});
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(Grid);

    connect(FirstButton, &QPushButton::clicked, this, [this] { show(0); });
    // show clamps its index, so Prior on the first row and Next on the last leave the selection
    // where it is.
    connect(PriorButton, &QPushButton::clicked, this, [this] { show(current_ - 1); });
    connect(NextButton, &QPushButton::clicked, this, [this] { show(current_ + 1); });
    // On an empty list this passes -1, and show returns without doing anything.
    connect(LastButton, &QPushButton::clicked, this, [this] { show(rows_.size() - 1); });
    connect(InsertButton, &QPushButton::clicked, this,
            Application::Guarded([this] { InsertClick(); }));
    connect(EditButton, &QPushButton::clicked, this, Application::Guarded([this] { EditClick(); }));
    connect(SaveButton, &QPushButton::clicked, this, Application::Guarded([this] { SaveClick(); }));
    connect(CancelButton, &QPushButton::clicked, this,
            Application::Guarded([this] { CancelClick(); }));
    // While editing, the grid is disabled and the selection cannot leave the edited row. The row
    // != current_ test stops a loop, because show itself calls setCurrentCell, which sends this
    // signal again.
    connect(Grid, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (!editing_ && row != current_) show(row);
    });
    // The settlement and opening subjects keep both amount boxes locked even while editing. Other
    // subjects unlock them only in edit mode.
    connect(SubjectCombo, &QComboBox::currentTextChanged, this, [this](const QString& s) {
        const bool fixed = s == kSubjectSettlement || s == kSubjectOpening;
        InEdit->setEnabled(editing_ && !fixed);
        OutEdit->setEnabled(editing_ && !fixed);
    });
    setEditing(false);
}

// Clearing editing_ first drops any pending edit; show refuses to run while editing_ is set. A
// null cash leaves the panel empty with every control disabled.
void CashMovesPanel::SetRules(TShiftCash* cash) {
    cash_ = cash;
    editing_ = false;
    Reload();
}

// rows_, dates_ and times_ are refilled in step, so index i in each, and row i of the grid,
// describe the same CHANGEA row.
void CashMovesPanel::Reload() {
    rows_.clear();
    dates_.clear();
    times_.clear();
    Grid->setRowCount(0);
    SubjectCombo->clear();
    TypeCombo->clear();
    RemarkCombo->clear();
    if (!cash_) {
        setEditing(false);
        return;
    }
    TDatabase& db = *ProgramContext().database;
    auto subjects = OpenBound(db, QStringLiteral("SELECT Subject FROM PHRASE08 ORDER BY Id"));
    for (subjects->First(); !subjects->Eof(); subjects->Next())
        SubjectCombo->addItem(subjects->Fields()[0]->AsString());
    // The blank first entry, with empty data, stands for a row without a money type. show falls
    // back to it when a row's type is not found.
    TypeCombo->addItem(QString(), QString());
    auto types = OpenBound(db, QStringLiteral("SELECT Id, Name FROM PHRASE09 ORDER BY Id"));
    for (types->First(); !types->Eof(); types->Next())
        TypeCombo->addItem(types->Fields()[1]->AsString(), types->Fields()[0]->AsString());
    auto remarks = OpenBound(db, QStringLiteral("SELECT REMARK FROM PHRASE04 ORDER BY SQNO"));
    for (remarks->First(); !remarks->Eof(); remarks->Next())
        RemarkCombo->addItem(remarks->Fields()[0]->AsString());
    // The LEFT JOIN keeps rows whose MoneyTypeID has no PHRASE09 match; their type-name cell is
    // then empty.
    auto q = OpenBound(
        db,
        QStringLiteral("SELECT C.CHANGEID, C.CHANGEDATE, C.CHANGETIME, C.SUBJECT, C.INMONEY, "
                       "C.OUTMONEY, C.MoneyTypeID, P.Name, C.REMARK, C.AGREEID FROM CHANGEA C "
                       "LEFT JOIN PHRASE09 P ON P.Id = C.MoneyTypeID WHERE C.CounterId = :C AND "
                       "C.RETAILID = :R ORDER BY C.CHANGEID"),
        {{"C", cash_->counterId()}, {"R", cash_->retailId()}});
    for (q->First(); !q->Eof(); q->Next()) {
        const auto f = q->Fields();
        // The field indexes follow the SELECT order, not the order of the struct members. Changing
        // the SELECT means updating both this line and the grid cells.
        rows_ << TCashRow{f[0]->AsInteger(), f[3]->AsString(), f[9]->AsString(), f[8]->AsString(),
                          f[6]->AsString(),  f[4]->AsFloat(),  f[5]->AsFloat()};
        dates_ << f[1]->AsString();
        times_ << f[2]->AsString();
        const int r = Grid->rowCount();
        Grid->insertRow(r);
        const QStringList cells = {f[0]->AsString(),
                                   f[1]->AsString(),
                                   f[2]->AsString(),
                                   f[3]->AsString(),
                                   FormatFloat(QStringLiteral("#,##"), f[4]->AsFloat()),
                                   FormatFloat(QStringLiteral("#,##"), f[5]->AsFloat()),
                                   f[7]->AsString(),
                                   f[8]->AsString(),
                                   f[9]->AsString()};
        for (int c = 0; c < cells.size(); ++c) Grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Editing is switched off before show, which would otherwise return at once. The last row, the
    // highest CHANGEID, becomes current.
    setEditing(false);
    show(rows_.size() - 1);
}

// Ignored while editing, so typed values are not overwritten. The index is clamped: with 3 rows, 5
// gives 2 and -1 gives 0.
void CashMovesPanel::show(int index) {
    if (editing_ || rows_.isEmpty()) return;
    current_ = std::clamp(index, 0, static_cast<int>(rows_.size()) - 1);
    const TCashRow& r = rows_[current_];
    ChangeIdEdit->setText(QString::number(r.changeId));
    DateEdit->setText(dates_[current_]);
    TimeEdit->setText(times_[current_]);
    SubjectCombo->setCurrentText(r.subject);
    AgreeEdit->setText(r.agreeId);
    RemarkCombo->setCurrentText(r.remark);
    // As the amount fields (no display format) show them: every digit, never an exponent.
    InEdit->setText(FloatToStr(r.inMoney));
    OutEdit->setText(FloatToStr(r.outMoney));
    // findData returns -1 for an unknown type, and max turns that into index 0, the blank entry.
    TypeCombo->setCurrentIndex(std::max(0, TypeCombo->findData(r.moneyType)));
    Grid->setCurrentCell(current_, 0);
}

// The entry controls and the navigation controls are enabled in opposite modes. With no cash set,
// both groups are disabled.
void CashMovesPanel::setEditing(bool on) {
    editing_ = on;
    for (QWidget* w :
         std::initializer_list<QWidget*>{SubjectCombo, AgreeEdit, PasswordEdit, RemarkCombo, InEdit,
                                         OutEdit, TypeCombo, SaveButton, CancelButton})
        w->setEnabled(on && cash_);
    for (QWidget* w : std::initializer_list<QWidget*>{FirstButton, PriorButton, NextButton,
                                                      LastButton, InsertButton, EditButton, Grid})
        w->setEnabled(!on && cash_);
    // The loop above enables the amount boxes without condition. Re-sending the subject signal
    // reruns the lock, so a settlement or opening row stays fixed.
    if (on) emit SubjectCombo->currentTextChanged(SubjectCombo->currentText());
}

// The subject combo keeps its current text. The amounts start at "0" and the money type starts
// blank.
void CashMovesPanel::InsertClick() {
    if (!cash_ || editing_) return;
    edited_ = TCashRow{};
    ChangeIdEdit->clear();
    DateEdit->clear();
    TimeEdit->clear();
    AgreeEdit->clear();
    PasswordEdit->clear();
    RemarkCombo->setCurrentText(QString());
    InEdit->setText(QStringLiteral("0"));
    OutEdit->setText(QStringLiteral("0"));
    TypeCombo->setCurrentIndex(0);
    setEditing(true);
}

// Copying the current row lets SaveClick keep its changeId and any fields the form does not show.
void CashMovesPanel::EditClick() {
    if (!cash_ || editing_ || current_ < 0) return;
    edited_ = rows_[current_];
    setEditing(true);
}

// The password box is cleared before SaveRow, so it is empty whatever the result.
bool CashMovesPanel::SaveClick() {
    if (!cash_ || !editing_) return false;
    TCashRow row = edited_;
    row.subject = SubjectCombo->currentText();
    row.agreeId = AgreeEdit->text().trimmed();
    row.remark = RemarkCombo->currentText();
    row.inMoney = StrToFloatZero(InEdit->text());
    row.outMoney = StrToFloatZero(OutEdit->text());
    row.moneyType = TypeCombo->currentData().toString();
    const QString password = PasswordEdit->text();
    PasswordEdit->clear();
    if (!cash_->SaveRow(row, password)) return false;  // stays in edit mode
    // Reload leaves edit mode and shows the last row. The loop then moves to the row whose
    // changeId matches; if none matches, the last row stays shown. OnSaved runs after the new rows
    // are loaded.
    Reload();
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].changeId == row.changeId) show(i);
    if (OnSaved) OnSaved();
    return true;
}

// The password is cleared even outside edit mode. Leaving edit mode first lets show refill every
// box from rows_, which discards the typed values.
void CashMovesPanel::CancelClick() {
    PasswordEdit->clear();
    if (!editing_) return;
    setEditing(false);
    show(current_);
}
