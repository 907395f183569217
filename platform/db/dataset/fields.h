// TFields: the ordered field list of a dataset. Lookup by name ignores case.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/dataset/field.h"

class TFields {
  public:
    int Count() const { return static_cast<int>(list_.size()); }
    TField* Field(int i) const { return list_.at(static_cast<size_t>(i)); }
    TField* operator[](int i) const { return Field(i); }
    TField* FindField(const QString& name) const;    // nullptr when absent
    TField* FieldByName(const QString& name) const;  // raises EDatabaseError dbeFieldNotFound
    TField* FieldByNumber(int fieldNo) const;
    void GetFieldNames(QStringList& names) const;
    std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
    std::vector<TField*>::const_iterator end() const { return list_.end(); }

  private:
    friend class TDataSet;
    void clear();
    void add(TField* f);
    std::vector<TField*> list_;
    QHash<QString, TField*> byName_;  // upper-case name
    QString owner_;                   // dataset name for messages
};
