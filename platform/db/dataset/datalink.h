// TDataLink: the observer of a TDataSource. Data-aware controls and the lazy grid model derive from
// it and override the hooks they need; TDataSource::AddLink / RemoveLink subscribe and unsubscribe.
// The destructor unsubscribes by itself. All hooks run on the calling (user-interface) thread,
// synchronously inside the dataset operation that caused them.
#pragma once

#include "platform/db/dbtypes.h"

class TDataSet;
class TDataSource;
class TField;

class TDataLink {
  public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return source_; }
    void SetDataSource(TDataSource* source);  // subscribes; nullptr unsubscribes
    TDataSet* DataSet() const;
    bool Active() const;   // the source's dataset is open (and source enabled)
    bool Editing() const;  // the dataset is in dsEdit or dsInsert
    // Starts an edit through the source (AutoEdit, Enabled); true when the dataset is editing
    // after.
    bool Edit();

  protected:
    // Opened or closed.
    virtual void ActiveChanged() {}
    // The rows changed as a whole: reread everything on display.
    virtual void DataSetChanged() {}
    // The current record moved by distance rows (0 when unknown).
    virtual void DataSetScrolled(int distance) { DataSetChanged(); }
    // A value of the current record changed: field, or nullptr for the whole record.
    virtual void RecordChanged(TField* field) {}
    // dsBrowse / dsEdit / dsInsert ... changed.
    virtual void EditingChanged() {}
    virtual void StateChanged() {}
    // Fields were added, removed, shown, hidden or retyped.
    virtual void LayoutChanged() { DataSetChanged(); }
    // Write pending control edits into the fields now.
    virtual void UpdateData() {}
    // The control bound to field should take the focus.
    virtual void FocusControl(TField* field) {}

  private:
    friend class TDataSource;
    void dataEvent(TDataEvent event, TField* field, int info);
    TDataSource* source_ = nullptr;
    bool wasEditing_ = false;
};
