// The two small dialogs of the yearly charts.
#include "analyses/yearly/chartdialogs.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each item becomes a radio button whose id in `buttons` is its index in `items`, so `checkedId()`
// on the group gives the index of the item checked. The box is the Qt parent of the buttons and of
// its layout. The button group itself stays with the caller.
QGroupBox* Group(QWidget* parent, const QString& title, QButtonGroup* buttons,
                 const QStringList& items) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), box);
        buttons->addButton(b, i);
        layout->addWidget(b);
    }
    return box;
}

}  // namespace

TChpictureForm::TChpictureForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ChpictureForm"));
    SetCaption(QStringLiteral("選擇圖型"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    // Both button groups are children of the form, so they are deleted with it. Buttons added
    // later by `SetFigures` join `figures_` with ids counted from 0.
    types_ = new QButtonGroup(this);
    figures_ = new QButtonGroup(this);
    figures_->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    RadioGroup1 =
        Group(this, QStringLiteral("圖型選擇"), types_,
              {QStringLiteral("長條圖"), QStringLiteral("曲線圖"), QStringLiteral("餅形圖")});
    // The y-axis box starts with no buttons. `SetFigures` fills it later through the layout that
    // `Group` gave it.
    RadioGroup2 = Group(this, QStringLiteral("Y軸座標選擇"), figures_, {});
    groups->addWidget(RadioGroup1);
    groups->addWidget(RadioGroup2);
    layout->addLayout(groups);
    // Bar (id 0) is checked from the start. In the exclusive group the user can only move the
    // check, so `ChartType` gives 0, 1 or 2.
    types_->button(0)->setChecked(true);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    auto* abort = new QPushButton(QStringLiteral("放棄"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(abort);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(abort, &QPushButton::clicked, this, [this] { AbortClick(); });
}

// Old buttons are taken out of the group and deleted first, so repeated calls never pile up
// buttons and ids restart at 0. No new button is checked, so `Figure()` is -1 until the user picks
// one; with an empty list the box is also hidden.
void TChpictureForm::SetFigures(const QStringList& figures) {
    for (QAbstractButton* b : figures_->buttons()) {
        figures_->removeButton(b);
        delete b;
    }
    RadioGroup2->setVisible(!figures.isEmpty());
    for (int i = 0; i < figures.size(); ++i) {
        auto* b = new QRadioButton(figures.at(i), RadioGroup2);
        figures_->addButton(b, i);
        RadioGroup2->layout()->addWidget(b);
    }
}

int TChpictureForm::ChartType() const { return types_->checkedId(); }
int TChpictureForm::Figure() const { return figures_->checkedId(); }
// An id with no button makes `button()` return null, so the current choice stays as it is.
void TChpictureForm::SetChartType(int type) {
    if (auto* b = types_->button(type)) b->setChecked(true);
}
void TChpictureForm::SetFigure(int figure) {
    if (auto* b = figures_->button(figure)) b->setChecked(true);
}

void TChpictureForm::OkClick() {
    // No figure chosen charts the first one, which the dialog then shows as chosen.
    if (Figure() < 0) SetFigure(0);
    // The caller reads `Chosen` after the dialog closes to tell OK from abort.
    Chosen = true;
    SetModalResult(mrOk);
    Close();
}

void TChpictureForm::AbortClick() {
    // This resets `Chosen`, so a dialog that was confirmed earlier and then aborted reports no
    // choice.
    Chosen = false;
    SetModalResult(mrCancel);
    Close();
}

TChprintForm::TChprintForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ChprintForm"));
    SetCaption(QStringLiteral("列印選擇"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    choices_ = new QButtonGroup(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(this, QStringLiteral("報表列印"), choices_,
                            {QStringLiteral("統計資料"), QStringLiteral("統計圖表")}));
    choices_->button(0)->setChecked(true);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK sets `Chosen`. Cancel leaves it as it was, which is false unless an earlier OK set it.
    connect(ok, &QPushButton::clicked, this, [this] {
        Chosen = true;
        SetModalResult(mrOk);
        Close();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        Close();
    });
}

// This is 0 or 1, because button 0 is checked at construction and the group is exclusive.
int TChprintForm::Choice() const { return choices_->checkedId(); }
void TChprintForm::SetChoice(int choice) {
    if (auto* b = choices_->button(choice)) b->setChecked(true);
}
