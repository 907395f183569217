// DBComboBox: a combo box bound to a text field, offering Items; editable (any text) or a fixed
// list. A choice writes the field at once, typed text when the box is left.
#pragma once

#include <QComboBox>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class DBComboBox : public QComboBox, public DataAwareControl {
    Q_OBJECT
  public:
    explicit DBComboBox(QWidget* parent = nullptr);
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    void SetItems(const QStringList& items);
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void load();
    void chosen();
    FieldDataLink link_;
    bool loading_ = false;
};
