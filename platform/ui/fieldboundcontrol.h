// FieldBoundControl: what every control bound to one field shares: its link to the field and the
// source and field accessors forms set. Binding a source shows its field at once.
#pragma once

#include <QString>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class FieldBoundControl : public DataAwareControl {
  public:
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source) {
        link_.SetDataSource(source);
        if (link_.OnDataChange) link_.OnDataChange();
    }
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    FieldDataLink& DataLink() { return link_; }

  protected:
    // Starts an edit through the data source for a key or composed text that changes the value;
    // false when the control must refuse it (a refusal raised on the way is shown).
    bool startEdit();

    FieldDataLink link_;
};
