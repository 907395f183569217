// Report conditions with bound values.
#include "reports/conditions.h"

#include "core/rocdate.h"

// Turns what a user typed into report conditions with bound values. The date helpers decide
// whether a masked date edit is blank and turn it into a bound. SqlConditions collects " AND ..."
// text and its parameters. Every period, range, choice and prefix helper goes through add, so a
// null value drops out in one place; only addFixed appends text without a parameter.
bool IsBlankDate(const QString& typed) {
    for (const QChar c : typed)
        if (c != QLatin1Char(' ') && c != QLatin1Char('/') && c != QLatin1Char('_')) return false;
    return true;
}

QString DateBound(const QString& typed) {
    if (IsBlankDate(typed)) return {};
    QString t = typed;
    // The mask leaves blanks in a short year; they are removed so NormRocDate sees only digits and
    // slashes.
    t.remove(QLatin1Char(' '));
    return NormRocDate(t);
}

bool NamesADay(const QString& typed) {
    if (IsBlankDate(typed)) return false;
    try {
        // A half-typed date can make the conversion throw, and that counts as naming no day.
        return IsValidLongRocDate(DateBound(typed));
    } catch (const std::exception&) {
        return false;  // a year or month left blank
    }
}

bool EditIsEmpty(const QString& typed, bool date) {
    return date ? IsBlankDate(typed) : typed.isEmpty();
}

void SqlConditions::add(const QString& condition, const QString& name, const QVariant& value) {
    // A null value adds neither text nor a parameter, so the text and its parameters stay in step.
    if (value.isNull()) return;
    text_ += QStringLiteral(" AND ") + condition + QLatin1Char(' ');
    params_.emplace_back(name, value);
}

void SqlConditions::addFixed(const QString& condition) {
    text_ += QStringLiteral(" AND ") + condition + QLatin1Char(' ');
}

void SqlConditions::addPeriod(const QString& field, const QString& from, const QString& to,
                              const QString& prefix) {
    const QString f = DateBound(from), t = DateBound(to);
    if (!f.isEmpty()) add(field + " >= :" + prefix + "FROM", prefix + "FROM", f);
    if (!t.isEmpty()) add(field + " <= :" + prefix + "TO", prefix + "TO", t);
}

void SqlConditions::addRange(const QString& field, const QVariant& from, const QVariant& to,
                             const QString& name) {
    // A blank edit gives an empty text, which is skipped here just like a null value.
    const auto given = [](const QVariant& v) { return !v.isNull() && !v.toString().isEmpty(); };
    if (given(from)) add(field + " >= :" + name + "1", name + "1", from);
    if (given(to)) add(field + " <= :" + name + "2", name + "2", to);
}

void SqlConditions::addRangeChoice(const RangeChoice& choice, const QString& first,
                                   const QString& second, bool everySide, const QString& name) {
    const auto side = [&](const QString& condition, const QString& typed, bool date,
                          const QString& suffix) {
        if (condition.isEmpty() || (!everySide && EditIsEmpty(typed, date))) return;
        QString bound = condition;
        // With name "V" and suffix "1", "X = :V" becomes "X = :V1".
        bound.replace(QStringLiteral(":V"), QLatin1Char(':') + name + suffix);
        add(bound, name + suffix, typed);
    };
    side(choice.firstCondition, first, choice.firstDate, QStringLiteral("1"));
    side(choice.secondCondition, second, choice.secondDate, QStringLiteral("2"));
}

void SqlConditions::addStartsWith(const QString& field, const QString& name, const QString& typed) {
    if (typed.trimmed().isEmpty()) return;
    QString escaped = typed.trimmed();
    // The backslash is escaped first so the escapes added for % and _ are not doubled; "a_b" binds
    // as "a\_b%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    add(field + " LIKE :" + name + " ESCAPE '\\'", name, escaped + QLatin1Char('%'));
}
