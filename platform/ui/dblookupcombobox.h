// DBLookupComboBox: a drop-down listing ListField of the rows of ListSource; choosing a row writes
// its KeyField into the bound field (for a lookup field, into the field's key field).
#pragma once

#include <QComboBox>
#include <QVariant>

#include "platform/db/dataset/datalink.h"
#include "platform/ui/fieldboundcontrol.h"

class DBLookupComboBox : public QComboBox, public FieldBoundControl {
    Q_OBJECT
  public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    ~DBLookupComboBox() override;

    TDataSource* ListSource() const;
    void SetListSource(TDataSource* source);
    QString KeyField() const { return keyField_; }
    void SetKeyField(const QString& name);
    // The field shown; with several (";"-separated) the first is shown.
    QString ListField() const { return listField_; }
    void SetListField(const QString& names);
    // The key of the row shown; invalid when none.
    QVariant KeyValue() const;
    void SetReadOnly(bool v) { link_.SetReadOnly(v); }

    // Reads the list rows again (the list dataset changed).
    void ReloadList();

    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    class ListLink;
    void load();
    void chosen(int index);
    TField* writeField() const;

    ListLink* list_;
    QString keyField_;
    QString listField_;
    bool loading_ = false;
};
