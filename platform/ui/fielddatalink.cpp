// One control bound to one field: reload on change, write back on update, edit on typing.
#include "platform/ui/fielddatalink.h"

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"

// Setting the name reloads the control at once, which also clears modified_ unless a write is in
// progress.
void FieldDataLink::SetFieldName(const QString& name) {
    fieldName_ = name;
    reload();
}

TField* FieldDataLink::Field() const {
    // nullptr while the dataset is inactive or no name is set; otherwise whatever FindField
    // returns for the name.
    if (!Active() || fieldName_.isEmpty()) return nullptr;
    return DataSet()->FindField(fieldName_);
}

bool FieldDataLink::CanModify() const {
    TField* f = Field();
    // A read-only control, a missing field, a read-only field or a calculated field each refuse
    // before the dataset is asked.
    if (readOnly_ || !f || f->ReadOnly() || f->Calculated()) return false;
    if (!DataSet()->CanModify()) return false;
    // A lookup field is written through its key field.
    if (f->Lookup()) return !f->KeyFields().isEmpty();
    return true;
}

bool FieldDataLink::Edit() {
    // TDataLink::Edit is reached only when CanModify allows it.
    if (!CanModify()) return false;
    return TDataLink::Edit();
}

void FieldDataLink::UpdateRecord() {
    // updating_ blocks re-entry, and makes reload return early while OnUpdateData writes. If
    // OnUpdateData throws, the flag is reset but modified_ stays true, so the edit remains
    // pending.
    if (!modified_ || updating_) return;
    updating_ = true;
    try {
        if (OnUpdateData) OnUpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    modified_ = false;
}

void FieldDataLink::Reset() {
    modified_ = false;
    reload();
}

void FieldDataLink::reload() {
    // Notifications raised by the field while the control writes into it must not overwrite the
    // control's value.
    if (updating_) return;
    modified_ = false;
    if (OnDataChange) OnDataChange();
}

void FieldDataLink::ActiveChanged() {
    if (OnActiveChange) OnActiveChange();
    reload();
}

void FieldDataLink::DataSetChanged() { reload(); }

void FieldDataLink::DataSetScrolled(int) { reload(); }

void FieldDataLink::RecordChanged(TField* field) {
    // A null field means the whole record changed, so every bound control reloads.
    if (!field || field == Field()) reload();
}

void FieldDataLink::EditingChanged() {
    if (OnEditingChange) OnEditingChange();
    // Leaving edit or insert, by post or cancel, reloads the control so it shows the stored value.
    if (!Editing()) reload();
}

void FieldDataLink::LayoutChanged() { reload(); }

void FieldDataLink::UpdateData() { UpdateRecord(); }

void FieldDataLink::FocusControl(TField* field) {
    if (field && field == Field() && OnFocusControl) OnFocusControl();
}
