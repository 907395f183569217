// Conditions and value lists of the conditional customer and vendor list.
#include "printing/partnerlists/partnerconditions.h"

#include "basicdata/partnerkind.h"
#include "core/boundstatement.h"
#include "core/sharedroutines.h"
#include "platform/ui/layouttable.h"

namespace {

// Every partner, its salesperson's name beside it when it has one: a vendor needs none, and a
// salesperson deleted takes nobody off the list.
const QString kSelect = QStringLiteral(
    "SELECT C.*, S.NAMEA AS SALENAME FROM CUSFAC C LEFT JOIN SALES S ON S.SALESID = C.SALESID");
// Appended after any WHERE, so every statement, with or without conditions, lists rows by partner
// number.
const QString kOrder = QStringLiteral(" ORDER BY C.CUSFACNO");

// The non-empty first column of a statement's rows.
QStringList filled(TDatabase& db, const QString& sql) {
    QStringList out;
    // Values that are empty or only blanks are dropped, so a partner with no area or trade adds no
    // empty choice.
    for (const QString& v : LookupList(db, sql))
        if (!v.trimmed().isEmpty()) out << v;
    return out;
}

// Builds "code   -> name" from the first two columns and skips rows whose name is blank. The
// closing sort orders by the whole entry, so by code first, whatever order the statement returned.
QStringList arrowEntries(TDatabase& db, const QString& sql) {
    QStringList out;
    ReadBound(
        db, sql, {}, [](const QStringList&) {},
        [&](QVariantList&& r) {
            if (!r[1].toString().trimmed().isEmpty())
                out << r[0].toString() + QStringLiteral("   -> ") + r[1].toString();
        });
    out.sort();
    return out;
}

}  // namespace

ReportStatement AllPartnersStatement() { return {kSelect + kOrder, {}}; }

ReportStatement PartnerListStatement(const PartnerConditions& c) {
    BoundParams params;
    // Each bound value gets the next name, V0, V1 and so on, from the count of parameters so far;
    // the text placed in the statement is that name after a colon.
    auto bind = [&params](const QVariant& v) {
        const QString name = QStringLiteral("V%1").arg(params.size());
        params.emplace_back(name, v);
        return QLatin1Char(':') + name;
    };
    QStringList parts;
    if (c.mode == PartnerMode::Number) {
        if (!c.rangeFrom.isEmpty() && !c.rangeTo.isEmpty()) {
            // Binding the lower end in its own statement fixes it as V0 and the upper end as V1;
            // inside one expression the order of the two calls would not be fixed. Example: C001
            // to C099 gives (C.CUSFACNO >= :V0 AND C.CUSFACNO <= :V1).
            const QString from = bind(c.rangeFrom);
            parts << "(C.CUSFACNO >= " + from + " AND C.CUSFACNO <= " + bind(c.rangeTo) + ")";
        } else if (!c.numbers.isEmpty()) {
            // A range needs both ends; with only one of them the picked numbers are used, and with
            // neither, number mode adds no condition.
            QStringList picked;
            for (const QString& n : c.numbers) picked << "C.CUSFACNO = " + bind(n);
            parts << "(" + picked.join(QStringLiteral(" OR ")) + ")";
        }
    } else if (c.mode == PartnerMode::Composite) {
        QStringList chain;
        const struct {
            const QStringList* values;
            const char* field;
        } groups[] = {{&c.areas, "C.AREA"},
                      {&c.salespeople, "S.NAMEA"},
                      {&c.trades, "C.PROFESS"},
                      {&c.ways, "C.GETWAY"},
                      {&c.grades, "C.CLASSNO"}};
        // Values of all five groups go into one chain in this order. Example: area 北區 and grade A+
        // under AND give (C.AREA = :V0 AND C.CLASSNO = :V1), and under OR the same with OR.
        for (const auto& g : groups)
            for (const QString& v : *g.values)
                chain << QString::fromLatin1(g.field) + " = " + bind(v);
        if (!chain.isEmpty())
            parts << "(" + chain.join(c.useAnd ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) +
                         ")";
    }
    // The flags compare with literal text and bind nothing; each adds its own group to the AND
    // list after the mode's part.
    if (c.bad) parts << QStringLiteral("(C.MARKBAD = 'True')");
    if (c.stopped) parts << QStringLiteral("(C.MARKSTOP = 'True')");
    if (c.overLimit) parts << QStringLiteral("(C.NOWMONEY >= C.MAXMONEY)");
    // With no mode part and no flag this is the same statement as AllPartnersStatement, with no
    // parameters.
    if (parts.isEmpty()) return AllPartnersStatement();
    return {kSelect + " WHERE " + parts.join(QStringLiteral(" AND ")) + kOrder, params};
}

// Rows with a blank company name are skipped. Each entry is the number, four blanks and the padded
// company name; NumberOfEntry depends on those four blanks.
QStringList PartnerNumberEntries(TDatabase& db) {
    QStringList out;
    // Numbers are chosen on the customer side: a vendor's number has no place among them.
    ReadBound(
        db,
        QStringLiteral(
            "SELECT CUSFACNO, CORP FROM CUSFAC WHERE CUSFACNO LIKE :C ORDER BY CUSFACNO"),
        {{QStringLiteral("C"), QString(PartnerKind::Customer().letter) + QLatin1Char('%')}},
        [](const QStringList&) {},
        [&](QVariantList&& r) {
            if (r[1].toString().trimmed().isEmpty()) return;
            out << r[0].toString() + QStringLiteral("    ") +
                       CopyPadUnderscore(r[1].toString(), 1, 8);
        });
    out.sort();
    return out;
}

QStringList AreaEntries(TDatabase& db) {
    return filled(db, QStringLiteral("SELECT DISTINCT AREA FROM CUSFAC ORDER BY AREA"));
}

QStringList SalespersonEntries(TDatabase& db) {
    return filled(db, QStringLiteral("SELECT DISTINCT NAMEA FROM SALES ORDER BY NAMEA"));
}

QStringList TradeEntries(TDatabase& db) {
    return filled(db, QStringLiteral("SELECT DISTINCT PROFESS FROM CUSFAC ORDER BY PROFESS"));
}

QStringList WayEntries(TDatabase& db) {
    return arrowEntries(db, QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS ORDER BY WAYNAME"));
}

QStringList GradeEntries(TDatabase& db) {
    return arrowEntries(
        db, QStringLiteral("SELECT CLASSNO, CLASSNAME FROM CFCLASS ORDER BY CLASSNAME"));
}

// The entry's first ten characters hold the company name's start too when the number is shorter
// than nine: the number ends where the four blanks begin.
QString NumberOfEntry(const QString& entry) {
    // Example: "C001    大華公司___" has its four blanks at 4, giving "C001"; an entry without four
    // blanks falls back to its first ten characters, trimmed.
    const int blanks = entry.indexOf(QStringLiteral("    "));
    return (blanks >= 0 ? entry.left(blanks) : entry.left(10)).trimmed();
}
// Way codes are one character: "C   -> 現金" gives "C".
QString WayOfEntry(const QString& entry) { return entry.left(1); }
// Grade codes take up to three characters: "A+   -> 協力  優" gives "A+ ", trimmed to "A+".
QString GradeOfEntry(const QString& entry) { return entry.left(3).trimmed(); }
