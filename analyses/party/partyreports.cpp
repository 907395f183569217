// Statements of the party reports. The return half of every union is the document half with its
// quantity and amounts negated; conditions bind the same values to both halves.
#include "analyses/party/partyreports.h"

#include <cmath>

#include "core/boundstatement.h"

namespace {

// The tables and fields of one side: documents, then returns.
struct Side {
    // Each name here is spliced into statement text through arg, so it must be a table or column
    // name; only the party, dates, way and goods values are bound.
    QString head, lines, no, date, way;       // documents
    QString rhead, rlines, rno, rdate, rway;  // returns
    bool returnsNeedGoods;                    // return lines of deleted goods are not listed
};

// Customers pair sales documents with sales returns, and vendors pair receivings with purchase
// returns. The way column swaps between halves: customers keep GETWAY on documents and PAYWAY on
// returns, vendors the reverse. Any value other than Customer yields the vendor tables.
Side SideOf(PartySide s) {
    if (s == PartySide::Customer)
        return {"OUTDATA",  "OUTDATAS", "OUTNO",    "OUTDATE", "GETWAY", "OUTDATB",
                "OUTDATBS", "OUTBNO",   "OUTBDATE", "PAYWAY",  true};
    return {"INDATA",   "INDATAS", "INNO",    "INDATE", "PAYWAY", "INDATAB",
            "INDATABS", "INBNO",   "INBDATE", "GETWAY", false};
}

// D1 and D2 are inclusive date bounds. P is matched with LIKE in the line and goods statements but
// with = in the discount sums, so the same party text can select differently there.
BoundParams PeriodParams(const StatPeriod& p, const QString& party) {
    return {{"D1", p.start}, {"D2", p.end}, {"P", party}};
}

// One half of a line union. sign: "" or "-".
QString LineHalf(const QString& select, const QString& head, const QString& lines,
                 const QString& no, const QString& date, bool joinGoods, const QString& extra) {
    // The number column is both the join key and the selected number, and the date column is used
    // for both bounds. extra follows the date bound, so a non-empty extra must begin with " AND".
    // For the customer document half this gives "... FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO =
    // H.OUTNO WHERE H.CUSFACNO LIKE :P AND H.OUTDATE >= :D1 AND H.OUTDATE <= :D2".
    return QStringLiteral(
               "SELECT %1 FROM %2 H JOIN %3 L ON L.%4 = H.%4%5 WHERE H.CUSFACNO LIKE :P "
               "AND H.%6 >= :D1 AND H.%6 <= :D2%7")
        .arg(select, head, lines, no,
             joinGoods ? QStringLiteral(" JOIN GOODS G ON G.GOODSNO = L.GOODSNO") : QString(), date,
             extra);
}

// Return rows arrive already negated, so these sums are net of returns. For example, Scount rows
// of 100 and -30 give net 70. An empty qtyField leaves qty at 0.
void SumLines(PartyLines& r, const QString& qtyField) {
    // Summed from the last row to the first, as the lists always have.
    for (int i = r.rows.size() - 1; i >= 0; --i) {
        if (!qtyField.isEmpty()) r.qty += r.rows.number(i, qtyField);
        r.net += r.rows.number(i, QStringLiteral("Scount"));
        r.tax += r.rows.number(i, QStringLiteral("taxvalue"));
    }
}

}  // namespace

PartyLines QueryPartyLines(TDatabase& db, PartySide side, const StatPeriod& period,
                           const QString& party, const QString& way) {
    PartyLines r;
    // An empty party returns empty rows and zero totals without querying.
    if (party.isEmpty()) return r;
    const Side s = SideOf(side);
    BoundParams params = PeriodParams(period, party);
    // An empty way and "%" both drop the W parameter and the way condition entirely.
    const bool everyWay = way.isEmpty() || way == QStringLiteral("%");
    if (!everyWay) params.push_back({"W", way});
    const QString amount = QStringLiteral("L.QTYU * L.PRICEU * L.DISCOUNT / 100");
    // Both halves use the same aliases (OUTNO, OUTDATE, GETWAY) on either side, so the union and
    // the grid see one column set. The sign negates QTY, Scount and taxvalue but not PRICE. For
    // example, QTYU 2, PRICEU 50, DISCOUNT 90 and TAX 5 give Scount 90 and taxvalue 4.5; the same
    // line in the return half gives -90 and -4.5.
    auto select = [&](const QString& no, const QString& date, const QString& wayField,
                      const QString& sign) {
        return QStringLiteral(
                   "H.%1 AS OUTNO, H.%2 AS OUTDATE, L.SUBNO AS SUBNO, H.%3 AS GETWAY, %4L.QTYU AS "
                   "QTY, L.PRICEU AS PRICE, H.CUSFACNO AS CUSFACNO, L.GOODSNO AS GOODSNO, "
                   "L.GOODSNAME AS GOODSNAME, L.UNIT AS UNIT, L.NOTE AS NOTE, %4(%5) AS Scount, "
                   "%4(%5) * H.TAX / 100 AS taxvalue")
            .arg(no, date, wayField, sign, amount);
    };
    // This takes the field per half because documents and returns keep the way in different
    // columns.
    auto wayCond = [&](const QString& f) {
        return everyWay ? QString() : QStringLiteral(" AND H.%1 = :W").arg(f);
    };
    // ORDER BY 2, 1, 3 sorts the merged halves by date, then number, then SUBNO, so returns
    // interleave with documents by date.
    const QString sql = LineHalf(select(s.no, s.date, s.way, {}), s.head, s.lines, s.no, s.date,
                                 false, wayCond(s.way)) +
                        QStringLiteral(" UNION ALL ") +
                        LineHalf(select(s.rno, s.rdate, s.rway, QStringLiteral("-")), s.rhead,
                                 s.rlines, s.rno, s.rdate, s.returnsNeedGoods, wayCond(s.rway)) +
                        QStringLiteral(" ORDER BY 2, 1, 3");
    r.rows = ReadRows(db, sql, params);
    SumLines(r, {});
    // The book discount counts only the party whose number equals the typed text.
    const BoundParams dp = {{"D1", period.start}, {"D2", period.end}, {"P", party}};
    // dp omits W, so the header discount ignores the way filter. Return discounts are subtracted
    // from document discounts.
    r.discount =
        ScalarBound(db,
                    QStringLiteral("SELECT SUM(DISCOUNT) FROM %1 WHERE CUSFACNO = :P AND %2 >= :D1 "
                                   "AND %2 <= :D2")
                        .arg(s.head, s.date),
                    dp) -
        ScalarBound(db,
                    QStringLiteral("SELECT SUM(DISCOUNT) FROM %1 WHERE CUSFACNO = :P AND %2 >= :D1 "
                                   "AND %2 <= :D2")
                        .arg(s.rhead, s.rdate),
                    dp);
    return r;
}

PartyLines QueryPartyGoodsLines(TDatabase& db, PartySide side, const StatPeriod& period,
                                const QString& party, const QString& goods) {
    PartyLines r;
    if (party.isEmpty()) return r;
    const Side s = SideOf(side);
    BoundParams params = PeriodParams(period, party);
    // Whitespace-only goods text also counts as every goods item. The way check above does not
    // trim. A goods value other than "%" is still bound with LIKE, so it may be a pattern.
    const bool everyGoods = goods.trimmed().isEmpty() || goods == QStringLiteral("%");
    if (!everyGoods) params.push_back({"G", goods});
    // This is the one column that differs by side: customers show the line DISCOUNT, vendors show
    // FORMATA as Formata.
    const QString extraField = side == PartySide::Customer
                                   ? QStringLiteral("L.DISCOUNT AS DISCOUNT")
                                   : QStringLiteral("L.FORMATA AS Formata");
    const QString amount = QStringLiteral("L.QTYU * L.PRICEU * L.DISCOUNT / 100");
    auto select = [&](const QString& no, const QString& date, const QString& sign) {
        // QTYU and QTY are both negated in the return half. QTYNUM is what SumLines adds into qty.
        return QStringLiteral(
                   "H.%1 AS OUTNO, H.%2 AS OUTDATE, L.SUBNO AS SUBNO, %3L.QTYU AS QTY, %3L.QTY AS "
                   "QTYNUM, L.PRICEU AS PRICE, H.CUSFACNO AS CUSFACNO, L.GOODSNO AS GOODSNO, "
                   "L.GOODSNAME AS GOODSNAME, L.UNIT AS UNIT, %4, %3(%5) AS Scount, %3(%5) * H.TAX "
                   "/ 100 AS taxvalue")
            .arg(no, date, sign, extraField, amount);
    };
    const QString goodsCond = everyGoods ? QString() : QStringLiteral(" AND L.GOODSNO LIKE :G");
    const QString sql =
        LineHalf(select(s.no, s.date, {}), s.head, s.lines, s.no, s.date, false, goodsCond) +
        QStringLiteral(" UNION ALL ") +
        LineHalf(select(s.rno, s.rdate, QStringLiteral("-")), s.rhead, s.rlines, s.rno, s.rdate,
                 s.returnsNeedGoods, goodsCond) +
        QStringLiteral(" ORDER BY 2, 1, 3");
    r.rows = ReadRows(db, sql, params);
    SumLines(r, QStringLiteral("QTYNUM"));
    return r;
}

// This has no empty-party check; an empty pattern runs the statements like any other value. Call
// order matters: the scratch table is reset, filled with documents and then returns, then summed
// and grouped.
PartyGoods QueryPartyGoods(TDatabase& db, PartySide side, const StatPeriod& period,
                           const QString& party) {
    PartyGoods r;
    const Side s = SideOf(side);
    ResetScratch(db, ScratchTable::GoodsSumValue);
    const BoundParams params = PeriodParams(period, party);
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& sign) {
        // Unlike the line lists, this uses L.QTY and L.PRICE. The return half negates QTY, PRICE
        // and Stotal alike.
        ExecBound(db,
                  QStringLiteral(
                      "INSERT INTO temp.GOODSSUMVALUE (GOODSNO, QTY, PRICE, Stotal, GOODSNAME, "
                      "OUTNO, OUTDATE, CUSFACNO) SELECT L.GOODSNO, %1L.QTY, %1L.PRICE, %1(L.QTY * "
                      "L.PRICE) * L.DISCOUNT / 100, L.GOODSNAME, H.%2, H.%3, H.CUSFACNO FROM %4 H "
                      "JOIN %5 L ON L.%2 = H.%2 WHERE H.CUSFACNO LIKE :P AND H.%3 >= :D1 AND H.%3 "
                      "<= :D2")
                      .arg(sign, no, date, head, lines),
                  params);
    };
    fill(s.head, s.lines, s.no, s.date, {});
    fill(s.rhead, s.rlines, s.rno, s.rdate, QStringLiteral("-"));
    // No parameters are needed because the scratch table holds only this call's rows.
    r.ss = ScalarBound(db, QStringLiteral("SELECT SUM(Stotal) FROM temp.GOODSSUMVALUE"));
    auto taxOf = [&](const QString& head, const QString& lines, const QString& no,
                     const QString& date) {
        // Tax comes from the base tables because the scratch rows carry no header TAX. Neither
        // call is signed, so the subtraction below nets returns.
        return ScalarBound(
            db,
            QStringLiteral("SELECT SUM(L.QTY * L.PRICE * L.DISCOUNT / 100 * H.TAX / 100) FROM %1 H "
                           "JOIN %2 L ON L.%3 = H.%3 WHERE H.CUSFACNO LIKE :P AND H.%4 >= :D1 AND "
                           "H.%4 <= :D2")
                .arg(head, lines, no, date),
            params);
    };
    r.tax = taxOf(s.head, s.lines, s.no, s.date) - taxOf(s.rhead, s.rlines, s.rno, s.rdate);
    // Vendors group by name alone: two goods of one name make one row.
    const bool customers = side == PartySide::Customer;
    // Sagv is NULL when a group's quantity sums to zero, for example 5 sold and 5 returned, which
    // avoids dividing by zero. Customers group by name and number, vendors by name only.
    r.rows = ReadRows(
        db,
        QStringLiteral("SELECT %1GOODSNAME, SUM(QTY) AS Sqty, CASE WHEN SUM(QTY) = 0 THEN NULL "
                       "ELSE SUM(Stotal) / SUM(QTY) END AS Sagv, SUM(Stotal) AS Sstotal FROM "
                       "temp.GOODSSUMVALUE GROUP BY GOODSNAME%2 ORDER BY Sstotal DESC, GOODSNAME")
            .arg(customers ? QStringLiteral("GOODSNO, ") : QString(),
                 customers ? QStringLiteral(", GOODSNO") : QString()),
        {}, 1);
    // Srote relates each group's Sstotal to ss, the sum over every row, through Share.
    for (int i = 0; i < r.rows.size(); ++i)
        r.rows.set(i, QStringLiteral("Srote"), Share(r.rows.number(i, "Sstotal"), r.ss));
    return r;
}

double AllParties::total() const {
    // For example, ssale 1000, tax 50 and discount 20 give 1030 for customers; vendors use smoney
    // in place of ssale.
    return (side == PartySide::Customer ? ssale : smoney) + tax - discount;
}

AllParties QueryAllParties(TDatabase& db, PartySide side, const StatPeriod& period, bool byFirst) {
    AllParties r;
    r.side = side;
    const Side s = SideOf(side);
    const bool customers = side == PartySide::Customer;
    const BoundParams params = {{"D1", period.start}, {"D2", period.end}};
    // One grouped statement over the lines: each line's tax goes along, so that neither a
    // scratch table nor a second pass over the lines is needed.
    auto half = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& sign) {
        const QString net = QStringLiteral("L.QTYU * L.PRICEU * L.DISCOUNT / 100");
        // For customers, ST is the net amount and SV is net minus QTY × GOODSCOST. For example,
        // QTYU 2, PRICEU 50, DISCOUNT 100, QTY 2 and GOODSCOST 30 give ST 100 and SV 40. For
        // vendors, ST is quantity and SV is the QTY/PRICE amount.
        const QString stotal = customers ? sign + "(" + net + ")" : sign + "L.QTY";
        const QString sumvalue = customers ? sign + "(" + net + " - L.QTY * L.GOODSCOST)"
                                           : sign + "(L.QTY * L.PRICE * L.DISCOUNT / 100)";
        // Tax uses QTY and PRICE rather than QTYU and PRICEU, and the sign nets returns.
        const QString tax =
            sign + QStringLiteral("(L.QTY * L.PRICE * L.DISCOUNT / 100 * H.TAX / 100)");
        // NO carries the party number out of the union for the left join to CUSFAC.
        return QStringLiteral(
                   "SELECT H.CUSFACNO AS NO, %1 AS ST, %2 AS SV, %3 AS TX FROM %4 H "
                   "JOIN %5 L ON L.%6 = H.%6 WHERE H.%7 >= :D1 AND H.%7 <= :D2")
            .arg(stotal, sumvalue, tax, head, lines, no, date);
    };
    // A party missing from the partner table groups under an empty number and name.
    r.rows = ReadRows(
        db,
        QStringLiteral("SELECT COALESCE(C.CUSFACNO, '') AS CUSFACNO, COALESCE(C.CORP, '') AS CORP, "
                       "SUM(T.ST) AS ST, SUM(T.SV) AS SV, SUM(T.TX) AS TX FROM (%1 UNION ALL %2) T "
                       "LEFT JOIN CUSFAC C ON C.CUSFACNO = T.NO GROUP BY 1, 2 ORDER BY %3")
            .arg(half(s.head, s.lines, s.no, s.date, {}),
                 half(s.rhead, s.rlines, s.rno, s.rdate, QStringLiteral("-")),
                 byFirst ? QStringLiteral("ST DESC, SV DESC, CUSFACNO")
                         : QStringLiteral("SV DESC, ST DESC, CUSFACNO")),
        params, 1);
    // The totals come from the groups; the tax column is not one of the report's.
    const int tx = r.rows.column(QStringLiteral("TX"));
    // TX is the last selected column, so removing it from a row does not shift ST or SV. The field
    // name is removed only after the loop, so the name lookups inside it still resolve.
    for (int i = 0; i < r.rows.size(); ++i) {
        r.ssale += r.rows.number(i, "ST");
        r.smoney += r.rows.number(i, "SV");
        r.tax += r.rows.rows[size_t(i)].at(tx).toDouble();
        r.rows.rows[size_t(i)].removeAt(tx);
    }
    if (tx >= 0) r.rows.fields.removeAt(tx);
    // This is unfiltered by party: the header discounts of every party in the period, documents
    // minus returns.
    auto discountOf = [&](const QString& head, const QString& date) {
        return ScalarBound(db,
                           QStringLiteral("SELECT SUM(H.DISCOUNT) FROM %1 H WHERE H.%2 >= :D1 AND "
                                          "H.%2 <= :D2")
                               .arg(head, date),
                           params);
    };
    r.discount = discountOf(s.head, s.date) - discountOf(s.rhead, s.rdate);
    // Customers' shares use 0 decimals and vendors' shares use 2.
    const int decimals = customers ? 0 : 2;
    // rote follows the chosen ordering: ST against ssale when byFirst, otherwise SV against
    // smoney.
    for (int i = 0; i < r.rows.size(); ++i)
        r.rows.set(i, QStringLiteral("rote"),
                   byFirst ? Share(r.rows.number(i, "ST"), r.ssale, decimals)
                           : Share(r.rows.number(i, "SV"), r.smoney, decimals));
    return r;
}
