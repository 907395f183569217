// The goods state classification's rules.
#include "stock/goodsstate/goodsstaterules.h"

#include <algorithm>
#include <cmath>

#include "core/rocdate.h"
#include "platform/db/database.h"

// A blank box anywhere refuses with the focus on box 1. Then the boxes compare as integers along
// the chain 1 >= 5 >= 2 >= 6 >= 3 >= 4, and the first broken pair decides the message and focus.
TSettingsRefusal CheckStateSettings(const TGoodsStateSettings& s) {
    for (const QString& text : s.edit)
        if (text.trimmed().isEmpty()) return {QStringLiteral("輸入條件不允許空白!!!!"), 1};
    // Example: box 1 = 10 and box 5 = 12 fails the first entry, so the focus goes to box 5.
    const struct {
        int high, low;  // the check is s[high] < s[low] failing when not
        const char* message;
        int focus;
    } checks[] = {
        {1, 5, "普通條件上限不能超過暢銷條件下限!!!!", 5},
        {5, 2, "普通條件上限小於普通條件下限!!!!", 2},
        {2, 6, "滯銷條件上限不能超過普通條件下限!!!!", 6},
        {6, 3, "滯銷條件上限小於滯銷條件下限!!!!", 3},
        {3, 4, "呆料條件上限不能超過滯銷條件下限!!!!", 4},
    };
    for (const auto& c : checks)
        if (s.integer(c.high) < s.integer(c.low)) return {QString::fromUtf8(c.message), c.focus};
    return {};
}

// Box 7 is the number of days the sales are averaged over.
TSettingsRefusal CheckSettingsForEvaluation(const TGoodsStateSettings& s) {
    if (TSettingsRefusal r = CheckStateSettings(s)) return r;
    if (s.integer(7) < 1) return {QStringLiteral("銷售平均天數設定至少要 1 天!!!!"), 7};
    return {};
}

// Exactly three slash-separated parts are needed before normalizing; any exception from the
// conversion gives a null date.
QDate ReadRocDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3) return {};
    try {
        return RocStrToDate(NormRocDate(text.trimmed()));
    } catch (...) {
        return {};
    }
}

// Both ends are counted: 113/03/01 to 113/03/03 gives 3. An unreadable date gives 0, and b before
// a gives 0 or less (the 3rd to the 1st gives -1).
int RocDaysBetween(const QString& a, const QString& b) {
    const QDate from = ReadRocDate(a), to = ReadRocDate(b);
    if (!from.isValid() || !to.isValid()) return 0;
    return static_cast<int>(from.daysTo(to)) + 1;
}

// Example: n = 30 from 113/03/30 gives 113/03/01. An unreadable b gives empty text.
QString RocPeriodStart(const QString& b, int n) {
    const QDate to = ReadRocDate(b);
    if (!to.isValid()) return {};
    return RocToday(to.addDays(-(n - 1)));
}

// The tests run top down and the first match wins: selling well from box 1 up, normal in [box 2,
// box 5), slow in [box 3, box 6), and below box 4 dead or stopped. A value in no range, such as
// one between box 5 and box 1, gives empty text. With a box's check cleared, pick returns the
// row's present mark.
QString ClassifyGoodsState(const TGoodsStateSettings& s, double v, int idleDays, double stockQty,
                           const QString& stopMark) {
    auto pick = [&](int box, const QString& state) { return s.check[box - 1] ? state : stopMark; };
    if (v >= s.number(1)) return pick(1, kStateSellingWell);
    if (v >= s.number(2) && v < s.number(5)) return pick(2, kStateNormal);
    if (v >= s.number(3) && v < s.number(6)) return pick(3, kStateSlow);
    if (v < s.number(4)) {
        if (idleDays < s.integer(8)) return pick(4, kStateDead);
        // Halves to even, as the stock quantity is rounded for the comparison.
        if (std::nearbyint(stockQty) > s.integer(9)) return pick(4, kStateDead);
        return pick(5, kStateStopped);
    }
    return {};
}

// The table names are compared with RETAILS ignoring case.
bool HasRetailSales(TDatabase& db) {
    // The store's retail tables come with the retail subsystem; without them no retail sales.
    const QStringList tables = db.TableNames();
    return std::any_of(tables.begin(), tables.end(), [](const QString& t) {
        return t.compare(QStringLiteral("RETAILS"), Qt::CaseInsensitive) == 0;
    });
}

// The dates are compared as text, with both ends included, so from and to must be in the stored
// form.
double GoodsSalesQty(TDatabase& db, const QVariant& goodsId, const QString& from, const QString& to,
                     bool withRetail) {
    const BoundParams p = {{"G", goodsId}, {"F", from}, {"T", to}};
    double qty = ScalarBound(db,
                             QStringLiteral("SELECT SUM(QTY) FROM OUTDATAS WHERE GOODSID = :G AND "
                                            "OUTNO IN (SELECT OUTNO FROM OUTDATA WHERE OUTDATE >= "
                                            ":F AND OUTDATE <= :T)"),
                             p);
    qty -= ScalarBound(db,
                       QStringLiteral("SELECT SUM(QTY) FROM OUTDATBS WHERE GOODSID = :G AND OUTBNO "
                                      "IN (SELECT OUTBNO FROM OUTDATB WHERE OUTBDATE >= :F AND "
                                      "OUTBDATE <= :T)"),
                       p);
    if (withRetail)
        qty += ScalarBound(db,
                           QStringLiteral("SELECT SUM(QTY) FROM RETAILSS WHERE GOODSID = :G AND "
                                          "SALENO IN (SELECT SALENO FROM RETAILS WHERE SALEDATE >= "
                                          ":F AND SALEDATE <= :T)"),
                           p);
    return qty;
}

// The window is the n days ending today, moved up to start at the in-date when that is later.
// Example: n = 30, today 113/03/30 and in-date 113/03/21 give a 10-day window; 20 sold projects 30
// * 20 / 10 = 60. With no readable in-date, idleDays stays 0, so a value below box 4 is dead
// whenever box 8 is above 0.
TStateEvaluation EvaluateGoodsState(TDatabase& db, const TGoodsStateSettings& s,
                                    const QString& indate, const QVariant& goodsId, double stockQty,
                                    const QString& stopMark, const QDate& today, bool withRetail) {
    TStateEvaluation e;
    const int n = s.integer(7);
    const QString t = RocToday(today);
    const QString p = RocPeriodStart(t, n);
    // The in-date in the stored form, so that text order is date order.
    const QDate in = ReadRocDate(indate);
    const QString inText = in.isValid() ? RocToday(in) : QString();
    const bool laterIn = !inText.isEmpty() && inText > p;
    e.sumQty = GoodsSalesQty(db, goodsId, laterIn ? inText : p, t, withRetail);
    if (!inText.isEmpty()) {
        e.idleDays = RocDaysBetween(inText, t);
        e.periodDays = laterIn ? e.idleDays : RocDaysBetween(p, t);
    } else {
        e.periodDays = RocDaysBetween(p, t);
    }
    // An in-date after today leaves no day to average over; it counts as one.
    const int days = std::max(e.periodDays, 1);
    e.projected = n * (e.sumQty / days);
    // For example 60 becomes "60.0000".
    e.finnum = QString::asprintf("%0.4f", e.projected);
    e.state = ClassifyGoodsState(s, e.projected, e.idleDays, stockQty, stopMark);
    return e;
}

// This order decides which states a state range covers: kStateDead to kStateNormal lists
// kStateDead, kStateStopped and kStateNormal.
QStringList GoodsStateChoices() {
    return {kAllStates, kStateDead, kStateStopped, kStateNormal, kStateSellingWell, kStateSlow};
}

namespace {

// " AND (field = :P0 OR field = :P1 ...)" over the values, bound.
QString OrList(const QString& field, const QString& prefix, const QStringList& values,
               BoundParams& params) {
    // An empty list gives a condition that is never true, so nothing is listed rather than
    // everything; value names such as SEL0 and SEL1 stay distinct because each list has its own
    // prefix.
    if (values.isEmpty()) return QStringLiteral(" AND 0 = 1");
    QStringList terms;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = prefix + QString::number(i);
        terms << QStringLiteral("%1 = :%2").arg(field, name);
        params.emplace_back(name, values[i]);
    }
    return QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
}

}  // namespace

QString GoodsStateListSql(const TStateConditions& c, BoundParams& params) {
    QString sql = QStringLiteral(
        "SELECT STOCK.INDATE AS indate, STORE.STORENAME AS storename, "
        "COALESCE(GOODSTATEEVAL.STATENAME, GOODS.STOPMARK) AS StopMark, STOCK.STOREID AS StoreID, "
        "STOCK.GOODSID AS GoodsID, GOODS.GOODSNO AS GoodsNo, GOODS.GOODSNAME AS GoodsName, "
        "STOCK.STOCKQTY AS StockQTY FROM GOODS JOIN STOCK ON STOCK.GOODSID = GOODS.GOODSID "
        "LEFT JOIN STORE ON STORE.STOREID = STOCK.STOREID LEFT JOIN GOODSTATEEVAL ON "
        "GOODSTATEEVAL.STOREID = STOCK.STOREID AND GOODSTATEEVAL.GOODSID = STOCK.GOODSID "
        "WHERE (GOODS.GOODSTYPE = 'N' OR GOODS.GOODSTYPE = 'B') AND GOODS.GOODSNAME <> ''");
    // The warehouse range applies only when a choice other than position 0 is made; the ids are
    // ordered by their list positions, so S1 is the id of the earlier choice.
    if (c.storePos1 != 0 || c.storePos2 != 0) {
        const bool firstLower = c.storePos1 <= c.storePos2;
        params.emplace_back(QStringLiteral("S1"), firstLower ? c.storeId1 : c.storeId2);
        params.emplace_back(QStringLiteral("S2"), firstLower ? c.storeId2 : c.storeId1);
        sql += QStringLiteral(" AND STOCK.STOREID >= :S1 AND STOCK.STOREID <= :S2");
    }
    // Chosen goods numbers replace the range radio buttons entirely.
    if (!c.selectedGoodsNos.isEmpty()) {
        sql += OrList(QStringLiteral("GOODS.GOODSNO"), QStringLiteral("SEL"), c.selectedGoodsNos,
                      params);
    } else {
        switch (c.range) {
            case TStateRange::GoodsName:
                sql += OrList(QStringLiteral("GOODS.GOODSNAME"), QStringLiteral("NM"), c.names,
                              params);
                break;
            case TStateRange::GoodsNoList:
                sql +=
                    OrList(QStringLiteral("GOODS.GOODSNO"), QStringLiteral("NO"), c.names, params);
                break;
            case TStateRange::GoodsType:
                sql += QStringLiteral(" AND GOODS.TYPEID >= :R1 AND GOODS.TYPEID <= :R2");
                break;
            case TStateRange::StorePlace:
                sql += QStringLiteral(" AND STOCK.PLACEID >= :R1 AND STOCK.PLACEID <= :R2");
                break;
            case TStateRange::GoodsNoRange:
                sql += QStringLiteral(" AND GOODS.GOODSNO >= :R1 AND GOODS.GOODSNO <= :R2");
                break;
        }
        // R1 and R2 are bound only for the three kinds whose text uses them.
        if (c.range != TStateRange::GoodsName && c.range != TStateRange::GoodsNoList) {
            params.emplace_back(QStringLiteral("R1"), c.from);
            params.emplace_back(QStringLiteral("R2"), c.to);
        }
    }
    const QStringList choices = GoodsStateChoices();
    if (c.stateFrom != kAllStates || c.stateTo != kAllStates) {
        // A state not in the list gives indexOf -1, which is raised to 0, the position of
        // kAllStates. Example: kAllStates to kStateSlow covers positions 0 through 5.
        int a = std::max<int>(0, choices.indexOf(c.stateFrom));
        int b = std::max<int>(0, choices.indexOf(c.stateTo));
        if (a > b) std::swap(a, b);
        sql += OrList(QStringLiteral("COALESCE(GOODSTATEEVAL.STATENAME, GOODS.STOPMARK)"),
                      QStringLiteral("ST"), choices.mid(a, b - a + 1), params);
    }
    return sql;
}

QString GoodsStateOrder() { return QStringLiteral(" ORDER BY GOODS.GOODSNO, STOCK.STOREID"); }

void WriteGoodsStates(TDatabase& db, const std::vector<TStateWrite>& rows, const QString& date) {
    // Per row, the old evaluation is deleted and the new one inserted, so each warehouse and goods
    // pair keeps one row; a pair given twice keeps the later state.
    WithTransaction(db, [&] {
        for (const TStateWrite& r : rows) {
            const BoundParams key = {{"S", r.storeId}, {"G", r.goodsId}};
            ExecBound(
                db, QStringLiteral("DELETE FROM GOODSTATEEVAL WHERE STOREID = :S AND GOODSID = :G"),
                key);
            ExecBound(db,
                      QStringLiteral("INSERT INTO GOODSTATEEVAL (STOREID, GOODSID, STATENAME, "
                                     "EVALDATE) VALUES (:S, :G, :N, :D)"),
                      {{"S", r.storeId}, {"G", r.goodsId}, {"N", r.state}, {"D", date}});
        }
    });
}
