// The renumbering of repeated counter shifts and the re-pointing of the rows that name them.
#include "utilities/strelm/shiftrenumbering.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

namespace {

class Fields {
  public:
    Fields(TDatabase& db, bool oneCounter)
        : db_(db), tables_(db.TableNames()), oneCounter_(oneCounter) {}
    bool has(const char* table, const char* field) const {
        const QString name = QString::fromLatin1(table);
        if (!tables_.contains(name, Qt::CaseInsensitive)) return false;
        TTable t;
        t.SetDatabaseName(db_.DatabaseName());
        t.SetTableName(name);
        return t.ReadDefinition().findField(QString::fromLatin1(field)) != nullptr;
    }
    // The counter of a row; a table without the field yet is the cash register's alone.
    QString counter(const char* table) const {
        return !oneCounter_ && has(table, "CounterId") ? QStringLiteral("COALESCE(CounterId, 0)")
                                                       : QStringLiteral("0");
    }

  private:
    TDatabase& db_;
    QStringList tables_;
    bool oneCounter_;
};

struct Shift {
    QString startDate;
    qint64 sqno = 0;
    int number = 0;  // the new one
};

// The tables whose rows name a shift, with the date that says which of a repeated number's
// shifts a row was made in.
struct Naming {
    const char* table;
    const char* date;
};
constexpr Naming kNaming[] = {
    {"RETAILS", "SALEDATE"}, {"CHANGEA", "CHANGEDATE"}, {"TURNOVER", "TurnDate"}};

void renumberCounter(TDatabase& db, const Fields& f, qint64 counter) {
    const QString cu = f.counter("RETAILU");
    const bool prev = f.has("RETAILU", "PREVID");
    // The shifts that carried each old number, in date order.
    std::map<double, std::vector<Shift>> byOld;
    std::vector<std::pair<qint64, double>> order;
    {
        auto q = OpenBound(db,
                           QStringLiteral("SELECT SQNO, RETAILID, STARTDATE FROM RETAILU WHERE %1 "
                                          "= :C ORDER BY SQNO")
                               .arg(cu),
                           {{"C", counter}});
        int n = 0;
        for (q->First(); !q->Eof(); q->Next()) {
            const qint64 sqno = static_cast<qint64>(q->Fields()[0]->AsFloat());
            ++n;
            if (!q->Fields()[1]->IsNull())
                byOld[q->Fields()[1]->AsFloat()].push_back({q->Fields()[2]->AsString(), sqno, n});
            order.emplace_back(sqno, n);
        }
    }
    // Negated first as below: a unique shift index already there never sees two rows of one
    // number on the way.
    for (const auto& [sqno, n] : order)
        ExecBound(db,
                  prev && n > 1
                      ? QStringLiteral("UPDATE RETAILU SET RETAILID = :N, PREVID = :P WHERE SQNO = "
                                       ":S")
                      : QStringLiteral("UPDATE RETAILU SET RETAILID = :N WHERE SQNO = :S"),
                  prev && n > 1 ? BoundParams{{"N", -n}, {"P", n - 1}, {"S", sqno}}
                                : BoundParams{{"N", -n}, {"S", sqno}});
    ExecBound(db,
              QStringLiteral("UPDATE RETAILU SET RETAILID = -RETAILID WHERE %1 = :C AND RETAILID "
                             "< 0")
                  .arg(cu),
              {{"C", counter}});
    for (auto& [old, shifts] : byOld)
        std::stable_sort(shifts.begin(), shifts.end(),
                         [](const Shift& a, const Shift& b) { return a.startDate < b.startDate; });

    for (const Naming& t : kNaming) {
        if (!f.has(t.table, "RETAILID")) continue;
        const QString table = QString::fromLatin1(t.table);
        const QString rowCounter = f.counter(t.table);
        const QString date = f.has(t.table, t.date)
                                 ? QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(t.date))
                                 : QStringLiteral("''");
        // New numbers go in negated first, so that a row moved to a number is never taken again
        // as a row of that number; they are turned round at the end.
        for (const auto& [old, shifts] : byOld)
            for (size_t k = 0; k < shifts.size(); ++k) {
                QString sql = QStringLiteral(
                                  "UPDATE %1 SET RETAILID = :N WHERE %2 = :C AND "
                                  "RETAILID = :OLD")
                                  .arg(table, rowCounter);
                BoundParams p{{"N", -shifts[k].number}, {"C", counter}, {"OLD", old}};
                if (k > 0) {
                    sql += QStringLiteral(" AND %1 >= :FROM").arg(date);
                    p.emplace_back(QStringLiteral("FROM"), shifts[k].startDate);
                }
                if (k + 1 < shifts.size()) {
                    sql += QStringLiteral(" AND %1 < :TO").arg(date);
                    p.emplace_back(QStringLiteral("TO"), shifts[k + 1].startDate);
                }
                ExecBound(db, sql, p);
            }
        ExecBound(db,
                  QStringLiteral("UPDATE %1 SET RETAILID = -RETAILID WHERE %2 = :C AND RETAILID "
                                 "< 0")
                      .arg(table, rowCounter),
                  {{"C", counter}});
    }
    // Slip lines belong to their slip by its number alone.
    if (f.has("RETAILSS", "RETAILID") && f.has("RETAILS", "SALENO"))
        ExecBound(db,
                  QStringLiteral("UPDATE RETAILSS SET RETAILID = (SELECT MAX(R.RETAILID) FROM "
                                 "RETAILS R WHERE R.SALENO = RETAILSS.SALENO) WHERE SALENO IN "
                                 "(SELECT SALENO FROM RETAILS WHERE %1 = :C)")
                      .arg(f.counter("RETAILS")),
                  {{"C", counter}});
}

}  // namespace

bool RenumberRepeatedShifts(TDatabase& db, bool oneCounter) {
    const Fields f(db, oneCounter);
    if (!f.has("RETAILU", "RETAILID")) return false;
    std::vector<qint64> counters;
    {
        auto q = OpenBound(db, QStringLiteral("SELECT DISTINCT C FROM (SELECT C FROM (SELECT %1 AS "
                                              "C, RETAILID AS R FROM RETAILU WHERE RETAILID IS "
                                              "NOT NULL) Y GROUP BY C, R HAVING COUNT(*) > 1) X")
                                   .arg(f.counter("RETAILU")));
        for (q->First(); !q->Eof(); q->Next())
            counters.push_back(static_cast<qint64>(q->Fields()[0]->AsFloat()));
    }
    for (qint64 c : counters) renumberCounter(db, f, c);
    return !counters.empty();
}
