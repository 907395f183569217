// The range statements of the print conditions: every typed value is bound.
#include "stock/prints/printconditions.h"

#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

// Both sides share one field and one kind. The first side uses >= and the second <=, each with the
// placeholder :V for its own value. For example, field "DOCNO" gives "DOCNO >= :V" and "DOCNO <=
// :V".
RangeChoice Between(const char* caption, const char* field, bool date) {
    const QString f = QString::fromLatin1(field);
    return {QString::fromUtf8(caption), date, date, f + QStringLiteral(" >= :V"),
            f + QStringLiteral(" <= :V")};
}

// The first side is the caller's own text condition; the second side is a date compared for
// equality.
RangeChoice TextAndDate(const char* caption, const QString& textCondition, const char* dateField) {
    return {QString::fromUtf8(caption), false, true, textCondition,
            QString::fromLatin1(dateField) + QStringLiteral(" = :V")};
}

QStringList RangeNumbers(TDatabase& db, const PrintMember& member, int condition,
                         const QString& first, const QString& second) {
    // A condition index outside the member's list, such as -1, selects no numbers.
    if (condition < 0 || condition >= int(member.conditions.size())) return {};
    SqlConditions c;
    c.addRangeChoice(member.conditions[size_t(condition)], first, second, member.everyBound);
    auto q =
        OpenBound(db, member.rangeSql + c.text() + QStringLiteral(" ORDER BY ") + member.rangeOrder,
                  c.params());
    QStringList numbers;
    for (; !q->Eof(); q->Next()) {
        const QString no = q->Fields()[0]->AsString();
        // Only a repeat of the previous row is dropped, so the rangeOrder sort decides what
        // merges. Rows A1, A1, A2 give A1, A2.
        if (numbers.isEmpty() || numbers.constLast() != no) numbers << no;
    }
    return numbers;
}
