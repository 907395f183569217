// Radio buttons bound to a field.
#include "platform/ui/dbradiogroup.h"

#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"

DBRadioGroup::DBRadioGroup(QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
    // The layout parented to this box becomes its layout, which SetItems reaches through layout().
    new QVBoxLayout(this);
    link_.OnDataChange = [this] { load(); };
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetText(Value());
    };
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { clicked(id); });
}

void DBRadioGroup::SetItems(const QStringList& items) {
    // Each button's id is its item index. Deleting the old buttons also removes them from the
    // group and the layout.
    for (QAbstractButton* b : group_->buttons()) delete b;
    items_ = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        group_->addButton(b, i);
        layout()->addWidget(b);
    }
    load();
}

void DBRadioGroup::SetValues(const QStringList& values) {
    values_ = values;
    load();
}

QString DBRadioGroup::Value() const {
    const int id = group_->checkedId();
    if (id < 0) return QString();
    // With fewer values than items, an item without a value writes its own text. For example, with
    // items A,B,C and values x,y, checking C writes "C".
    return id < values_.size() ? values_[id] : items_.value(id);
}

void DBRadioGroup::load() {
    TField* f = Field();
    const QString text = f ? f->Text() : QString();
    int found = -1;
    for (int i = 0; i < items_.size() && found < 0; ++i) {
        const QString v = i < values_.size() ? values_[i] : items_[i];
        // Empty field text matches no button, even one whose value is empty.
        if (!text.isEmpty() && v == text) found = i;
    }
    // No button is checked for a value outside the list.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons()) b->setChecked(group_->id(b) == found);
    group_->setExclusive(true);
}

void DBRadioGroup::clicked(int id) {
    const bool ok = Application::Guard([this, id] {
        // Starting the edit reloads the control from the record: the choice is put back after.
        if (!link_.Edit()) {
            load();
            return;
        }
        // The reload caused by Edit rechecks the old button, so the clicked one is checked again.
        if (QAbstractButton* b = group_->button(id)) b->setChecked(true);
        link_.SetModified();
        link_.UpdateRecord();
    });
    // When Guard reports failure, the buttons are reset from the record.
    if (!ok) load();
}
