// TParam: one ":NAME" parameter of a query. An unbound parameter is NULL; a query with a
// DataSource takes the values of unbound parameters from that dataset's current row.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "platform/db/dbtypes.h"

// The value and the bound flag are kept apart. Every setter and Clear() mark the parameter bound,
// and only SetBound(false) unbinds it.
class TParam {
  public:
    explicit TParam(const QString& name) : name_(name) {}

    const QString& Name() const { return name_; }
    TFieldType DataType() const { return type_; }
    void SetDataType(TFieldType t) { type_ = t; }
    // True both for a parameter never given a value (an invalid QVariant) and for one given a null
    // value.
    bool IsNull() const { return !value_.isValid() || value_.isNull(); }
    bool Bound() const { return bound_; }
    // Unbinding also drops the value. SetBound(true) keeps whatever value is held.
    void SetBound(bool b) {
        bound_ = b;
        if (!b) value_ = QVariant();
    }

    QVariant Value() const { return value_; }
    QVariant AsVariant() const { return value_; }
    QString AsString() const { return value_.toString(); }
    int AsInteger() const { return value_.toInt(); }
    double AsFloat() const { return value_.toDouble(); }
    bool AsBoolean() const { return value_.toBool(); }
    QDateTime AsDateTime() const { return value_.toDateTime(); }

    // SetValue and SetAsVariant leave the data type as it was; each SetAs... setter also sets the
    // type.
    void SetValue(const QVariant& v) {
        value_ = v;
        bound_ = true;
    }
    void SetAsVariant(const QVariant& v) { SetValue(v); }
    void SetAsString(const QString& v) {
        type_ = ftString;
        SetValue(v);
    }
    void SetAsInteger(int v) {
        type_ = ftInteger;
        SetValue(v);
    }
    void SetAsFloat(double v) {
        type_ = ftFloat;
        SetValue(v);
    }
    void SetAsCurrency(double v) {
        type_ = ftCurrency;
        SetValue(v);
    }
    void SetAsBoolean(bool v) {
        type_ = ftBoolean;
        SetValue(v);
    }
    void SetAsDateTime(const QDateTime& v) {
        type_ = ftDateTime;
        SetValue(v);
    }
    void SetAsDate(const QDate& v) {
        type_ = ftDate;
        SetValue(v);
    }
    // Clear() binds the parameter to NULL rather than unbinding it. A query therefore binds NULL
    // and does not take this name from its DataSource's row.
    void Clear() {
        value_ = QVariant();
        bound_ = true;
    }

  private:
    QString name_;
    TFieldType type_ = ftUnknown;
    QVariant value_;
    bool bound_ = false;
};
