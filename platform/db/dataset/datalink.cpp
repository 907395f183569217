// Observers of a data source.
#include "platform/db/dataset/datalink.h"

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"

// Unsubscribing here keeps the data source from delivering events to a link that no longer exists.
TDataLink::~TDataLink() {
    if (source_) source_->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    // Rebinding to the same source returns early, so the link is not removed and added again.
    if (source_ == source) return;
    if (source_) source_->RemoveLink(this);
    if (source) source->AddLink(this);  // sets source_
    // The snapshot matches the new source's state, so the next deUpdateState calls EditingChanged
    // only when the edit flag really flips.
    wasEditing_ = Editing();
}

TDataSet* TDataLink::DataSet() const { return source_ ? source_->DataSet() : nullptr; }

bool TDataLink::Active() const { return source_ && source_->State() != dsInactive; }

bool TDataLink::Editing() const {
    const TDataSetState s = source_ ? source_->State() : dsInactive;
    return s == dsEdit || s == dsInsert;
}

bool TDataLink::Edit() {
    if (source_ && !Editing()) source_->Edit();
    return Editing();
}

void TDataLink::dataEvent(TDataEvent event, TField* field, int info) {
    switch (event) {
        case deActiveChange:
            ActiveChanged();
            break;
        case deDataSetChange:
            DataSetChanged();
            break;
        case deDataSetScroll:
            DataSetScrolled(info);
            break;
        case deRecordChange:
        case deFieldChange:
            RecordChanged(field);
            break;
        case deLayoutChange:
            LayoutChanged();
            break;
        case deUpdateRecord:
            UpdateData();
            break;
        case deFocusControl:
            FocusControl(field);
            break;
        // StateChanged runs on every state update, but EditingChanged only when Editing() flips:
        // dsEdit to dsInsert calls StateChanged alone.
        case deUpdateState: {
            StateChanged();
            const bool editing = Editing();
            if (editing != wasEditing_) {
                wasEditing_ = editing;
                EditingChanged();
            }
            break;
        }
        // This event has no hook here, so links ignore it.
        case deCheckBrowseMode:
            break;
    }
}
