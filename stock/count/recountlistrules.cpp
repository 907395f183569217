// The count list's rows.
#include "stock/count/recountlistrules.h"

#include "platform/db/dataset/query.h"

// Each optional condition is appended together with its parameter through add, so placeholders and
// values stay paired. TYPEA shows the smallest type text of the goods, but the type filter uses
// EXISTS, so goods matching on any of their types pass even when the shown TYPEA differs. The
// sheet matches the name as typed and skips the warehouse. The query listing appends % and always
// binds the warehouse name, even an empty one.
std::vector<TCountListRow> ReadCountList(TDatabase& db, const TCountListConditions& c,
                                         bool forSheet) {
    QString sql = QStringLiteral(
        "SELECT A.RECOUNTNO, A.GOODSNO, A.GOODSNAME, A.STOCKQTY, A.RECOUNTQTY, A.WHEREA, "
        "B.STORENAME, C.FORMATA, C.GOODSCOST, (SELECT MIN(D.TYPEA) FROM GOODTYPE D WHERE "
        "D.GOODSID = A.GOODSID) AS TYPEA FROM RECOUNTS A JOIN RECOUNT B ON B.RECOUNTNO = "
        "A.RECOUNTNO JOIN GOODS C ON C.GOODSID = A.GOODSID WHERE 1 = 1");
    BoundParams p;
    auto add = [&](const QString& condition, const char* name, const QVariant& value) {
        sql += condition;
        p.emplace_back(QString::fromLatin1(name), value);
    };
    if (!c.typeText.isEmpty())
        add(QStringLiteral(" AND EXISTS (SELECT 1 FROM GOODTYPE D WHERE D.GOODSID = A.GOODSID "
                           "AND D.TYPEA LIKE :TYPE)"),
            "TYPE", c.typeText + QLatin1Char('%'));
    if (!c.noFrom.isEmpty()) add(QStringLiteral(" AND A.RECOUNTNO >= :NO1"), "NO1", c.noFrom);
    if (!c.noTo.isEmpty()) add(QStringLiteral(" AND A.RECOUNTNO <= :NO2"), "NO2", c.noTo);
    if (!c.goodsName.isEmpty())
        add(QStringLiteral(" AND A.GOODSNAME LIKE :NAME"), "NAME",
            forSheet ? c.goodsName : c.goodsName + QLatin1Char('%'));
    if (!forSheet) add(QStringLiteral(" AND B.STORENAME = :STORE"), "STORE", c.storeName);
    if (!c.place.isEmpty()) add(QStringLiteral(" AND A.WHEREA = :PLACE"), "PLACE", c.place);
    // A null STOPMARK counts as not stopped.
    if (!c.includeStopped) sql += QStringLiteral(" AND COALESCE(C.STOPMARK, '') <> 'True'");
    sql += forSheet ? QStringLiteral(" ORDER BY A.RECOUNTNO, A.GOODSNO")
                    : QStringLiteral(" ORDER BY A.GOODSNO, A.RECOUNTNO");
    std::vector<TCountListRow> rows;
    auto q = OpenBound(db, sql, p);
    for (q->First(); !q->Eof(); q->Next()) {
        TCountListRow r;
        auto text = [&](const char* f) {
            return q->FieldByName(QString::fromLatin1(f))->AsString();
        };
        r.recountNo = text("RECOUNTNO");
        r.goodsNo = text("GOODSNO");
        r.goodsName = text("GOODSNAME");
        r.formata = text("FORMATA");
        r.typeA = text("TYPEA");
        r.whereA = text("WHEREA");
        r.storeName = text("STORENAME");
        r.stockQty = q->FieldByName(QStringLiteral("STOCKQTY"))->AsFloat();
        r.goodsCost = q->FieldByName(QStringLiteral("GOODSCOST"))->AsFloat();
        r.recountQty = q->FieldByName(QStringLiteral("RECOUNTQTY"))->AsVariant();
        // An uncounted line leaves both differences as empty QVariants. A book quantity of 10,
        // counted as 7 at a cost of 2.5, gives diffQty -3 and diffAmount -7.5.
        if (r.recountQty.isValid() && !r.recountQty.isNull()) {
            const double diff = r.recountQty.toDouble() - r.stockQty;
            r.diffQty = diff;
            r.diffAmount = diff * r.goodsCost;
        }
        rows.push_back(r);
    }
    return rows;
}

// An empty QVariant converts to 0, so uncounted lines add nothing; rows of -7.5 and 4 sum to -3.5.
double CountListTotal(const std::vector<TCountListRow>& rows) {
    double total = 0;
    for (const TCountListRow& r : rows) total += r.diffAmount.toDouble();
    return total;
}
