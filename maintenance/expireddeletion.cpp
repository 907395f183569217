// The kinds of expired documents and their deletion. The stock fold reads the movement list the
// stock recalculation reads (documents/stockmovements.h), so the signs and finished conditions
// cannot drift apart from the recalculation's.
#include "maintenance/expireddeletion.h"

#include <QRegularExpression>
#include <tuple>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "documents/stockmovements.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace {

TExpiredKind kind(const char* item, const char* header, const char* date, const char* key,
                  QStringList lines = {}) {
    TExpiredKind k;
    k.item = QString::fromUtf8(item);
    k.header = QString::fromLatin1(header);
    k.dateField = QString::fromLatin1(date);
    k.key = QString::fromLatin1(key);
    k.lines = std::move(lines);
    return k;
}

std::vector<TExpiredKind> makeKinds() {
    std::vector<TExpiredKind> k = {
        kind("收發單", "GOODSIO", "GOODSIODATE", "GOODSIONO", {"GOODSIOS"}),
        kind("拆解入庫單", "DECIN", "DECINDATE", "DECINNO", {"DECINS"}),
        kind("拆解退料單", "DECBACK", "DECBACKDATE", "DECBACKNO"),
        kind("拆解單", "DECOMP", "DECOMPDATE", "DECOMPNO", {"DECOMPS"}),
        kind("拆解領料單", "DECGET", "DECGETDATE", "DECGETNO"),
        kind("訂購單", "ORDERA", "ORDERDATE", "ORDERNO", {"ORDERS"}),
        kind("借入單", "BORROW", "BORROWDATE", "BORROWNO", {"BORROWS"}),
        kind("借出單", "LEND", "LENDDATE", "LENDNO", {"LENDS"}),
        kind("採購單", "BUY", "BUYDATE", "BUYNO", {"BUYS"}),
        kind("組合入庫單", "ASSEIN", "ASSEINDATE", "ASSEINNO"),
        kind("組合退料單", "ASSEBAK", "ASSEBACKDATE", "ASSEBACKNO", {"ASSEBAKS"}),
        kind("組合單", "ASSE", "ASSEDATE", "ASSENO", {"ASSES"}),
        kind("組合領料單", "ASSEGET", "ASSEGETDATE", "ASSEGETNO", {"ASSEGETS"}),
        kind("報價單", "QUOTE", "QUOTEDATE", "QUOTENO", {"QUOTES"}),
        kind("進退單", "INDATAB", "INBDATE", "INBNO", {"INDATABS"}),
        kind("進貨單", "INDATA", "INDATE", "INNO", {"INDATAS"}),
        kind("詢價單", "QUERYA", "QUERYDATE", "QUERYNO", {"QUERYS"}),
        kind("零售單", "RETAILS", "SALEDATE", "SALENO", {"RETAILSS"}),
        kind("預付帳款收支單", "PREPAYS", "PREPAYDATE", "PREPAYNO"),
        kind("預收帳款收支單", "PREGETS", "PREGETDATE", "PREGETNO"),
        kind("數量調整單", "ADJUST", "ADJDATE", "QTYADJNO", {"ADJUSTS"}),
        kind("盤點單", "RECOUNT", "RECOUNTDATE", "RECOUNTNO", {"RECOUNTS"}),
        kind("調撥單", "MOVEA", "MOVEDATE", "MOVENO", {"MOVES"}),
        kind("銷退單", "OUTDATB", "OUTBDATE", "OUTBNO", {"OUTDATBS"}),
        kind("銷貨單", "OUTDATA", "OUTDATE", "OUTNO", {"OUTDATAS"}),
        kind("應付帳款沖帳單", "PMONEY", "PAYMONEYDATE", "PAYMONEYNO",
             {"PMONEYG", "PMONEYP", "PMONEYI", "PMONEYIB"}),
        kind("應付帳款訂金單", "PREPAYT", "PREPAYDATE", "PREPAYTNO", {"PREPAYTS"}),
        kind("應收帳款沖帳單", "GMONEY", "GETMONEYDATE", "GETMONEYNO",
             {"GMONEYG", "GMONEYP", "GMONEYO", "GMONEYOB"}),
        kind("應收帳款訂金單", "PREGETT", "PREGETDATE", "PREGETTNO", {"PREGETTS"}),
        kind("還入單", "LENDR", "LENDBDATE", "LENDRNO", {"LENDRS"}),
        kind("還出單", "BORROWR", "BORROWRDATE", "BORROWRNO", {"BORROWRS"}),
        kind("驗算單", "RECALC", "RECALCDATE", "RECALCNO", {"RECALCS"}),
    };
    k[17].alsoDated = {{"RETAILU", "STARTDATE"}, {"CHANGEA", "CHANGEDATE"}};
    // The recalculation reaches the goods of an issue, a return or a receipt through its order.
    k[3].keptWhileNamedBy = {"DECGET", "DECBACK"};
    k[11].keptWhileNamedBy = {"ASSEIN"};
    return k;
}

// The condition on the header table (named bare) that selects the rows to delete.
QString headerCondition(const TExpiredKind& k, const QStringList& present) {
    // A document without a date (a retail slip not yet completed) is not expired.
    const QString date = k.header + QLatin1Char('.') + k.dateField;
    QString where = date + QStringLiteral(" <= :CUT AND ") + date + QStringLiteral(" <> ''");
    for (const QString& t : k.keptWhileNamedBy)
        if (present.contains(t, Qt::CaseInsensitive))
            where += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 X WHERE X.%2 = %3.%2)")
                         .arg(t, k.key, k.header);
    return where;
}

void fold(TDatabase& db, const TExpiredKind& k, const QString& cutoff, const QStringList& present) {
    for (const TQtySource& s : QtySources()) {
        if (s.docTable.compare(k.header, Qt::CaseInsensitive) != 0) continue;
        if (!TablesPresent(present, s.tables)) continue;
        // One sum per warehouse and goods, as the recalculation adds them.
        std::vector<std::tuple<QVariant, QVariant, double>> sums;
        auto q = OpenBound(db,
                           QStringLiteral("SELECT %1, %2, SUM(%3) %4 AND %5 <= :CUT GROUP BY 1, 2")
                               .arg(s.storeCol, s.goodsCol, s.qtyCol, s.from, s.docDateCol),
                           {{"CUT", cutoff}});
        for (q->First(); !q->Eof(); q->Next()) {
            double sum = q->Fields()[2]->AsFloat();
            if (s.roundSum) sum = RoundDec(4, sum);
            sums.emplace_back(q->Fields()[0]->AsVariant(), q->Fields()[1]->AsVariant(), sum);
        }
        q.reset();
        for (const auto& [store, goods, sum] : sums)
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STARTQTY = COALESCE(STARTQTY, 0) + :Q "
                                     "WHERE STOREID = :S AND GOODSID = :G"),
                      {{"Q", s.sign * sum}, {"S", store}, {"G", goods}});
    }
}

}  // namespace

const std::vector<TExpiredKind>& ExpiredKinds() {
    static const std::vector<TExpiredKind> kinds = makeKinds();
    return kinds;
}

std::vector<int> AllKindsOrder() {
    std::vector<int> order;
    for (int n = 1; n <= static_cast<int>(ExpiredKinds().size()); ++n) order.push_back(n);
    std::swap(order[3], order[4]);
    return order;
}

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

bool ExpiryCutoffIsPast(const QString& cutoff, const QDate& today) {
    // "yyy/mm" of both, compared as the stored dates are.
    return cutoff.left(6) < RocToday(today).left(6);
}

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
    const TExpiredKind& k = ExpiredKinds().at(static_cast<size_t>(n - 1));
    const QStringList present = db.TableNames();
    db.StartTransaction();
    try {
        fold(db, k, cutoff, present);
        if (present.contains(k.header, Qt::CaseInsensitive)) {
            const QString where = headerCondition(k, present);
            for (const QString& lines : k.lines)
                if (present.contains(lines, Qt::CaseInsensitive))
                    ExecBound(
                        db,
                        QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT %2 FROM %3 WHERE %4)")
                            .arg(lines, k.key, k.header, where),
                        {{"CUT", cutoff}});
            ExecBound(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(k.header, where),
                      {{"CUT", cutoff}});
        }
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
    const std::vector<int> kinds = n == 0 ? AllKindsOrder() : std::vector<int>{n};
    for (int k : kinds) {
        if (progress) progress(k);
        DeleteExpiredKind(db, k, cutoff);
    }
}
