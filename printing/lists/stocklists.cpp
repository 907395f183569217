// The stock list and unsold-goods statements.
#include "printing/lists/stocklists.h"

#include "core/boundstatement.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"
#include "reports/conditions.h"

namespace {

// The buyer chosen by name: a name not in BUYER (or "全部人員") chooses every buyer.
QVariant buyerId(TDatabase& db, const QString& name) {
    // Empty and 全部人員 return null without a query, the same null an unknown name gets from the
    // empty result below.
    if (name.isEmpty() || name == kAllBuyers) return {};
    auto q = OpenBound(db, QStringLiteral("SELECT BUYERID FROM BUYER WHERE NAMEA = :N"),
                       {{QStringLiteral("N"), name}});
    return q->IsEmpty() ? QVariant() : QVariant(q->Fields()[0]->AsInteger());
}

// A stopped goods says "True"; an empty mark is not stopped.
const QString kNotStopped = QStringLiteral("COALESCE(GOODS.STOPMARK, '') <> 'True'");

}  // namespace

// Each condition goes into w together with its named parameter, so the SQL text carries only
// placeholders and the values travel with the statement.
ReportStatement StockListStatement(TDatabase& db, const StockListConditions& c, bool distinct) {
    SqlConditions w;
    w.add(QStringLiteral("STORE.STORENAME = :STORE"), QStringLiteral("STORE"), c.warehouse);
    // The place, type and goods-number ranges each bind under their own name, so several ranges
    // can share one statement.
    w.addRange(QStringLiteral("STOCK.PLACEID"), c.placeFrom, c.placeTo, QStringLiteral("PLACE"));
    w.addRange(QStringLiteral("GOODS.TYPEID"), c.typeFrom, c.typeTo, QStringLiteral("TYPE"));
    w.addRange(QStringLiteral("GOODS.GOODSNO"), c.goodsFrom, c.goodsTo, QStringLiteral("NO"));
    w.addStartsWith(QStringLiteral("GOODS.GOODSNAME"), QStringLiteral("NAME"), c.namePrefix);
    w.add(QStringLiteral("STOCK.BUYER = :BUYER"), QStringLiteral("BUYER"), buyerId(db, c.buyer));
    // Stopped goods are left out unless the form asks for them.
    if (!c.includeStopped) w.addFixed(kNotStopped);
    // The buyer's name is joined so that a column switched to 倉管採購 has something to show.
    const QString sql = QStringLiteral(
                            "SELECT %1GOODS.GOODSID, GOODS.GOODSNO, GOODS.GOODSNAME, GOODS.TYPEID, "
                            "GOODS.FORMATA, STOCK.STARTQTY, STOCK.STOCKQTY, GOODS.GOODSCOST, "
                            "STORE.STORENAME, STOCK.BUYER, STOCK.STOCKSAFE, STOCK.WHEREA, "
                            "STOCK.STOCKMAX, STOCK.STARTDATE, STOCK.STOCKDATE, STOCK.STOCKRENUM, "
                            "STOCK.OUTDATE, STOCK.INDATE, STOCK.STARTBILLQTY, STOCK.NOWBILLQTY, "
                            "PHRASE01.TYPEA, STOCK.PLACEID, STOREPLACE.PLACENAME, BUYER.NAMEA, "
                            "STOCK.STOCKQTY * GOODS.GOODSCOST AS TVALUE "
                            "FROM STOCK JOIN STORE ON STOCK.STOREID = STORE.STOREID "
                            "JOIN GOODS ON STOCK.GOODSID = GOODS.GOODSID "
                            "LEFT JOIN GOODTYPE ON GOODS.GOODSID = GOODTYPE.GOODSID "
                            "LEFT JOIN PHRASE01 ON GOODS.TYPEID = PHRASE01.TYPEID "
                            "LEFT JOIN STOREPLACE ON STOCK.PLACEID = STOREPLACE.PLACEID "
                            "LEFT JOIN BUYER ON STOCK.BUYER = BUYER.BUYERID WHERE 1 = 1")
                            .arg(distinct ? QStringLiteral("DISTINCT ") : QString()) +
                        w.text() + QStringLiteral(" ORDER BY GOODS.GOODSNO");
    // GOODTYPE is joined but none of its columns is selected, so a goods with several GOODTYPE
    // rows repeats its stock row; the distinct form collapses those repeats. The conditions are
    // appended after WHERE 1 = 1, and ORDER BY follows them.
    return {sql, w.params()};
}

// Builds the statement and reads its rows with the bound parameters.
ReportRows ReadStockList(TDatabase& db, const StockListConditions& c, bool distinct) {
    const ReportStatement s = StockListStatement(db, c, distinct);
    return ReadRows(db, s.sql, s.params);
}

// Expects a three-digit Minguo year at positions 0–2, the month at 4–5 and the day at 7–8, as in
// 112/03/05; the characters between them are skipped, not checked. With today 2024-03-10 this
// gives (2024-1911-112)*365 + 0*30 + 5 = 370.
QVariant DelayDays(const QString& outDate, const QDate& today) {
    const QString d = outDate.trimmed();
    if (d.isEmpty()) return {};
    const int y = d.mid(0, 3).toInt(), m = d.mid(4, 2).toInt(), day = d.mid(7, 2).toInt();
    return (today.year() - 1911 - y) * 365 + (today.month() - m) * 30 + (today.day() - day);
}

ReportRows ReadUnsold(TDatabase& db, const UnsoldConditions& c, UnsoldUse use, const QDate& today) {
    SqlConditions w;
    w.add(QStringLiteral("STORE.STORENAME = :STORE"), QStringLiteral("STORE"), c.warehouse);
    w.addRange(QStringLiteral("GOODS.GOODSNO"), c.goodsFrom, c.goodsTo, QStringLiteral("NO"));
    // 採購人員 is the buyer in charge of the stock row, named as BUYER names them.
    if (!c.buyer.trimmed().isEmpty())
        w.add(QStringLiteral("STOCK.BUYER IN (SELECT BUYERID FROM BUYER WHERE NAMEA = :BUYER)"),
              QStringLiteral("BUYER"), c.buyer.trimmed());
    // When DateBound gives an empty string, no sale-date bound is added.
    const QString since = DateBound(c.sinceDate);
    if (!since.isEmpty()) {
        // A goods never sold has no last sale to be on or before the date.
        w.addFixed(QStringLiteral("COALESCE(STOCK.OUTDATE, '') <> ''"));
        // OUTDATE is compared as text with the value from DateBound, so the order only holds when
        // both use the same fixed-width form.
        w.add(QStringLiteral("STOCK.OUTDATE <= :SINCE"), QStringLiteral("SINCE"), since);
    }
    if (!c.includeStopped) w.addFixed(kNotStopped);
    // The type and place ranges are bound only for the screen; the sheet gets every type and
    // place.
    if (use == UnsoldUse::Screen) {
        w.addRange(QStringLiteral("STOCK.PLACEID"), c.placeFrom, c.placeTo,
                   QStringLiteral("PLACE"));
        w.addRange(QStringLiteral("GOODS.TYPEID"), c.typeFrom, c.typeTo, QStringLiteral("TYPE"));
    }
    const QString sql = QStringLiteral(
                            "SELECT GOODS.GOODSID, GOODS.GOODSNO, GOODS.GOODSNAME, STOCK.OUTDATE, "
                            "GOODTYPE.TYPEA, STOCK.STOCKQTY, STOCK.STOCKRENUM, GOODS.GOODSCOST, "
                            "GOODS.PRICE2, STORE.STORENAME, STOCK.PLACEID, GOODS.TYPEID, "
                            "STOCK.STOCKRENUM * GOODS.GOODSCOST AS TVALUE "
                            "FROM STOCK JOIN STORE ON STOCK.STOREID = STORE.STOREID "
                            "JOIN GOODS ON STOCK.GOODSID = GOODS.GOODSID "
                            "LEFT JOIN GOODTYPE ON GOODS.GOODSID = GOODTYPE.GOODSID WHERE 1 = 1") +
                        w.text() + QStringLiteral(" ORDER BY GOODS.GOODSNO");
    // TVALUE here is based on STOCKRENUM, not on STOCKQTY as in the stock list.
    ReportRows rows = ReadRows(db, sql, w.params(), 1);
    // DELAYDAYS is added to each row after reading, computed from its OUTDATE text; rows without a
    // last sale get null.
    for (int r = 0; r < rows.size(); ++r)
        rows.set(r, QStringLiteral("DELAYDAYS"), DelayDays(rows.text(r, "OUTDATE"), today));
    return rows;
}
