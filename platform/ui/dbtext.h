// DBText: a label showing a field's display text.
#pragma once

#include <QLabel>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class DBText : public QLabel, public DataAwareControl {
    Q_OBJECT
  public:
    explicit DBText(QWidget* parent = nullptr);
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }

  private:
    FieldDataLink link_;
};
