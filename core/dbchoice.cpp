// The bound choice control.
#include "core/dbchoice.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"

// Exactly one of combo_, group_ and check_ is created, chosen by style; the other two stay null,
// and Value and reload test each pointer.
DBChoice::DBChoice(Style style, const QString& caption, const QList<Item>& items, QWidget* parent)
    : QWidget(parent), style_(style), items_(items) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (style == ComboBox) {
        combo_ = new QComboBox(this);
        // A combo row index equals the item's index in items_.
        for (const Item& i : items) combo_->addItem(i.first);
        layout->addWidget(combo_);
        connect(combo_, qOverload<int>(&QComboBox::activated), this, &DBChoice::chosen);
    } else if (style == RadioGroup) {
        auto* box = new QGroupBox(caption, this);
        auto* inner = new QVBoxLayout(box);
        group_ = new QButtonGroup(this);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i].first, box);
            // The button id is the item index, which ties each radio button to items_[i].
            group_->addButton(r, i);
            inner->addWidget(r);
        }
        layout->addWidget(box);
        connect(group_, &QButtonGroup::idClicked, this, &DBChoice::chosen);
    } else {
        check_ = new QCheckBox(caption, this);
        layout->addWidget(check_);
        // Unchecked maps to item 0 and checked to item 1.
        connect(check_, &QCheckBox::clicked, this, [this](bool on) { chosen(on ? 1 : 0); });
    }
    // Any change of data, editing state or activity redraws the control from the field.
    link_.OnDataChange = [this] { reload(); };
    link_.OnEditingChange = [this] { reload(); };
    link_.OnActiveChange = [this] { reload(); };
}

QString DBChoice::Value() const {
    int index = -1;
    if (combo_) index = combo_->currentIndex();
    if (group_) index = group_->checkedId();
    if (check_) index = check_->isChecked() ? 1 : 0;
    // An empty value results when nothing is shown or the index is beyond the items.
    return index >= 0 && index < items_.size() ? items_[index].second : QString();
}

void DBChoice::Choose(const QString& value) {
    // If several items carry the value, chosen runs for each of them in turn, and the last one is
    // what remains.
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].second == value) chosen(i);
}

void DBChoice::chosen(int index) {
    // The loading_ flag stops the widget updates made by reload from being written back to the
    // field.
    if (loading_ || index < 0 || index >= items_.size()) return;
    const bool ok = Application::Guard([&] {
        if (!link_.Edit()) return;
        if (TField* f = link_.Field()) f->SetAsString(items_[index].second);
    });
    // When the edit was refused, the write threw, or the source is not editing, reload shows the
    // field's real value again instead of the unaccepted choice.
    if (!ok || !link_.Editing()) reload();
}

void DBChoice::reload() {
    loading_ = true;
    TField* f = link_.Field();
    const QString value = f ? f->AsString().trimmed() : QString();
    int index = -1;
    for (int i = 0; i < items_.size(); ++i)
        if (items_[i].second == value) index = i;
    if (combo_) combo_->setCurrentIndex(index);
    if (group_) {
        // Exclusivity is lifted for a moment so that every button can be unchecked when the index
        // is -1.
        group_->setExclusive(false);
        for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == index);
        group_->setExclusive(true);
    }
    // The box is checked only when the field equals the second item's value; any other value shows
    // it unchecked.
    if (check_) check_->setChecked(index == 1);
    loading_ = false;
}
