// The two-list chooser.
#include "stock/goodsstate/duallistdlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"

// The grid puts the labels in row 0, the lists with the move buttons between them in row 1, and
// OK, Cancel and Help in row 2 across all three columns. Both lists take multiple selections, but
// only the source list sorts itself. HelpBtn has no click handler here.
TDualListDlg::TDualListDlg(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("DualListDlg"));
    SetCaption(QStringLiteral("選擇視窗"));
    auto* grid = new QGridLayout(this);
    SrcLabel = new QLabel(this);
    DstLabel = new QLabel(this);
    SrcList = NewNamed<QListWidget>("SrcList", this);
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SrcList->setSortingEnabled(true);
    DstList = NewNamed<QListWidget>("DstList", this);
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    IncludeBtn = NewPlainButton(this, "IncludeBtn", QStringLiteral(">"));
    IncAllBtn = NewPlainButton(this, "IncAllBtn", QStringLiteral(">>"));
    ExcludeBtn = NewPlainButton(this, "ExcludeBtn", QStringLiteral("<"));
    ExAllBtn = NewPlainButton(this, "ExAllBtn", QStringLiteral("<<"));
    OKBtn = NewPlainButton(this, "OKBtn", QStringLiteral("確定"));
    OKBtn->setDefault(true);
    CancelBtn = NewPlainButton(this, "CancelBtn", QStringLiteral("取消"));
    HelpBtn = NewPlainButton(this, "HelpBtn", QStringLiteral("求助"));
    auto* moves = new QVBoxLayout;
    for (QPushButton* b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) moves->addWidget(b);
    moves->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton* b : {OKBtn, CancelBtn, HelpBtn}) bottom->addWidget(b);
    grid->addWidget(SrcLabel, 0, 0);
    grid->addWidget(DstLabel, 0, 2);
    grid->addWidget(SrcList, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(DstList, 1, 2);
    grid->addLayout(bottom, 2, 0, 1, 3);
    connect(IncludeBtn, &QPushButton::clicked, this, [this] { IncludeBtnClick(); });
    connect(ExcludeBtn, &QPushButton::clicked, this, [this] { ExcludeBtnClick(); });
    connect(IncAllBtn, &QPushButton::clicked, this, [this] { IncAllBtnClick(); });
    connect(ExAllBtn, &QPushButton::clicked, this, [this] { ExAllBtnClick(); });
    // The flag is set before the modal result, so a caller reading it once the dialog ends sees
    // true; shown non-modally, the button closes the form itself.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        DualListAccepted = true;
        SetModalResult(mrOk);
        if (!Modal()) Close();
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        if (!Modal()) Close();
    });
    // Each showing clears DualListAccepted, so a reused dialog does not carry an earlier OK.
    OnShow = [this] {
        DualListAccepted = false;
        UpdateMoveButtons();
    };
    resize(520, 360);
}

// Both lists are replaced; the left one re-sorts its items whatever order they arrive in.
void TDualListDlg::SetItems(const QStringList& left, const QStringList& right) {
    SrcList->clear();
    DstList->clear();
    SrcList->addItems(left);
    DstList->addItems(right);
    UpdateMoveButtons();
}

QStringList TDualListDlg::DstItems() const {
    QStringList items;
    for (int i = 0; i < DstList->count(); ++i) items << DstList->item(i)->text();
    return items;
}

void TDualListDlg::IncludeBtnClick() { MoveChosenItems(SrcList, DstList); }
void TDualListDlg::ExcludeBtnClick() { MoveChosenItems(DstList, SrcList); }

// takeItem moves the item objects themselves, one at a time from the top, so they land at the end
// of DstList in their source order; SelectAfterMove then returns at once on the emptied list.
void TDualListDlg::IncAllBtnClick() {
    while (SrcList->count() > 0) DstList->addItem(SrcList->takeItem(0));
    SelectAfterMove(SrcList, 0);
    UpdateMoveButtons();
}

void TDualListDlg::ExAllBtnClick() {
    while (DstList->count() > 0) SrcList->addItem(DstList->takeItem(0));
    SelectAfterMove(DstList, 0);
    UpdateMoveButtons();
}

// Selected rows are gathered in ascending order and their texts appended in that order, then
// removed from the highest row down, so the lower indices stay valid. Example: rows 3 and 4 of 5
// moved leave 3 rows; selection goes to row 3, clamped to row 2. With nothing selected, first
// stays -1 and row 0 is selected.
void TDualListDlg::MoveChosenItems(QListWidget* from, QListWidget* to) {
    int first = -1;
    QList<int> rows;
    for (int i = 0; i < from->count(); ++i)
        if (from->item(i)->isSelected()) rows << i;
    for (int i : rows) to->addItem(from->item(i)->text());
    for (int k = rows.size() - 1; k >= 0; --k) delete from->takeItem(rows[k]);
    if (!rows.isEmpty()) first = rows.first();
    SelectAfterMove(from, std::max(first, 0));
    UpdateMoveButtons();
}

// The index is clamped to the last row; an empty list keeps no selection and does not take the
// focus.
void TDualListDlg::SelectAfterMove(QListWidget* list, int index) {
    if (list->count() == 0) return;
    list->clearSelection();
    const int row = std::min(index, list->count() - 1);
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
    list->setFocus();
}

// Each move button follows only whether its own source list has items, not whether anything is
// selected.
void TDualListDlg::UpdateMoveButtons() {
    const bool left = SrcList->count() > 0, right = DstList->count() > 0;
    IncludeBtn->setEnabled(left);
    IncAllBtn->setEnabled(left);
    ExcludeBtn->setEnabled(right);
    ExAllBtn->setEnabled(right);
}
