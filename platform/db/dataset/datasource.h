// TDataSource: connects a dataset to data-aware controls and to detail datasets. It forwards every
// notification of its dataset to its links (TDataLink subclasses, see datalink.h) and to function
// subscribers, and fires the forms' own OnDataChange / OnStateChange / OnUpdateData events.
//
// Subscribing without a class: int id = source->Subscribe([](TDataEvent e, TField* f, int info){});
// ... source->Unsubscribe(id). Events are those of dbtypes.h (deDataSetChange, deRecordChange with
// the field or nullptr, deUpdateState, deActiveChange, deDataSetScroll, deLayoutChange, ...).
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/db/dbtypes.h"

class TDataLink;
class TDataSet;
class TField;

class TDataSource {
  public:
    using Subscriber = std::function<void(TDataEvent event, TField* field, int info)>;

    explicit TDataSource(TDataSet* dataSet = nullptr);
    ~TDataSource();
    TDataSource(const TDataSource&) = delete;
    TDataSource& operator=(const TDataSource&) = delete;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    bool AutoEdit() const { return autoEdit_; }  // typing into a control starts Edit (default)
    void SetAutoEdit(bool v) { autoEdit_ = v; }
    bool Enabled() const { return enabled_; }  // disabled: links see an inactive dataset
    void SetEnabled(bool v);
    TDataSetState State() const;  // dsInactive when no dataset or disabled
    // Puts the dataset into dsEdit when AutoEdit and the dataset is browsing (the controls call it
    // when the user starts typing).
    void Edit();

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);
    int Subscribe(Subscriber fn);
    void Unsubscribe(int id);

    // The engine's events.
    std::function<void(TDataSource* sender, TField* field)> OnDataChange;
    std::function<void(TDataSource* sender)> OnStateChange;
    std::function<void(TDataSource* sender)> OnUpdateData;

    const QString& Name() const { return name_; }
    void SetName(const QString& n) { name_ = n; }

  private:
    friend class TDataSet;
    void dataEvent(TDataEvent event, TField* field, int info);

    TDataSet* dataSet_ = nullptr;
    bool autoEdit_ = true;
    bool enabled_ = true;
    std::vector<TDataLink*> links_;
    std::map<int, Subscriber> subscribers_;
    int nextId_ = 1;
    TDataSetState lastState_ = dsInactive;
    QString name_;
};
