// The kinds of expired documents and their deletion. The stock fold reads each kind's fold in the
// registry, which the stock recalculation reads too, so the signs and finished conditions cannot
// drift apart from the recalculation's.
#include "maintenance/expireddeletion.h"

#include <QRegularExpression>
#include <tuple>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "documents/stockmovements.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

namespace {

// The kinds by header table, in the order the form lists them.
constexpr const char* kListOrder[] = {
    "GOODSIO", "DECIN",   "DECBACK", "DECOMP",  "DECGET",  "ORDERA",  "BORROW",  "LEND",
    "BUY",     "ASSEIN",  "ASSEBAK", "ASSE",    "ASSEGET", "QUOTE",   "INDATAB", "INDATA",
    "QUERYA",  "RETAILS", "PREPAYS", "PREGETS", "ADJUST",  "RECOUNT", "MOVEA",   "OUTDATB",
    "OUTDATA", "PMONEY",  "PREPAYT", "GMONEY",  "PREGETT", "LENDR",   "BORROWR", "RECALC",
};

// The condition on the header table (named bare) that selects the rows to delete.
QString headerCondition(const DocumentKind& k, const QStringList& present) {
    // A document without a date (a retail slip not yet completed) is not expired.
    const QString date = k.header + QLatin1Char('.') + k.date;
    // The dates are compared as strings. Zero-padded "yyy/mm/dd" text sorts in date order, and day
    // 31 of the cut-off covers every day of its month: "113/02/28" <= "113/02/31".
    QString where = date + QStringLiteral(" <= :CUT AND ") + date + QStringLiteral(" <> ''");
    // Each listed table that exists keeps the headers whose number it still holds; a table the
    // database lacks adds no condition. %3.%2 names the outer header table bare, which is why the
    // caller's queries must use it unaliased.
    for (const QString& t : k.keptWhileNamedBy)
        if (present.contains(t, Qt::CaseInsensitive))
            where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 X WHERE X.%2 = %3.%2)")
                         .arg(t, k.number, k.header);
    return where;
}

// For every stock source whose tables all exist, adds the signed sum of its quantities dated up to
// the cut-off to STARTQTY, per warehouse and goods. This must run while the documents still exist.
void fold(TDatabase& db, const DocumentKind& k, const QString& cutoff, const QStringList& present) {
    for (const TQtySource& s : k.stock) {
        if (!TablesPresent(present, s.tables)) continue;
        // One sum per warehouse and goods, as the recalculation adds them.
        std::vector<std::tuple<QVariant, QVariant, double>> sums;
        // s.from has to end in a WHERE condition, because the date test is joined onto it with
        // AND.
        auto q = OpenBound(db,
                           QStringLiteral("SELECT %1, %2, SUM(%3) %4 AND %5 <= :CUT GROUP BY 1, 2")
                               .arg(s.storeCol, s.goodsCol, s.qtyCol, s.from, s.docDateCol),
                           {{"CUT", cutoff}});
        // The query is read to the end and released (q.reset) before any UPDATE runs, so the
        // updates never run while its cursor is open.
        for (q->First(); !q->Eof(); q->Next()) {
            double sum = q->Fields()[2]->AsFloat();
            if (s.roundSum) sum = RoundDec(4, sum);
            sums.emplace_back(q->Fields()[0]->AsVariant(), q->Fields()[1]->AsVariant(), sum);
        }
        q.reset();
        // Only existing STOCK rows change; a warehouse and goods pair with no STOCK row gets no
        // opening change. A null STARTQTY counts as 0. For example, sign -1, sum 5 and STARTQTY 10
        // leave 5.
        for (const auto& [store, goods, sum] : sums)
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STARTQTY = COALESCE(STARTQTY, 0) + :Q "
                                     "WHERE STOREID = :S AND GOODSID = :G"),
                      {{"Q", s.sign * sum}, {"S", store}, {"G", goods}});
    }
}

}  // namespace

const std::vector<DocumentKind>& ExpiredKinds() {
    // Built on first call and kept. Each name in kListOrder is dereferenced unchecked, so each
    // must be a kind the registry finds.
    static const std::vector<DocumentKind> kinds = [] {
        std::vector<DocumentKind> listed;
        for (const char* header : kListOrder)
            listed.push_back(*FindDocumentKind(QString::fromLatin1(header)));
        return listed;
    }();
    return kinds;
}

// Gives 1 to N in list order, then swaps the fourth and fifth entries, so DECGET (kind 5) runs
// before DECOMP (kind 4): 1, 2, 3, 5, 4, 6, …. This needs at least five kinds.
std::vector<int> AllKindsOrder() {
    std::vector<int> order;
    for (int n = 1; n <= static_cast<int>(ExpiredKinds().size()); ++n) order.push_back(n);
    std::swap(order[3], order[4]);
    return order;
}

// Pads the year to three digits and the month to two: " 99 / 7 " gives "099/07/31". Text that does
// not match, or a month above 12, gives empty.
QString ExpiryCutoff(const QString& monthText) {
    static const QRegularExpression shape(
        QStringLiteral("^\\s*(\\d{1,3})\\s*/\\s*(\\d{1,2})\\s*$"));
    const auto m = shape.match(monthText);
    if (!m.hasMatch()) return {};
    const int month = m.captured(2).toInt();
    if (month > 12) return {};
    return QStringLiteral("%1/%2/31")
        .arg(m.captured(1).toInt(), 3, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'));
}

// Compares the first six characters, "yyy/mm": "113/04/31" against a today of "113/05/…" gives
// "113/04" < "113/05", which is true.
bool ExpiryCutoffIsPast(const QString& cutoff, const QDate& today) {
    // "yyy/mm" of both, compared as the stored dates are.
    return cutoff.left(6) < RocToday(today).left(6);
}

// True as soon as INDATAS or OUTDATAS has more than kLinesBeforeWarning rows; a table that is
// missing counts as small.
bool ExpiryRunIsLarge(TDatabase& db) {
    const QStringList present = db.TableNames();
    for (const char* t : {"INDATAS", "OUTDATAS"})
        if (present.contains(QString::fromLatin1(t), Qt::CaseInsensitive) &&
            ScalarBound(db, QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(t)) >
                kLinesBeforeWarning)
            return true;
    return false;
}

void DeleteExpiredKind(TDatabase& db, int n, const QString& cutoff) {
    // at() throws for a kind out of range before any transaction is started.
    const DocumentKind& k = ExpiredKinds().at(static_cast<size_t>(n - 1));
    const QStringList present = db.TableNames();
    db.StartTransaction();
    try {
        // The fold reads the very rows the deletes below remove, so it has to come first and share
        // their transaction.
        fold(db, k, cutoff, present);
        if (present.contains(k.header, Qt::CaseInsensitive)) {
            const QString where = headerCondition(k, present);
            // Line tables are emptied before their header, because the subquery finds the lines
            // through the header rows that are still there.
            for (const QString& lines : k.lines)
                if (present.contains(lines, Qt::CaseInsensitive))
                    ExecBound(
                        db,
                        QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4)")
                            .arg(lines, k.number, k.header, where),
                        {{"CUT", cutoff}});
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.header, where),
                      {{"CUT", cutoff}});
        }
        // These tables are cut by their own date column, whether or not the header table exists.
        for (const auto& [table, date] : k.alsoDated)
            if (present.contains(table, Qt::CaseInsensitive))
                ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE %2 <= :CUT").arg(table, date),
                          {{"CUT", cutoff}});
        db.Commit();
    } catch (...) {
        db.Rollback();
        throw;
    }
}

void DeleteExpiredDocuments(TDatabase& db, int n, const QString& cutoff,
                            const std::function<void(int)>& progress) {
    // Kind 0 expands to AllKindsOrder; any other value runs that kind alone.
    const std::vector<int> kinds = n == 0 ? AllKindsOrder() : std::vector<int>{n};
    for (int k : kinds) {
        if (progress) progress(k);
        DeleteExpiredKind(db, k, cutoff);
    }
}
