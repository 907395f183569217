// Table definitions as data.
#include "platform/db/tabledef.h"

// Splits the list on ';', dropping empty pieces and trimming each, so "Code; Name;" gives Code and
// Name. A primary index is always unique.
IndexDef::IndexDef(QString n, const QString& fieldList, TIndexOptions options)
    : name(std::move(n)) {
    for (const QString& f : fieldList.split(';', Qt::SkipEmptyParts)) fields << f.trimmed();
    primary = options & ixPrimary;
    unique = (options & ixUnique) || primary;
    descending = options & ixDescending;
    caseInsensitive = options & ixCaseInsensitive;
}

// Rebuilds the flags from the booleans. ixPrimary alone comes back as ixPrimary | ixUnique, since
// the constructor sets unique for a primary index.
TIndexOptions IndexDef::Options() const {
    return (primary ? ixPrimary : 0) | (unique ? ixUnique : 0) | (descending ? ixDescending : 0) |
           (caseInsensitive ? ixCaseInsensitive : 0);
}

// Compares names without regard to case and returns the first match, or null.
const FieldDef* TableDef::findField(const QString& fieldName) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

// Returns the first index marked primary, or null when there is none.
const IndexDef* TableDef::primaryIndex() const {
    for (const IndexDef& i : indexes)
        if (i.primary) return &i;
    return nullptr;
}
