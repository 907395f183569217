// Value formatting of report items.
#include "platform/report/reportitem.h"

#include "platform/text/formatfloat.h"

QString ReportItem::formatValue(const QVariant& value) const {
    // Invalid and null values both give an empty string before any type is looked at.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::Short:
            return FormatFloat(mask, value.toDouble());
        default:
            return value.toString();
    }
}
