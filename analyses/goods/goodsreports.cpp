// Statements of the goods reports. Return halves are their document halves negated; retail
// sales count once completed (a sale date), and never for goods no longer in the goods table.
#include "analyses/goods/goodsreports.h"

#include "core/boundstatement.h"
#include "core/rounding.h"

namespace {

// The retail company column: "門市銷貨" filled with blanks to thirty characters.
const QString kRetailCorp = QStringLiteral("門市銷貨") + QString(26, QLatin1Char(' '));

}  // namespace

// An empty goods number returns no rows and zero totals. The sales side matches with LIKE, so the
// pattern may hold wildcards, and lists slips, returns and retail lines by date then number. The
// purchase side matches the number exactly.
GoodsLines QueryGoodsLines(TDatabase& db, GoodsSide side, const StatPeriod& period,
                           const QString& goodsNo) {
    GoodsLines r;
    if (goodsNo.isEmpty()) return r;
    const BoundParams params = {{"G", goodsNo}, {"D1", period.start}, {"D2", period.end}};
    if (side == GoodsSide::Sales) {
        auto half = [](const QString& io, const QString& head, const QString& lines,
                       const QString& no, const QString& date, const QString& sign) {
            // Tax is net times the header's percent: QTYU × PRICEU × DISCOUNT × TAX / 10000; for
            // example, 4 × 50 × 90 × 5 / 10000 = 9.
            const QString net = QStringLiteral("L.QTYU * L.PRICEU * L.DISCOUNT / 100");
            return QStringLiteral(
                       "SELECT '%1' AS IO, H.%4 AS OUTNO, H.%5 AS OUTDATE, %6L.QTYU AS QTY, "
                       "L.PRICEU AS PRICE, L.GOODSNO AS GOODSNO, %6(%7) AS Scount, H.CUSFACNO AS "
                       "CUSFACNO, C.CORP AS CORP, L.UNIT AS UNIT, %6(L.QTYU * L.PRICEU * "
                       "L.DISCOUNT "
                       "* H.TAX / 10000) AS TAX, %6L.QTY AS qtynum FROM %2 H JOIN %3 L ON L.%4 = "
                       "H.%4 JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE L.GOODSNO LIKE :G AND "
                       "H.%5 >= :D1 AND H.%5 <= :D2")
                .arg(io, head, lines, no, date, sign, net);
        };
        // Retail lines have a blank customer number, kRetailCorp as the company (bound as :RC),
        // and the unit from GOODS.UNIT3.
        const QString sql =
            half("銷貨", "OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", {}) + " UNION ALL " +
            half("退貨", "OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "-") +
            QStringLiteral(
                " UNION ALL SELECT '門市', H.SALENO, H.SALEDATE, L.QTY, L.PRICE, L.GOODSNO, L.QTY "
                "* "
                "L.PRICE * L.PERCENT / 100, '         ', :RC, G.UNIT3, L.QTY * L.PRICE * L.PERCENT "
                "* H.TAX / 10000, L.QTY FROM RETAILS H JOIN RETAILSS L ON L.SALENO = H.SALENO JOIN "
                "GOODS G ON G.GOODSNO = L.GOODSNO WHERE L.GOODSNO LIKE :G AND H.SALEDATE >= :D1 "
                "AND "
                "H.SALEDATE <= :D2 AND H.SALEDATE <> '' ORDER BY 3, 2");
        BoundParams p = params;
        p.push_back({"RC", kRetailCorp});
        r.rows = ReadRows(db, sql, p);
        // Each line's net and tax are rounded to whole units before adding. For example, two nets
        // of 10.4 total 20, not the 21 of rounding 20.8. The quantity total uses L.QTY (qtynum),
        // not QTYU.
        for (int i = r.rows.size() - 1; i >= 0; --i) {
            r.net += RoundDec(0, r.rows.number(i, "Scount"));
            r.qty += r.rows.number(i, "qtynum");
            r.tax += RoundDec(0, r.rows.number(i, "TAX"));
        }
        return r;
    }
    // LEFT JOIN keeps purchase lines whose supplier has no CUSFAC row, with a NULL Corp. The sales
    // side's inner join drops such lines.
    auto half = [](const QString& io, const QString& head, const QString& lines, const QString& no,
                   const QString& date, const QString& sign) {
        return QStringLiteral(
                   "SELECT H.%4 AS InNO, H.%5 AS InDate, %6L.QTYU AS Qty, L.PRICEU AS Price, "
                   "L.GOODSNO AS GoodsNo, L.GOODSNAME AS GoodsName, L.UNIT AS Unit, %6(L.QTYU * "
                   "L.PRICEU * L.DISCOUNT / 100) AS Scount, '%1' AS IO, H.CUSFACNO AS CusfacNo, "
                   "C.CORP AS Corp, %6L.QTY AS QtyNum FROM %2 H JOIN %3 L ON L.%4 = H.%4 LEFT JOIN "
                   "CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE L.GOODSNO = :G AND H.%5 >= :D1 AND "
                   "H.%5 <= :D2")
            .arg(io, head, lines, no, date, sign);
    };
    // Sorted by date, then number, then amount descending.
    r.rows = ReadRows(db,
                      half("進貨", "INDATA", "INDATAS", "INNO", "INDATE", {}) + " UNION ALL " +
                          half("進退", "INDATAB", "INDATABS", "INBNO", "INBDATE", "-") +
                          " ORDER BY 2, 1, 8 DESC",
                      params);
    for (int i = r.rows.size() - 1; i >= 0; --i) {
        // Purchase totals are added unrounded, unlike the sales side.
        r.net += r.rows.number(i, "Scount");
        r.qty += r.rows.number(i, "QtyNum");
    }
    return r;
}

GoodsDays QueryGoodsDays(TDatabase& db, GoodsSide side, const StatPeriod& period,
                         const QString& goodsPattern) {
    GoodsDays r;
    // Every call refills TEMPGOODS from empty before ReadDayTotals reads it.
    ResetScratch(db, ScratchTable::TempGoods);
    const BoundParams params = {{"G", goodsPattern}, {"D1", period.start}, {"D2", period.end}};
    const bool sales = side == GoodsSide::Sales;
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, bool isReturn) {
        // Only headers with FINISH = 'Y' count. Sold lines fill QTY and Stotal, and returns fill
        // NQTY and NStotal negated, so each row has 0 on the other side.
        const QString amount = QStringLiteral("L.PRICE * L.QTY * L.DISCOUNT / 100");
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.TEMPGOODS (OUTDATE, FINISH, GOODSNO, GOODSNAME, "
                                 "QTY, Stotal, NQTY, NStotal) SELECT H.%1, 'Y', L.GOODSNO, "
                                 "L.GOODSNAME, %2, %3, %4, %5 FROM %6 H JOIN %7 L ON L.%8 = H.%8 "
                                 "WHERE H.FINISH = 'Y' AND L.GOODSNO LIKE :G AND H.%1 >= :D1 AND "
                                 "H.%1 <= :D2")
                      .arg(date, isReturn ? "0" : "L.QTY", isReturn ? "0" : amount,
                           isReturn ? "-L.QTY" : "0", isReturn ? "-(" + amount + ")" : "0", head,
                           lines, no),
                  params);
    };
    if (sales) {
        fill("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", false);
        fill("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", true);
        ExecBound(db,
                  QStringLiteral(
                      "INSERT INTO temp.TEMPGOODS (OUTDATE, FINISH, GOODSNO, GOODSNAME, QTY, "
                      "Stotal, NQTY, NStotal) SELECT H.SALEDATE, 'Y', L.GOODSNO, G.GOODSNAME, "
                      "L.QTY, L.PRICE * L.QTY * L.PERCENT / 100, 0, 0 FROM RETAILS H JOIN RETAILSS "
                      "L ON L.SALENO = H.SALENO JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE "
                      "L.GOODSNO LIKE :G AND H.SALEDATE >= :D1 AND H.SALEDATE <= :D2 AND "
                      "H.SALEDATE <> ''"),
                  params);
        // A day's sold amount adds each line rounded to whole units; returns stay as they are.
        ReportRows amounts = ReadRows(db, QStringLiteral("SELECT ROWID AS RID, Stotal FROM "
                                                         "temp.TEMPGOODS WHERE Stotal <> 0"));
        // Return rows carry Stotal 0, so the WHERE leaves them out. Each remaining row is rounded
        // in place through its ROWID; for example, 180.6 becomes 181.
        for (int i = 0; i < amounts.size(); ++i)
            ExecBound(
                db, QStringLiteral("UPDATE temp.TEMPGOODS SET Stotal = :S WHERE ROWID = :R"),
                {{"S", RoundDec(0, amounts.number(i, "Stotal"))}, {"R", amounts.value(i, "RID")}});
        // The tax looks at every slip and return of the goods, finished or not.
        auto taxOf = [&](const QString& head, const QString& lines, const QString& no,
                         const QString& date) {
            return ScalarBound(db,
                               QStringLiteral("SELECT SUM(L.QTY * L.PRICE * L.DISCOUNT / 100 * "
                                              "H.TAX / 100) FROM %1 H JOIN %2 L ON L.%3 = H.%3 "
                                              "WHERE L.GOODSNO LIKE :G AND H.%4 >= :D1 AND H.%4 <= "
                                              ":D2")
                                   .arg(head, lines, no, date),
                               params);
        };
        // The returns' tax is subtracted from the slips' tax.
        r.tax = taxOf("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE") -
                taxOf("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE");
    } else {
        fill("INDATA", "INDATAS", "INNO", "INDATE", false);
        fill("INDATAB", "INDATABS", "INBNO", "INBDATE", true);
    }
    // Assigning through the base reference replaces only the DayTotals part of r, so r.tax keeps
    // the value set above.
    static_cast<DayTotals&>(r) = ReadDayTotals(db);
    return r;
}

GoodsPurchases QueryGoodsPurchases(TDatabase& db, const StatPeriod& period, bool byAmount) {
    GoodsPurchases r;
    ResetScratch(db, ScratchTable::GoodsSumValue);
    const BoundParams params = {{"D1", period.start}, {"D2", period.end}};
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& sign) {
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.GOODSSUMVALUE (GOODSNO, QTY, PRICE, GOODSNAME, "
                                 "OUTDATE) SELECT L.GOODSNO, %1L.QTY, %1(L.PRICE * L.QTY * "
                                 "L.DISCOUNT / 100), L.GOODSNAME, H.%2 FROM %3 H JOIN %4 L ON L.%5 "
                                 "= H.%5 WHERE H.%2 >= :D1 AND H.%2 <= :D2")
                      .arg(sign, date, head, lines, no),
                  params);
    };
    fill("INDATA", "INDATAS", "INNO", "INDATE", {});
    fill("INDATAB", "INDATABS", "INBNO", "INBDATE", "-");
    // Totals are taken over all lines before grouping; the shares below divide by them.
    r.sq = ScalarBound(db, QStringLiteral("SELECT SUM(QTY) FROM temp.GOODSSUMVALUE"));
    r.sp = ScalarBound(db, QStringLiteral("SELECT SUM(PRICE) FROM temp.GOODSSUMVALUE"));
    // Ties go by goods number.
    r.rows = ReadRows(db,
                      QStringLiteral("SELECT GOODSNO, GOODSNAME, SUM(QTY) AS SQTY, SUM(PRICE) AS "
                                     "SPRICE FROM temp.GOODSSUMVALUE GROUP BY GOODSNO, GOODSNAME "
                                     "ORDER BY %1 DESC, GOODSNO")
                          .arg(byAmount ? "SPRICE" : "SQTY"),
                      {}, 1);
    // A quantity share is used only when the quantity is positive. A negative quantity uses the
    // amount share, and a zero quantity leaves Srote null, unless the ordering is by amount.
    for (int i = 0; i < r.rows.size(); ++i) {
        const double q = r.rows.number(i, "SQTY"), p = r.rows.number(i, "SPRICE");
        QVariant share;
        if (byAmount)
            share = Share(p, r.sp, 2);
        else if (q > 0)
            share = Share(q, r.sq, 2);
        else if (q < 0)
            share = Share(p, r.sp, 2);  // more returned than received: its amount
        r.rows.set(i, QStringLiteral("Srote"), share);
    }
    return r;
}
