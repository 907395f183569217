// DBCheckBox: a check box bound to a logical field, or to a text field holding ValueChecked /
// ValueUnchecked ("True" / "False" unless set). A click writes the field at once.
#pragma once

#include <QCheckBox>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class DBCheckBox : public QCheckBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    QString ValueChecked() const { return valueChecked_; }
    void SetValueChecked(const QString& v) { valueChecked_ = v; }
    QString ValueUnchecked() const { return valueUnchecked_; }
    void SetValueUnchecked(const QString& v) { valueUnchecked_ = v; }
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  protected:
    void nextCheckState() override;

  private:
    void load();
    FieldDataLink link_;
    QString valueChecked_ = QStringLiteral("True");
    QString valueUnchecked_ = QStringLiteral("False");
};
