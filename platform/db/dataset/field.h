// TField: one column of a dataset's current record, with its type, display settings and events.
//
// Style used across the layer: a property X is read with X() and written with SetX(v)
// (field->AsString(), field->SetAsString("A")); events are public std::function members that
// are assigned directly (field->OnChange = [](TField* f) { ... }).
//
// Field objects belong to their dataset and live as long as it does: closing and reopening keeps
// the same TField objects (matched by name), so settings and handlers made once stay.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/dbtypes.h"

class TDataSet;

// What the program says of a text typed where a number belongs, naming the box by its caption.
QString NotANumberText(const QString& caption);
// What it says of a number beyond what a float field of that display format keeps, and whether
// a value is one (an integer field has its own range).
QString TooLargeText(const QString& caption);
bool BeyondFloatField(double value, const QString& displayFormat = QString());
namespace zelvar::db {
class Value;
}

class TField {
  public:
    using TFieldNotifyEvent = std::function<void(TField* sender)>;
    // OnGetText(sender, text, displayText): set text; displayText true for DisplayText, false for
    // the edit text (Text).
    using TFieldGetTextEvent = std::function<void(TField* sender, QString& text, bool displayText)>;
    using TFieldSetTextEvent = std::function<void(TField* sender, const QString& text)>;

    TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size,
           TFieldKind kind = fkData);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // --- structure
    TDataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return name_; }
    TFieldType DataType() const { return type_; }
    TFieldKind FieldKind() const { return kind_; }
    bool Calculated() const { return kind_ == fkCalculated; }
    bool Lookup() const { return kind_ == fkLookup; }
    int Size() const { return size_; }
    int Index() const { return index_; }      // position in the dataset's Fields
    int FieldNo() const { return fieldNo_; }  // 1-based column of the data; 0 for calc/lookup
    bool IsNumeric() const;
    bool IsText() const;

    // --- settings
    QString DisplayLabel() const { return displayLabel_.isEmpty() ? name_ : displayLabel_; }
    void SetDisplayLabel(const QString& v);
    int DisplayWidth() const;
    void SetDisplayWidth(int v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool Required() const { return required_; }
    void SetRequired(bool v) { required_ = v; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    // Number fields: FormatFloat masks ("#,##0.00", "#,###", "##.#%", sections). Date/time fields:
    // a Qt date-time pattern. Empty: the general form.
    const QString& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& v);
    const QString& EditFormat() const { return editFormat_; }
    void SetEditFormat(const QString& v) { editFormat_ = v; }
    // The engine's edit mask text ("!999/99/99;1;_"); kept for the controls, not applied here.
    const QString& EditMask() const { return editMask_; }
    void SetEditMask(const QString& v) { editMask_ = v; }
    int Alignment() const { return alignment_; }  // Qt::Alignment flags as int; 0 = by type
    void SetAlignment(int v) { alignment_ = v; }

    // --- lookup fields (FieldKind fkLookup)
    TDataSet* LookupDataSet() const { return lookupDataSet_; }
    void SetLookupDataSet(TDataSet* ds) { lookupDataSet_ = ds; }
    const QString& LookupKeyFields() const { return lookupKeyFields_; }
    void SetLookupKeyFields(const QString& v) { lookupKeyFields_ = v; }
    const QString& LookupResultField() const { return lookupResultField_; }
    void SetLookupResultField(const QString& v) { lookupResultField_ = v; }
    const QString& KeyFields() const { return keyFields_; }
    void SetKeyFields(const QString& v) { keyFields_ = v; }

    // --- value of the current record (or of the key buffer in dsSetKey)
    bool IsNull() const;
    QVariant AsVariant() const;  // NULL is an invalid QVariant
    QVariant Value() const { return AsVariant(); }
    QString AsString() const;  // NULL reads as ""
    int AsInteger() const;     // NULL reads as 0; a fraction rounds half to even
    qint64 AsLargeInt() const;
    double AsFloat() const;  // NULL reads as 0
    double AsCurrency() const { return AsFloat(); }
    bool AsBoolean() const;  // NULL reads as false; text "True"/"T"/"Y"/"1" is true
    QDateTime AsDateTime() const;
    QDate AsDate() const { return AsDateTime().date(); }
    QByteArray AsBytes() const;

    void SetAsVariant(const QVariant& v);
    void SetValue(const QVariant& v) { SetAsVariant(v); }
    void SetAsString(const QString& v);
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    void SetAsFloat(double v);  // integer fields round half to even
    void SetAsCurrency(double v) { SetAsFloat(v); }
    void SetAsBoolean(bool v);
    void SetAsDateTime(const QDateTime& v);
    void SetAsDate(const QDate& v);
    void SetAsBytes(const QByteArray& v);
    void Clear();  // sets NULL

    // The value before the current edit began (dsEdit), NULL in dsInsert.
    QVariant OldValue() const;
    // The formatted value for display (DisplayFormat, OnGetText), and for editing (EditFormat).
    QString DisplayText() const;
    QString Text() const;
    void SetText(const QString& v);  // through OnSetText when assigned, else SetAsString
    // Asks the control bound to this field to take the focus (deFocusControl to the data sources).
    void FocusControl();

    // --- events
    TFieldNotifyEvent OnChange;    // after a value was written
    TFieldNotifyEvent OnValidate;  // before it is written; raise to refuse
    TFieldGetTextEvent OnGetText;
    TFieldSetTextEvent OnSetText;

    // Conversion used by the layer: the value v turned into this field's storage form (alpha cut to
    // Size bytes of Big5, blank alpha NULL, integers rounded half to even, ...). Raises
    // EDatabaseError dbeConversion when v cannot be read as the type.
    QVariant Coerce(const QVariant& v) const;
    QString FormatValue(const QVariant& v, bool display) const;

  private:
    friend class TDataSet;
    friend class TFields;
    void setIndex(int i) { index_ = i; }
    void setFieldNo(int n) { fieldNo_ = n; }
    void setType(TFieldType t, int size) {
        type_ = t;
        size_ = size;
    }
    const zelvar::db::Value& cell() const;

    TDataSet* dataSet_;
    QString name_;
    TFieldType type_;
    int size_;
    TFieldKind kind_;
    int index_ = -1;
    int fieldNo_ = 0;
    QString displayLabel_;
    int displayWidth_ = 0;
    bool visible_ = true;
    bool required_ = false;
    bool readOnly_ = false;
    QString displayFormat_;
    QString editFormat_;
    QString editMask_;
    int alignment_ = 0;
    TDataSet* lookupDataSet_ = nullptr;
    QString lookupKeyFields_;
    QString lookupResultField_;
    QString keyFields_;
};
