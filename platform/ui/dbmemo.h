// DBMemo: a multi-line text bound to a (memo) field; typing starts an edit through the data
// source, leaving writes the field.
#pragma once

#include <QPlainTextEdit>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/fielddatalink.h"

class DBMemo : public QPlainTextEdit, public DataAwareControl {
    Q_OBJECT
  public:
    explicit DBMemo(QWidget* parent = nullptr);
    TDataSource* BoundSource() const override { return link_.DataSource(); }
    TDataSource* DataSource() const { return link_.DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return link_.FieldName(); }
    void SetDataField(const QString& name) { link_.SetFieldName(name); }
    TField* Field() const { return link_.Field(); }
    void SetReadOnly(bool v);
    FieldDataLink& DataLink() { return link_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void load();
    void fitField();
    void updateReadOnly();
    FieldDataLink link_;
    bool loading_ = false;
};
