// The list and count statements of the partner form and the query-mode conditions.
#include "basicdata/cusfaclistquery.h"

#include "platform/db/dataset/query.h"
#include "platform/db/sqlquote.h"

// Each entry pairs a field with how its box is matched and whether it is a masked date box; the
// table is built once, on the first call, and its order is the order the where lines are added.
const std::vector<CusfacListQuery::Condition>& CusfacListQuery::Conditions() {
    static const std::vector<Condition> conditions = {
        {"CUSFACNO", Prefix, false},   {"CORP", Contains, false},    {"NAMEA", Contains, false},
        {"BIRTHDAY", Prefix, true},    {"NAME1", Contains, false},   {"TITLE1", Prefix, false},
        {"TELNUM1", Prefix, false},    {"NAME2", Contains, false},   {"TITLE2", Prefix, false},
        {"TELNUM2", Prefix, false},    {"NAME3", Contains, false},   {"TITLE3", Prefix, false},
        {"TELNUM3", Prefix, false},    {"CLASSNO", Prefix, false},   {"SALEWHAT", Contains, false},
        {"PROFESS", Prefix, false},    {"AREA", Prefix, false},      {"FAX1", Prefix, false},
        {"FAX2", Prefix, false},       {"EMAIL", Prefix, false},     {"EMAIL2", Prefix, false},
        {"ADDRESS", Prefix, false},    {"TRADDRESS", Prefix, false}, {"UNIFORM", Prefix, false},
        {"BILLCORP", Contains, false}, {"BIADDRESS", Prefix, false}, {"SALESID", Number, false},
        {"PAYDAY", Number, false},     {"PAYMONEY", Number, false},  {"GETMONEY", Number, false},
        {"PAYDATE", Prefix, true},     {"GETDATE", Prefix, true},    {"SELLDATE", Prefix, true},
        {"BUYDATE", Prefix, true},     {"DISCOUNT1", Number, false}, {"DISCOUNT2", Number, false},
        {"AMOUNT", Number, false},     {"MAXMONEY", Number, false},  {"NOWMONEY", Number, false},
        {"GETACCNO1", Prefix, false},  {"PAYACCNO1", Prefix, false}, {"GETACCNO2", Prefix, false},
        {"PAYACCNO2", Prefix, false},  {"GETACCNO3", Prefix, false}, {"PAYACCNO3", Prefix, false},
        {"GETWAY", Prefix, false},     {"GETDAY", Number, false},    {"OTHER1", Prefix, false},
    };
    return conditions;
}

bool CusfacListQuery::Filled(const Condition& c, const QString& text) {
    // A date box counts as empty when blank or when it shows exactly the empty mask; any other box
    // counts as filled with any text, even only spaces.
    if (c.date) return !text.trimmed().isEmpty() && text != QStringLiteral("   /  /  ");
    return !text.isEmpty();
}

CusfacListQuery::CusfacListQuery(const PartnerKind& kind, bool everyNumber, bool withStopped,
                                 const QMap<QString, QString>& conditions) {
    QStringList where;
    // This parameter is always bound, so both statements leave out the row whose CUSFACNO is "@".
    params_.push_back({QStringLiteral("CUSFACNO"), QStringLiteral("@")});
    // The %1 takes the kind's letter and the following % stays a wildcard, so the letter C gives
    // CUSFACNO like 'C%', a prefix match.
    if (!everyNumber) where << QStringLiteral("AND CUSFACNO like '%1%'").arg(kind.letter);
    if (!withStopped) where << QStringLiteral("AND MARKSTOP='False'");
    for (const Condition& c : Conditions()) {
        const QString field = QString::fromLatin1(c.field);
        const QString text = conditions.value(field);
        if (!Filled(c, text)) continue;
        hasConditions_ = true;
        // A number box's trimmed text must parse whole: "12.5" in PAYDAY adds "and PAYDAY = 12.5",
        // but "12a" clears valid_ and returns before count_ and list_ are filled, so both stay
        // empty.
        if (c.match == Number) {
            bool ok = false;
            const double value = text.trimmed().toDouble(&ok);
            if (!ok) {
                valid_ = false;
                return;
            }
            where << QStringLiteral("and %1 = %2").arg(field, SqlNumber(value));
            continue;
        }
        // Typed text is bound as parameter C_ plus the field name: "ab" becomes "%ab%" for a
        // Contains field like CORP and "ab%" for a Prefix field like TITLE1.
        const QString param = QStringLiteral("C_") + field;
        where << QStringLiteral("and %1 like :%2").arg(field, param);
        params_.push_back({param, c.match == Contains ? QStringLiteral("%") + text + "%"
                                                      : text + QStringLiteral("%")});
    }
    // The count and list statements share the same where lines; only the list gets the kind's
    // order clause at the end.
    count_ << QStringLiteral("select COUNT(*) from CUSFAC where CUSFACNO<> :CUSFACNO") << where;
    list_ << QStringLiteral("select * from CUSFAC where CUSFACNO<> :CUSFACNO") << where
          << kind.listOrder;
}

void CusfacListQuery::apply(TQuery& query, const QStringList& sql) const {
    // The query is closed before its text and parameters are replaced, and each parameter is then
    // set by its name.
    query.Close();
    query.SQL().Clear();
    for (const QString& line : sql) query.SQL().Add(line);
    for (const auto& [name, value] : params_) query.ParamByName(name)->SetValue(value);
}

void CusfacListQuery::ApplyCount(TQuery& query) const { apply(query, count_); }
void CusfacListQuery::ApplyList(TQuery& query) const { apply(query, list_); }
