// Typed numbers of boxes and plain grid cells, read through the field layer's own reading.
#include "platform/ui/typednumber.h"

#include "platform/db/dataset/field.h"
#include "platform/db/dataset/numbertext.h"

// Blank or whitespace-only text stays a Number worth 0; any other text must parse as a number and
// then also fit the float-field bound that displayFormat sets.
TypedNumber ReadTypedNumber(const QString& text, double* value, const QString& displayFormat) {
    double x = 0;
    TypedNumber kind = TypedNumber::Number;
    if (!text.trimmed().isEmpty()) {
        if (!ParseNumberText(text, x))
            kind = TypedNumber::NotANumber;
        else if (BeyondFloatField(x, displayFormat))
            kind = TypedNumber::TooLarge;
    }
    // Any refused kind reports 0 through value, so a caller that looks only at value never gets a
    // half-read number.
    if (kind != TypedNumber::Number) x = 0;
    if (value) *value = x;
    return kind;
}

QString TypedNumberRefusal(TypedNumber kind, const QString& caption) {
    switch (kind) {
        case TypedNumber::NotANumber:
            return NotANumberText(caption);
        case TypedNumber::TooLarge:
            return TooLargeText(caption);
        case TypedNumber::Number:
            break;
    }
    return {};
}
