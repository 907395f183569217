// Plans of the statements a test runs: PlanRecorder keeps each distinct statement with its
// EXPLAIN QUERY PLAN lines while it lives, and names the ones that read a table that grows with
// the shop's data whole.
#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <map>

#include "platform/db/engine/handle.h"

// A full read of a table that grows with the shop's data, by a plan line of the statement sql;
// empty when the line is none. alsoSmall: code tables of a few rows the caller may read whole.
inline QString grownTableScanned(const QString& planLine, const QString& sql,
                                 const QStringList& alsoSmall = {}) {
    static const QRegularExpression scan(QStringLiteral("^SCAN (\\S+)(.*)$"));
    // A search of an index by "x IS NOT NULL" alone (the plan's "(X>?)") walks all of it too.
    static const QRegularExpression wholeRange(
        QStringLiteral("^SEARCH (\\S+) USING (?:COVERING )?INDEX \\S+ \\((\\w+)>\\?\\)$"));
    if (const auto w = wholeRange.match(planLine); w.hasMatch()) {
        const QRegularExpression notNull(
            QStringLiteral("(?:^|[^\\w.])(?:\\w+\\.)?%1\\s+IS\\s+NOT\\s+NULL\\b")
                .arg(w.captured(2)),
            QRegularExpression::CaseInsensitiveOption);
        if (!notNull.match(sql).hasMatch()) return {};
        return grownTableScanned(QStringLiteral("SCAN %1 USING INDEX").arg(w.captured(1)), sql,
                                 alsoSmall);
    }
    const auto m = scan.match(planLine);
    if (!m.hasMatch()) return {};
    const QString rest = m.captured(2);
    // A virtual table or constant rows are a list bound to the statement (json_each or a VALUES
    // list of grouped moves).
    if (rest.contains(QStringLiteral("VIRTUAL TABLE")) ||
        rest.startsWith(QStringLiteral(" CONSTANT ROW")))
        return {};
    // An index walked in its order is read only as far as the statement goes: to its LIMIT (not
    // SQLite's "LIMIT -1", no limit at all), or as far as a form's cursor (the layer's lazy reads,
    // rowid first) is stepped.
    static const QRegularExpression stopsEarly(QStringLiteral("\\bLIMIT\\s+(?!-)|^SELECT rowid,"));
    if ((rest.contains(QStringLiteral("USING INDEX")) ||
         rest.contains(QStringLiteral("USING COVERING INDEX"))) &&
        stopsEarly.match(sql).hasMatch())
        return {};
    // The schema a name is qualified with (main., temp.) says nothing of its size.
    QString table = m.captured(1).section(QLatin1Char('.'), -1).toUpper();
    // A plan names a table by its alias in the statement ("FROM RETAILSS L").
    static const QRegularExpression aliased(
        QStringLiteral("\\b(?:FROM|JOIN)\\s+(?:\\w+\\.)?(\\w+)\\s+(?:AS\\s+)?(\\w+)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = aliased.globalMatch(sql); it.hasNext();) {
        const auto a = it.next();
        if (a.captured(2).toUpper() == table) {
            table = a.captured(1).toUpper();
            break;
        }
    }
    static const QStringList small = {QStringLiteral("SYSTEMS"),
                                      QStringLiteral("COMPANY"),
                                      QStringLiteral("CONSTANT"),
                                      QStringLiteral("SQLITE_MASTER"),
                                      QStringLiteral("SQLITE_TEMP_MASTER"),
                                      QStringLiteral("SQLITE_SCHEMA"),
                                      QStringLiteral("PRAGMA_TABLE_INFO")};
    if (table.startsWith(QStringLiteral("WORK_")) || small.contains(table) ||
        alsoSmall.contains(table))
        return {};
    return table;
}

// Records each distinct statement run while it lives, with its plan: as prepared (the file's
// plan before any value is bound), or with the values bound at its first step on either engine
// (what a LIKE prefix is planned with; see SetBoundPlanHookForTesting).
class PlanRecorder {
  public:
    enum class Values { Unbound, Bound };
    explicit PlanRecorder(Values values = Values::Unbound) : values_(values) {
        auto record = [this](const QString& sql, const QStringList& plan) { plans_[sql] = plan; };
        if (values_ == Values::Bound)
            zelvar::db::SetBoundPlanHookForTesting(record);
        else
            zelvar::db::SetStatementHookForTesting(record);
    }
    ~PlanRecorder() {
        if (values_ == Values::Bound)
            zelvar::db::SetBoundPlanHookForTesting({});
        else
            zelvar::db::SetStatementHookForTesting({});
    }
    PlanRecorder(const PlanRecorder&) = delete;
    PlanRecorder& operator=(const PlanRecorder&) = delete;

    // The names of the rows a plan's subqueries make (a co-routine, a materialised view or VALUES
    // list, SQLite's "(subquery-2)"): what the statement made, not a stored table.
    static QStringList MadeRows(const QStringList& plan) {
        static const QRegularExpression made(QStringLiteral("^(?:CO-ROUTINE|MATERIALIZE) (\\S+)"));
        QStringList out;
        for (const QString& line : plan)
            if (const auto m = made.match(line); m.hasMatch()) out << m.captured(1).toUpper();
        return out;
    }

    // One line per statement that scans a grown table: the table, the statement and its plan.
    QStringList FullScans(const QStringList& alsoSmall = {}) const {
        QStringList out;
        for (const auto& [sql, plan] : plans_) {
            const QStringList subqueries = MadeRows(plan);
            for (const QString& line : plan) {
                const QString t = grownTableScanned(line, sql, alsoSmall);
                if (t.isEmpty() || t.startsWith(QLatin1Char('(')) || subqueries.contains(t))
                    continue;
                out << QStringLiteral("%1 scanned by: %2\n    plan: %3")
                           .arg(t, sql, plan.join(QStringLiteral(" | ")));
            }
        }
        return out;
    }
    size_t Count() const { return plans_.size(); }
    // Each distinct statement with its plan lines.
    const std::map<QString, QStringList>& Plans() const { return plans_; }

  private:
    Values values_;
    std::map<QString, QStringList> plans_;
};
