// Fields: conversion between a field's type and the values the program assigns, and display text.
#include "platform/db/dataset/field.h"

#include <QLocale>
#include <cmath>
#include <limits>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/numbertext.h"
#include "platform/db/engine/rowsource.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"

namespace {

// Integer fields take fractions rounded half to even, as the engine's conversion did.
double roundHalfEven(double x) { return std::nearbyint(x); }

// The message a shop user reads: the field by its caption, what it takes, and what to do.
const QString kNotANumber = QStringLiteral("「%1」必須是數字，請重新輸入!");

// Picks a message pattern by the field's data type and always throws, filling in DisplayLabel,
// which falls back to the field name. Callers never continue past it.
[[noreturn]] void conversionError(const TField* f) {
    QString pattern;
    switch (f->DataType()) {
        case ftDate:
        case ftTime:
        case ftDateTime:
            pattern = QStringLiteral("「%1」日期錯誤!請重新輸入!");
            break;
        case ftBoolean:
            pattern = QStringLiteral("「%1」的值不正確，請重新輸入!");
            break;
        default:
            // Types counted by IsNumeric share the not-a-number pattern with NotANumberText. Every
            // other type gets the generic pattern.
            pattern =
                f->IsNumeric() ? kNotANumber : QStringLiteral("「%1」的值不正確，請重新輸入!");
    }
    throw EFieldValueError(pattern, f->DisplayLabel());
}

const QString kTooLarge = QStringLiteral("「%1」的數字太大，請重新輸入!");

// Used when a value parses but falls outside what the field keeps, for example 40000 given to an
// ftSmallint.
[[noreturn]] void rangeError(const TField* f) {
    throw EFieldValueError(kTooLarge, f->DisplayLabel());
}

// Every number parse in this file goes through ParseNumberText, so thousands commas are accepted
// and non-finite results are rejected.
bool parseNumber(const QString& s, double& out) { return ParseNumberText(s, out); }

QDate parseDate(const QString& s) {
    // Trimmed input is tried against each pattern in order and the first valid match wins. When
    // none match, the result is an invalid QDate, which Coerce turns into a conversion error.
    for (const char* fmt : {"yyyy-MM-dd", "yyyy/MM/dd", "yyyy/M/d", "yyyy-M-d", "yyyyMMdd"}) {
        QDate d = QDate::fromString(s.trimmed(), QString::fromLatin1(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

QTime parseTime(const QString& s) {
    // The pattern with milliseconds is tried first, so a text that has them keeps them.
    for (const char* fmt : {"HH:mm:ss.zzz", "HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
        QTime t = QTime::fromString(s.trimmed(), QString::fromLatin1(fmt));
        if (t.isValid()) return t;
    }
    return {};
}

QDateTime parseDateTime(const QString& raw) {
    const QString s = raw.trimmed();
    // Accepts both a space and 'T' between date and time. Failing all of these, a date alone
    // becomes that day at 00:00.
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy/MM/dd HH:mm:ss",
                            "yyyy/M/d H:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss",
                            "yyyy/MM/dd HH:mm", "yyyy-MM-dd HH:mm"}) {
        QDateTime d = QDateTime::fromString(s, QString::fromLatin1(fmt));
        if (d.isValid()) return d;
    }
    QDate d = parseDate(s);
    if (d.isValid()) return QDateTime(d, QTime(0, 0));
    return {};
}

// Both an invalid QVariant and a typed null count as NULL.
bool isNullVariant(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

bool ParseNumberText(const QString& text, double& value) {
    QString s = text.trimmed();
    // Every comma is removed before the C-locale parse, so "1,234.5" reads as 1234.5 whatever the
    // user's locale. A comma used as a decimal mark is dropped too, so "1,5" reads as 15.
    s.remove(',');
    bool ok = false;
    value = QLocale::c().toDouble(s, &ok);
    // "nan" and "inf" are read as numbers by the C library's rules; nobody types them for one.
    return ok && std::isfinite(value);
}

QString NotANumberText(const QString& caption) { return kNotANumber.arg(caption); }

QString TooLargeText(const QString& caption) { return kTooLarge.arg(caption); }

bool BeyondFloatField(double value, const QString& displayFormat) {
    // The comparison is >=, so a value exactly at FormatFloatLimit counts as too large.
    return std::fabs(value) >= FormatFloatLimit(displayFormat);
}

// index_ stays -1 and fieldNo_ stays 0 until the dataset sets them through its friend access.
TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size,
               TFieldKind kind)
    : dataSet_(dataSet), name_(fieldName), type_(type), size_(size), kind_(kind) {}

// Decides which message conversionError uses. Only these five types count as numeric.
bool TField::IsNumeric() const {
    switch (type_) {
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
        case ftFloat:
        case ftCurrency:
            return true;
        default:
            return false;
    }
}

bool TField::IsText() const { return type_ == ftString || type_ == ftMemo; }

// Every assignment announces deLayoutChange, even when the label is unchanged.
void TField::SetDisplayLabel(const QString& v) {
    displayLabel_ = v;
    if (dataSet_) dataSet_->dataEvent(deLayoutChange);
}

int TField::DisplayWidth() const {
    // An explicit width above 0 wins. Otherwise the width comes from the type, and strings use
    // their size with a minimum of 1.
    if (displayWidth_ > 0) return displayWidth_;
    switch (type_) {
        case ftString:
            return std::max(size_, 1);
        case ftSmallint:
            return 6;
        case ftInteger:
        case ftAutoInc:
            return 11;
        case ftFloat:
        case ftCurrency:
            return 10;
        case ftBoolean:
            return 5;
        case ftDate:
            return 10;
        case ftTime:
            return 8;
        case ftDateTime:
            return 19;
        default:
            return 10;
    }
}

void TField::SetDisplayWidth(int v) {
    displayWidth_ = v;
    if (dataSet_) dataSet_->dataEvent(deLayoutChange);
}

void TField::SetVisible(bool v) {
    // Unlike the label and the width, visibility notifies only on a real change.
    if (visible_ == v) return;
    visible_ = v;
    if (dataSet_) dataSet_->dataEvent(deLayoutChange);
}

void TField::SetDisplayFormat(const QString& v) {
    displayFormat_ = v;
    // Sends deDataSetChange rather than a layout change, because every record's formatted text
    // depends on the format.
    if (dataSet_) dataSet_->dataEvent(deDataSetChange);
}

QVariant TField::Coerce(const QVariant& v) const {
    // NULL in gives NULL out for every type. Bad input throws through conversionError or
    // rangeError instead of returning.
    if (isNullVariant(v)) return {};
    switch (type_) {
        case ftString:
        case ftMemo: {
            QString s;
            // Doubles and bools become the same texts AsString produces for float and boolean
            // fields.
            if (v.typeId() == QMetaType::Double)
                s = FloatToStr(v.toDouble());
            else if (v.typeId() == QMetaType::Bool)
                s = v.toBool() ? "True" : "False";
            else if (v.typeId() == QMetaType::QByteArray)
                s = QString::fromUtf8(v.toByteArray());
            else
                s = v.toString();
            // A blank alpha value is stored as NULL (queries test "INDATE IS NOT NULL").
            if (s.isEmpty()) return {};
            // The server would keep the text up to a NUL and the file all of it.
            if (s.contains(QChar(0))) conversionError(this);
            // An alpha n field holds n bytes of Big5: longer text is cut at a character boundary.
            // Every character takes at most two bytes, so short texts need no measuring.
            if (type_ == ftString && size_ > 0 && s.size() * 2 > size_ &&
                big5::byteLength(s) > size_)
                s = big5::cut(s, size_);
            return s;
        }
        case ftSmallint:
        case ftInteger:
        case ftAutoInc: {
            double d = 0;
            // Integer kinds convert directly and a bool becomes 1 or 0. Anything else is read as
            // text, and blank text means NULL.
            switch (v.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                    d = static_cast<double>(v.toLongLong());
                    break;
                case QMetaType::Bool:
                    d = v.toBool() ? 1 : 0;
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    d = v.toDouble();
                    break;
                default: {
                    const QString s = v.toString();
                    if (s.trimmed().isEmpty()) return {};
                    if (!parseNumber(s, d)) conversionError(this);
                }
            }
            // Only double inputs can reach this, since parseNumber already rejects non-finite
            // text. It is reported as a range error.
            if (!std::isfinite(d)) rangeError(this);
            // Rounding comes before the range test. For ftSmallint, 32767.4 becomes 32767 and
            // passes, while 32767.6 becomes 32768 and throws. A half goes to even: 2.5 gives 2 and
            // 3.5 gives 4.
            d = roundHalfEven(d);
            const double lo = type_ == ftSmallint ? -32768.0 : -2147483648.0;
            const double hi = type_ == ftSmallint ? 32767.0 : 2147483647.0;
            if (d < lo || d > hi) rangeError(this);
            return static_cast<int>(d);
        }
        case ftFloat:
        case ftCurrency: {
            double d = 0;
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString();
                if (s.trimmed().isEmpty()) return {};
                if (!parseNumber(s, d)) conversionError(this);
            } else {
                bool ok = false;
                d = v.toDouble(&ok);
                if (!ok) conversionError(this);
            }
            // "inf" and "nan" parse as numbers; stored, they make a stock infinite and every sum
            // over it NULL. A calculated value is never stored and may show what it likes.
            if (kind_ == fkData) {
                if (!std::isfinite(d)) conversionError(this);
                if (BeyondFloatField(d, displayFormat_)) rangeError(this);
            }
            return d;
        }
        case ftBoolean: {
            // Words are matched after trimming and upper-casing, and any other word throws. Values
            // that are not text use QVariant::toBool.
            if (v.typeId() == QMetaType::QString) {
                const QString s = v.toString().trimmed().toUpper();
                if (s.isEmpty()) return {};
                if (s == "TRUE" || s == "T" || s == "Y" || s == "YES" || s == "1") return true;
                if (s == "FALSE" || s == "F" || s == "N" || s == "NO" || s == "0") return false;
                conversionError(this);
            }
            return v.toBool();
        }
        case ftDate: {
            // A date-time loses its time part. Text tries the date patterns first, then the
            // date-time ones, so a date followed by a time still yields its date.
            if (v.typeId() == QMetaType::QDate) return v.toDate();
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
            const QString s = v.toString();
            if (s.trimmed().isEmpty()) return {};
            QDate d = parseDate(s);
            if (!d.isValid()) {
                QDateTime dt = parseDateTime(s);
                if (!dt.isValid()) conversionError(this);
                d = dt.date();
            }
            return d;
        }
        case ftTime: {
            // Text that holds only a date falls through to parseDateTime's date fallback and
            // becomes 00:00:00.
            if (v.typeId() == QMetaType::QTime) return v.toTime();
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
            const QString s = v.toString();
            if (s.trimmed().isEmpty()) return {};
            QTime t = parseTime(s);
            if (!t.isValid()) {
                QDateTime dt = parseDateTime(s);
                if (!dt.isValid()) conversionError(this);
                t = dt.time();
            }
            return t;
        }
        case ftDateTime: {
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
            // A bare date becomes that day at midnight.
            if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
            const QString s = v.toString();
            if (s.trimmed().isEmpty()) return {};
            QDateTime dt = parseDateTime(s);
            if (!dt.isValid()) conversionError(this);
            return dt;
        }
        case ftBlob:
        case ftGraphic:
            // Text is stored as its UTF-8 bytes.
            if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
            return v.toByteArray();
        case ftUnknown:
            // Other values pass through untouched, both here and for any type value not listed in
            // the switch.
            return v;
    }
    return v;
}

namespace {
// One shared default-constructed Value, so a field without a dataset still hands readers a
// reference.
const zelvar::db::Value& nullCell() {
    static const zelvar::db::Value v;
    return v;
}
}  // namespace

// Reads go through a reference to the value in the record buffer: no copy for a number, one
// shared copy for a text.
const zelvar::db::Value& TField::cell() const {
    return dataSet_ ? dataSet_->fieldCell(this) : nullCell();
}

bool TField::IsNull() const { return cell().isNull(); }

QVariant TField::AsVariant() const { return cell().toVariant(); }

QString TField::AsString() const {
    const zelvar::db::Value& c = cell();
    // The text of a string or memo cell is returned without building a QVariant. Other types use
    // fixed patterns, not DisplayFormat.
    if (const QString* t = c.text(); t && (type_ == ftString || type_ == ftMemo)) return *t;
    if (c.isNull()) return {};
    const QVariant v = c.toVariant();
    switch (type_) {
        case ftFloat:
        case ftCurrency:
            return FloatToStr(v.toDouble());
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            // Goes through AsLargeInt so rounding matches the integer read.
            return QString::number(AsLargeInt());
        case ftBoolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case ftDate:
            return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        case ftTime:
            return v.toTime().toString(QStringLiteral("HH:mm:ss"));
        case ftDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
        case ftBlob:
        case ftGraphic:
            return QString::fromLatin1(v.toByteArray());
        default:
            return v.toString();
    }
}

qint64 TField::AsLargeInt() const {
    const zelvar::db::Value& c = cell();
    // An integer cell is returned directly. NULL reads as 0, and text is parsed and then rounded,
    // so "2.5" gives 2 and "1,234" gives 1234.
    if (const qint64* i = c.integer()) return *i;
    const QVariant v = c.toVariant();
    if (isNullVariant(v)) return 0;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
            return v.toLongLong();
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        case QMetaType::QString: {
            double d = 0;
            if (!parseNumber(v.toString(), d)) conversionError(this);
            return static_cast<qint64>(roundHalfEven(d));
        }
        default:
            return static_cast<qint64>(roundHalfEven(v.toDouble()));
    }
}

int TField::AsInteger() const { return static_cast<int>(AsLargeInt()); }

double TField::AsFloat() const {
    const zelvar::db::Value& c = cell();
    if (const double* d = c.real()) return *d;
    if (const qint64* i = c.integer()) return static_cast<double>(*i);
    const QVariant v = c.toVariant();
    if (isNullVariant(v)) return 0;
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseNumber(v.toString(), d)) conversionError(this);
        return d;
    }
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate) conversionError(this);
    return v.toDouble();
}

bool TField::AsBoolean() const {
    const QVariant v = cell().toVariant();
    if (isNullVariant(v)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        // Text outside the listed words reads as false without throwing, unlike Coerce, which
        // refuses unknown words.
        return s == "TRUE" || s == "T" || s == "Y" || s == "YES" || s == "1";
    }
    return v.toBool();
}

QDateTime TField::AsDateTime() const {
    const QVariant v = cell().toVariant();
    if (isNullVariant(v)) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime:
            return v.toDateTime();
        case QMetaType::QDate:
            return QDateTime(v.toDate(), QTime(0, 0));
        case QMetaType::QTime:
            // A time alone is placed on the fixed base day given here. Any other type is read as
            // text, and unparsable text throws.
            return QDateTime(QDate(1899, 12, 30), v.toTime());
        default: {
            QDateTime dt = parseDateTime(v.toString());
            if (!dt.isValid()) conversionError(this);
            return dt;
        }
    }
}

QByteArray TField::AsBytes() const {
    const QVariant v = cell().toVariant();
    // Text becomes UTF-8 bytes, the same form Coerce stores for blob text.
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

void TField::SetAsVariant(const QVariant& v) {
    // Without a dataset the write is silently dropped. Otherwise the dataset does the storing.
    if (!dataSet_) return;
    dataSet_->setFieldValue(this, v);
}

// Every typed setter funnels into SetAsVariant, so the dataset sees a single entry point.
void TField::SetAsString(const QString& v) { SetAsVariant(v); }
void TField::SetAsInteger(int v) { SetAsVariant(v); }
void TField::SetAsLargeInt(qint64 v) { SetAsVariant(v); }
void TField::SetAsFloat(double v) { SetAsVariant(v); }
void TField::SetAsBoolean(bool v) { SetAsVariant(v); }
void TField::SetAsDateTime(const QDateTime& v) { SetAsVariant(v); }
void TField::SetAsDate(const QDate& v) { SetAsVariant(v); }
void TField::SetAsBytes(const QByteArray& v) { SetAsVariant(v); }
// Writes an invalid QVariant, which isNullVariant treats as NULL.
void TField::Clear() { SetAsVariant(QVariant()); }

// A field without a dataset reports an invalid QVariant.
QVariant TField::OldValue() const { return dataSet_ ? dataSet_->oldFieldValue(this) : QVariant(); }

QString TField::FormatValue(const QVariant& v, bool display) const {
    if (isNullVariant(v)) return {};
    // The edit format is used only when not displaying and when it is set. Otherwise
    // displayFormat_ applies.
    const QString& fmt = (display || editFormat_.isEmpty()) ? displayFormat_ : editFormat_;
    switch (type_) {
        case ftFloat:
        case ftCurrency:
        case ftSmallint:
        case ftInteger:
        case ftAutoInc: {
            double d = 0;
            if (v.typeId() == QMetaType::QString) {
                // Number text that does not parse is shown as it stands rather than throwing.
                if (!parseNumber(v.toString(), d)) return v.toString();
            } else {
                d = v.toDouble();
            }
            // Integer types are rounded before formatting, so a stored fraction never shows
            // decimals through the general form.
            if (type_ != ftFloat && type_ != ftCurrency) d = roundHalfEven(d);
            if (fmt.isEmpty()) return FloatToStr(d);
            return FormatFloat(fmt, d);
        }
        case ftDate:
            return fmt.isEmpty() ? v.toDate().toString(QStringLiteral("yyyy/MM/dd"))
                                 : v.toDate().toString(fmt);
        case ftTime:
            return fmt.isEmpty() ? v.toTime().toString(QStringLiteral("HH:mm:ss"))
                                 : v.toTime().toString(fmt);
        case ftDateTime:
            return fmt.isEmpty() ? v.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))
                                 : v.toDateTime().toString(fmt);
        case ftBoolean: {
            const bool b = v.typeId() == QMetaType::QString
                               ? v.toString().compare("True", Qt::CaseInsensitive) == 0
                               : v.toBool();
            if (!fmt.isEmpty()) {
                // The format splits at ';', and the first part is shown for true, the second for
                // false. A format with no ';' shows an empty string for false.
                const QStringList parts = fmt.split(';');
                return b ? parts.value(0) : parts.value(1);
            }
            return b ? QStringLiteral("True") : QStringLiteral("False");
        }
        case ftBlob:
        case ftGraphic:
            // Blobs show a placeholder for display and an empty string for editing.
            return display ? QStringLiteral("(BLOB)") : QString();
        case ftMemo:
            return display ? v.toString() : v.toString();
        default:
            return v.toString();
    }
}

QString TField::DisplayText() const {
    // OnGetText replaces formatting entirely. The text starts empty, so a handler that sets
    // nothing shows nothing.
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, true);
        return text;
    }
    return FormatValue(AsVariant(), true);
}

QString TField::Text() const {
    if (OnGetText) {
        QString text;
        OnGetText(const_cast<TField*>(this), text, false);
        return text;
    }
    return FormatValue(AsVariant(), false);
}

void TField::SetText(const QString& v) {
    // OnSetText replaces the assignment, so the handler must store the value itself or nothing is
    // written.
    if (OnSetText) {
        OnSetText(this, v);
        return;
    }
    SetAsString(v);
}

void TField::FocusControl() {
    // Sends deFocusControl carrying this field through the dataset. A field without a dataset does
    // nothing.
    if (dataSet_) dataSet_->dataEvent(deFocusControl, this);
}
