// A check box bound to a field.
#include "platform/ui/dbcheckbox.h"

#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent) {
    // The link reloads the box on each data change and, on update, writes either a boolean or the
    // checked or unchecked text.
    link_.OnDataChange = [this] { load(); };
    link_.OnUpdateData = [this] {
        TField* f = Field();
        if (!f) return;
        if (f->DataType() == ftBoolean)
            f->SetAsBoolean(isChecked());
        else
            f->SetAsString(isChecked() ? valueChecked_ : valueUnchecked_);
    };
}

void DBCheckBox::load() {
    TField* f = Field();
    bool checked = false;
    // No field, or a null value, shows unchecked; so does any text other than ValueChecked,
    // compared ignoring case.
    if (f && !f->IsNull()) {
        if (f->DataType() == ftBoolean)
            checked = f->AsBoolean();
        else
            checked = f->AsString().compare(valueChecked_, Qt::CaseInsensitive) == 0;
    }
    setChecked(checked);
}

void DBCheckBox::nextCheckState() {
    // The record must be editable before the box may change.
    Application::Guard([this] {
        // Edit may reload the box from the record, so the state before the click is put back
        // before toggling; a refused edit leaves the box unchanged.
        const bool wasChecked = isChecked();
        if (!link_.Edit()) return;
        setChecked(wasChecked);
        QCheckBox::nextCheckState();
        link_.SetModified();
        link_.UpdateRecord();
    });
}
