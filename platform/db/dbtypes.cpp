// Field type names as table definitions and our catalog write them.
#include "platform/db/dbtypes.h"

#include "platform/db/databaseerror.h"

// Trims and upper-cases the name before comparing, so " alpha ", "Alpha" and "ALPHA" all give
// ftString. Each type takes several spellings, and any other text, the empty string included,
// falls through to ftUnknown.
TFieldType FieldTypeFromName(const QString& raw) {
    const QString n = raw.trimmed().toUpper();
    if (n == "ALPHA" || n == "A" || n == "CHAR" || n == "VARCHAR" || n == "STRING" ||
        n == "CHARACTER")
        return ftString;
    // NUMERIC, DECIMAL and BCD all map to ftFloat, so their values are kept as doubles rather than
    // exact decimals.
    if (n == "NUMBER" || n == "N" || n == "FLOAT" || n == "DOUBLE" || n == "REAL" ||
        n == "NUMERIC" || n == "DECIMAL" || n == "BCD")
        return ftFloat;
    if (n == "MONEY" || n == "$" || n == "CURRENCY") return ftCurrency;
    if (n == "SHORT" || n == "S" || n == "SMALLINT") return ftSmallint;
    if (n == "LONG" || n == "I" || n == "INTEGER" || n == "INT" || n == "LONGINT") return ftInteger;
    if (n == "AUTOINCREMENT" || n == "+" || n == "AUTOINC") return ftAutoInc;
    if (n == "LOGICAL" || n == "L" || n == "BOOLEAN" || n == "BOOL") return ftBoolean;
    if (n == "DATE" || n == "D") return ftDate;
    if (n == "TIME" || n == "T") return ftTime;
    if (n == "TIMESTAMP" || n == "@" || n == "DATETIME") return ftDateTime;
    if (n == "MEMO" || n == "M" || n == "TEXT" || n == "FMTMEMO") return ftMemo;
    if (n == "BLOB" || n == "B" || n == "BINARY" || n == "BYTES") return ftBlob;
    if (n == "GRAPHIC" || n == "G") return ftGraphic;
    return ftUnknown;
}

// The reverse of FieldTypeFromName gives one lower-case catalog name per type. Parsing that name
// gives the same type back, while an alias such as "VARCHAR" comes back as "alpha".
QString FieldTypeName(TFieldType type) {
    switch (type) {
        case ftString:
            return QStringLiteral("alpha");
        case ftSmallint:
            return QStringLiteral("short");
        case ftInteger:
            return QStringLiteral("long");
        case ftAutoInc:
            return QStringLiteral("autoincrement");
        case ftFloat:
            return QStringLiteral("number");
        case ftCurrency:
            return QStringLiteral("money");
        case ftBoolean:
            return QStringLiteral("logical");
        case ftDate:
            return QStringLiteral("date");
        case ftTime:
            return QStringLiteral("time");
        case ftDateTime:
            return QStringLiteral("timestamp");
        case ftMemo:
            return QStringLiteral("memo");
        case ftBlob:
            return QStringLiteral("blob");
        case ftGraphic:
            return QStringLiteral("graphic");
        // ftUnknown breaks out of the switch to the shared return below, which also answers any
        // value outside the enum.
        case ftUnknown:
            break;
    }
    return QStringLiteral("unknown");
}

// Always throws, so a caller never continues past it; code and message are handed to
// EDatabaseError in that order.
void DatabaseError(const QString& message, int code) { throw EDatabaseError(code, message); }
