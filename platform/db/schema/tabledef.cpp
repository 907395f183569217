// Table definitions as data.
#include "platform/db/schema/tabledef.h"

#include <algorithm>
#include <stdexcept>

IndexDef::IndexDef(QString n, const QString& fieldList, TIndexOptions options)
    : name(std::move(n)) {
    for (const QString& f : fieldList.split(';', Qt::SkipEmptyParts)) fields << f.trimmed();
    primary = options & ixPrimary;
    unique = (options & ixUnique) || primary;
    descending = options & ixDescending;
    caseInsensitive = options & ixCaseInsensitive;
    search = options & ixSearch;
}

TIndexOptions IndexDef::Options() const {
    return (primary ? ixPrimary : 0) | (unique ? ixUnique : 0) | (descending ? ixDescending : 0) |
           (caseInsensitive ? ixCaseInsensitive : 0) | (search ? ixSearch : 0);
}

const FieldDef* TableDef::findField(const QString& fieldName) const {
    for (const FieldDef& f : fields)
        if (f.name.compare(fieldName, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

const IndexDef* TableDef::primaryIndex() const {
    for (const IndexDef& i : indexes)
        if (i.primary) return &i;
    return nullptr;
}

void TableDef::orderInBig5(const QStringList& fieldNames) {
    for (const QString& name : fieldNames) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) {
            return f.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        // A misspelt name would leave a list in code-point order without a word.
        if (it == fields.end() || (it->type != ftString && it->type != ftMemo))
            throw std::invalid_argument(
                QStringLiteral("%1.%2 is no text field").arg(this->name, name).toStdString());
        // An index in the collation of ours would leave the file unreadable to the standard
        // shell's integrity check: indexed text keeps the plain order.
        for (const IndexDef& i : indexes)
            if (i.fields.contains(name, Qt::CaseInsensitive))
                throw std::invalid_argument(
                    QStringLiteral("%1.%2 is indexed").arg(this->name, name).toStdString());
        it->big5Order = true;
    }
}
