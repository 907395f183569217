// Data sources: forward dataset notifications to links, subscribers and the forms' events.
#include "platform/db/dataset/datasource.h"

#include <algorithm>

#include "platform/db/dataset/datalink.h"
#include "platform/db/dataset/dataset.h"

// Goes through SetDataSet so the source is attached to the dataset and sends its first
// notifications. With a null argument, dataSet_ is already null, so SetDataSet returns early and
// nothing is sent.
TDataSource::TDataSource(TDataSet* dataSet) { SetDataSet(dataSet); }

TDataSource::~TDataSource() {
    // Detaches from the dataset so the dataset no longer calls dataEvent on this destroyed source.
    // Each link's back pointer is cleared so no link keeps pointing here.
    if (dataSet_) dataSet_->detachSource(this);
    for (TDataLink* l : links_) l->source_ = nullptr;
}

void TDataSource::SetDataSet(TDataSet* ds) {
    // Assigning the same dataset again does nothing and sends no events. Otherwise the source
    // moves from the old dataset to the new one, and then links and handlers hear deActiveChange
    // followed by deUpdateState.
    if (ds == dataSet_) return;
    if (dataSet_) dataSet_->detachSource(this);
    dataSet_ = ds;
    if (dataSet_) dataSet_->attachSource(this);
    dataEvent(deActiveChange, nullptr, 0);
    dataEvent(deUpdateState, nullptr, 0);
}

void TDataSource::SetEnabled(bool v) {
    if (enabled_ == v) return;
    enabled_ = v;
    // Both events pass the disabled filter in dataEvent, so links hear of the switch even when
    // enabled_ has just become false.
    dataEvent(deActiveChange, nullptr, 0);
    dataEvent(deUpdateState, nullptr, 0);
}

TDataSetState TDataSource::State() const {
    return (dataSet_ && enabled_) ? dataSet_->State() : dsInactive;
}

void TDataSource::Edit() {
    // Acts only from dsBrowse. A dataset that is already editing or inserting is left alone.
    if (autoEdit_ && dataSet_ && enabled_ && dataSet_->State() == dsBrowse) dataSet_->Edit();
}

void TDataSource::AddLink(TDataLink* link) {
    // A link that is already listed is not added twice, but its back pointer is set either way.
    if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
    link->source_ = this;
}

void TDataSource::RemoveLink(TDataLink* link) {
    links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
    // The back pointer is cleared only when it points here, so a link that has moved to another
    // source keeps its new one.
    if (link->source_ == this) link->source_ = nullptr;
}

int TDataSource::Subscribe(Subscriber fn) {
    // Ids start at 1 and only grow, so an erased id is never handed out again.
    const int id = nextId_++;
    subscribers_[id] = std::move(fn);
    return id;
}

void TDataSource::Unsubscribe(int id) { subscribers_.erase(id); }

void TDataSource::dataEvent(TDataEvent event, TField* field, int info) {
    // While the source is disabled, only deActiveChange and deUpdateState get through.
    if (!enabled_ && event != deActiveChange && event != deUpdateState) return;
    // Copies: a handler may subscribe or unsubscribe while we notify.
    const std::vector<TDataLink*> links = links_;
    for (TDataLink* l : links)
        if (std::find(links_.begin(), links_.end(), l) != links_.end())
            l->dataEvent(event, field, info);
    const auto subs = subscribers_;
    for (const auto& [id, fn] : subs)
        if (subscribers_.count(id)) fn(event, field, info);
    switch (event) {
        case deUpdateState:
            // OnStateChange fires only on a real change. For example, going from dsBrowse to
            // dsEdit fires once, and repeated deUpdateState events in dsEdit fire nothing more.
            if (State() != lastState_) {
                lastState_ = State();
                if (OnStateChange) OnStateChange(this);
            }
            if (OnDataChange && (State() == dsInactive)) break;
            break;
        case deFieldChange:
        case deRecordChange:
            if (OnDataChange) OnDataChange(this, field);
            break;
        case deDataSetChange:
        case deDataSetScroll:
        case deLayoutChange:
            if (OnDataChange) OnDataChange(this, nullptr);
            break;
        case deUpdateRecord:
            if (OnUpdateData) OnUpdateData(this);
            break;
        default:
            break;
    }
}
