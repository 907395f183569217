// FieldDataLink: binds one control to one field of a data source. The control reloads itself when
// the record or the state changes (OnDataChange), writes its pending edit into the field when the
// dataset asks for it or focus leaves (OnUpdateData), and starts an edit through the data source
// when the user begins to type (Edit; refused while the source does not allow it).
#pragma once

#include <QString>
#include <functional>

#include "platform/db/dataset/datalink.h"

class TField;

class FieldDataLink : public TDataLink {
  public:
    FieldDataLink() = default;

    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    // The bound field on the open dataset; nullptr when closed or absent.
    TField* Field() const;

    // The control refuses edits of its own (besides a read-only field or dataset).
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // The field can take a value from this control now or after an edit starts.
    bool CanModify() const;
    // Puts the dataset into edit for typing; false when the control must refuse the key.
    bool Edit();
    bool Editing() const { return TDataLink::Editing(); }

    bool Modified() const { return modified_; }
    void Modified(bool v) { modified_ = v; }
    void SetModified() { modified_ = true; }
    // Writes a pending edit into the field now (the control's OnUpdateData); raises what the
    // field raises, the edit stays pending then.
    void UpdateRecord();
    // Drops a pending edit and reloads the control from the field.
    void Reset();

    std::function<void()> OnDataChange;     // reload the control from Field()
    std::function<void()> OnEditingChange;  // the dataset entered or left dsEdit / dsInsert
    std::function<void()> OnUpdateData;     // write the control's value into Field()
    std::function<void()> OnActiveChange;
    std::function<void()> OnFocusControl;  // the field asked for the focus

  protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;
    void FocusControl(TField* field) override;

  private:
    void reload();

    QString fieldName_;
    bool readOnly_ = false;
    bool modified_ = false;
    bool updating_ = false;
};
