// The range statements of the print conditions: every typed value is bound.
#include "stock/prints/printconditions.h"

#include "platform/db/field.h"
#include "platform/db/query.h"

RangeCondition Between(const char* caption, const char* field, bool date) {
    const QString f = QString::fromLatin1(field);
    return {QString::fromUtf8(caption), date, date, QStringLiteral(" AND %1 >= :V").arg(f),
            QStringLiteral(" AND %1 <= :V").arg(f)};
}

RangeCondition TextAndDate(const char* caption, const QString& textClause, const char* dateField) {
    return {QString::fromUtf8(caption), false, true, textClause,
            QStringLiteral(" AND %1 = :V").arg(QString::fromLatin1(dateField))};
}

bool EditIsEmpty(const QString& text, bool date) {
    return date ? IsBlankDate(text) : text.isEmpty();
}

QStringList RangeNumbers(TDatabase& db, const PrintMember& member, int condition,
                         const QString& first, const QString& second) {
    if (condition < 0 || condition >= int(member.conditions.size())) return {};
    const RangeCondition& c = member.conditions[condition];
    QString sql = member.rangeSql;
    BoundParams params;
    auto add = [&](const QString& clause, const QString& value, bool date, const char* name) {
        if (clause.isEmpty()) return;
        if (!member.everyBound && EditIsEmpty(value, date)) return;
        QString bound = clause;
        bound.replace(QStringLiteral(":V"), QLatin1Char(':') + QLatin1String(name));
        sql += bound;
        params.push_back({QString::fromLatin1(name), value});
    };
    add(c.firstClause, first, c.firstDate, "V1");
    add(c.secondClause, second, c.secondDate, "V2");
    sql += QStringLiteral(" ORDER BY ") + member.rangeOrder;
    auto q = OpenBound(db, sql, params);
    QStringList numbers;
    for (; !q->Eof(); q->Next()) {
        const QString no = q->Fields()[0]->AsString();
        if (numbers.isEmpty() || numbers.constLast() != no) numbers << no;
    }
    return numbers;
}
