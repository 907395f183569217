// Statements of the period lists and date statistics. Return halves are negated; retail slips
// count once completed (a sale date) and only for goods still in the goods table.
#include "analyses/period/periodreports.h"

#include "core/boundstatement.h"
#include "core/rounding.h"

namespace {

// Binds a period's start to :D1 and its end to :D2, the names every statement here uses.
BoundParams Period(const StatPeriod& p) { return {{"D1", p.start}, {"D2", p.end}}; }

// The retail company column: "門市銷貨" filled with blanks to thirty bytes.
const QString kRetailCorp = QStringLiteral("門市銷貨") + QString(22, QLatin1Char(' '));

}  // namespace

// Reads the sales and returns lines in one union and the store lines in a second statement with
// their own period. It then sums net and tax for each from the rows read.
SalesPeriodLines QuerySalesPeriodLines(TDatabase& db, const StatPeriod& period,
                                       const StatPeriod& retailPeriod) {
    SalesPeriodLines r;
    // The returns half negates quantity and subtotal so its lines reduce the sums. The union is
    // ordered by date, then document number, then subtotal with the largest first.
    r.sales = ReadRows(
        db,
        QStringLiteral(
            "SELECT H.OUTNO AS OUTNO, H.OUTDATE AS OUTDATE, L.GOODSNO AS GOODSNO, L.GOODSNAME AS "
            "GOODSNAME, L.UNIT AS UNIT, L.QTYU AS QTY, L.PRICEU AS PRICE, L.QTYU * L.PRICEU * "
            "L.DISCOUNT / 100 AS Scount, H.CUSFACNO AS CUSFACNO, C.CORP AS CORP, H.TAX AS tax FROM "
            "OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO LEFT JOIN CUSFAC C ON C.CUSFACNO = "
            "H.CUSFACNO WHERE H.OUTDATE >= :D1 AND H.OUTDATE <= :D2 UNION ALL SELECT H.OUTBNO, "
            "H.OUTBDATE, L.GOODSNO, L.GOODSNAME, L.UNIT, -L.QTYU, L.PRICEU, -(L.QTY * L.PRICE * "
            "L.DISCOUNT / 100), H.CUSFACNO, C.CORP, H.TAX FROM OUTDATB H JOIN OUTDATBS L ON "
            "L.OUTBNO = H.OUTBNO LEFT JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE H.OUTBDATE >= "
            ":D1 AND H.OUTBDATE <= :D2 ORDER BY 2, 1, 8 DESC"),
        Period(period));
    // Each store line keeps its header's tax rate under the alias Tax, which the loop below reads
    // by that exact name.
    r.retail =
        ReadRows(db,
                 QStringLiteral(
                     "SELECT H.SALENO AS SALENO, H.SALEDATE AS SALEDATE, L.GOODSNO AS GOODSNO, "
                     "G.GOODSNAME AS GOODSNAME, L.QTY AS QTY, L.PRICE AS PRICE, L.PERCENT AS "
                     "PERCENT, L.MONEYA AS MONEYA, H.TAX AS Tax FROM RETAILS H JOIN RETAILSS L ON "
                     "L.SALENO = H.SALENO JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE H.SALEDATE "
                     ">= :D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> '' ORDER BY H.SALEDATE, "
                     "H.SALENO"),
                 Period(retailPeriod));
    // Tax is worked out per line from its own header's rate. A line of 200 at rate 5 adds 200 to
    // net and 10 to tax; a return of 200 subtracts both.
    for (int i = r.sales.size() - 1; i >= 0; --i) {
        const double s = r.sales.number(i, "Scount");
        r.net += s;
        r.tax += s * r.sales.number(i, "tax") / 100;
    }
    // The store sums follow the same rule on MONEYA: 300 at rate 5 adds 300 and 15.
    for (int i = r.retail.size() - 1; i >= 0; --i) {
        const double m = r.retail.number(i, "MONEYA");
        r.retailNet += m;
        r.retailTax += m * r.retail.number(i, "Tax") / 100;
    }
    return r;
}

// Purchases and their returns are read in one union, with line tax computed in SQL. The returns
// half negates quantity, subtotal and tax. Unit comes from the goods table through a left join, so
// a line whose goods row is gone still appears.
PurchasePeriodLines QueryPurchasePeriodLines(TDatabase& db, const StatPeriod& period) {
    PurchasePeriodLines r;
    r.rows = ReadRows(
        db,
        QStringLiteral(
            "SELECT H.INNO AS INNO, H.INDATE AS inDATE, L.GOODSNAME AS GOODSNAME, G.UNIT3 AS UNIT, "
            "L.QTY AS QTY, L.PRICE AS PRICE, L.DISCOUNT AS DISCOUNT, L.QTY * L.PRICE * L.DISCOUNT "
            "/ 100 AS Scount, C.CORP AS CORP, L.QTYU * L.PRICEU * L.DISCOUNT / 100 * H.TAX / 100 "
            "AS TAX, L.QTYU AS QTYNUM, H.CUSFACNO AS CUSFACNO, L.GOODSNO AS GOODSNO FROM INDATA H "
            "JOIN INDATAS L ON L.INNO = H.INNO LEFT JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO LEFT "
            "JOIN GOODS G ON G.GOODSNO = L.GOODSNO WHERE H.INDATE >= :D1 AND H.INDATE <= :D2 UNION "
            "ALL SELECT H.INBNO, H.INBDATE, L.GOODSNAME, G.UNIT3, -L.QTY, L.PRICE, L.DISCOUNT, "
            "-(L.QTY * L.PRICE * L.DISCOUNT / 100), C.CORP, -(L.QTY * L.PRICE * L.DISCOUNT / 100) "
            "* H.TAX / 100, -L.QTYU, H.CUSFACNO, L.GOODSNO FROM INDATAB H JOIN INDATABS L ON "
            "L.INBNO = H.INBNO LEFT JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO LEFT JOIN GOODS G ON "
            "G.GOODSNO = L.GOODSNO WHERE H.INBDATE >= :D1 AND H.INBDATE <= :D2 ORDER BY 2, 1, 8 "
            "DESC"),
        Period(period));
    // Returned lines are already negative, so the totals are net of returns: 10 bought and 3
    // returned sum to 7.
    for (int i = r.rows.size() - 1; i >= 0; --i) {
        r.qty += r.rows.number(i, "QTYNUM");
        r.net += r.rows.number(i, "Scount");
        r.tax += r.rows.number(i, "TAX");
    }
    return r;
}

// Purchase orders have no returns half. Rows sort by order number, then date, then subtotal with
// the largest first.
OrderPeriodLines QueryOrderPeriodLines(TDatabase& db, const StatPeriod& period) {
    OrderPeriodLines r;
    r.rows = ReadRows(
        db,
        QStringLiteral("SELECT H.BUYNO AS BuyNO, H.BUYDATE AS BuyDATE, L.GOODSNAME AS GOODSNAME, "
                       "L.UNIT AS UNIT, L.QTYU AS QTY, L.PRICEU AS PRICE, L.QTY * L.PRICE * "
                       "L.DISCOUNT / 100 AS Scount, C.CORP AS CORP, H.CUSFACNO AS CUSFACNO, "
                       "L.GOODSNO AS GOODSNO, L.QTY AS QTYNUM FROM BUY H JOIN BUYS L ON L.BUYNO = "
                       "H.BUYNO LEFT JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE H.BUYDATE >= "
                       ":D1 AND H.BUYDATE <= :D2 ORDER BY 1, 2, 7 DESC"),
        Period(period));
    // The total quantity adds QTYNUM, taken from L.QTY, while the grid's QTY column shows L.QTYU.
    for (int i = r.rows.size() - 1; i >= 0; --i) {
        r.qty += r.rows.number(i, "QTYNUM");
        r.amount += r.rows.number(i, "Scount");
    }
    return r;
}

// Builds one temp row per document (sales, returns and store slips alike), then groups them by
// date into the columns the sales date sheet binds.
ReportRows QuerySalesByDate(TDatabase& db, const StatPeriod& period) {
    // The temp table is created once per connection and emptied on each call, so rows from an
    // earlier run never add into this one.
    ExecBound(db,
              QStringLiteral(
                  "CREATE TEMP TABLE IF NOT EXISTS TIMETEMP1 (TempDate VARCHAR(10), Out_Sale "
                  "FLOAT, Back_Sale FLOAT, Tax_Sale FLOAT, Out_Retail FLOAT, Back_Retail FLOAT, "
                  "Tax_Retail FLOAT, S_Qty FLOAT, Retail_Cost FLOAT, TMoney FLOAT, Sale_Cost "
                  "FLOAT)"));
    ExecBound(db, QStringLiteral("DELETE FROM temp.TIMETEMP1"));
    const BoundParams p = Period(period);
    // Inserts one row per header of a sales or returns table. For returns, the sign prefix negates
    // tax, quantity, TMoney and profit, while the amount itself goes unsigned into Back_Sale and
    // is subtracted when grouped.
    auto docs = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, bool isReturn) {
        const QString sign = isReturn ? QStringLiteral("-") : QString();
        // These are correlated sums over the document's lines. COALESCE makes a header with no
        // lines count as 0 rather than null.
        const QString qty =
            QStringLiteral("COALESCE((SELECT SUM(L.QTY) FROM %1 L WHERE L.%2 = H.%2), 0)")
                .arg(lines, no);
        const QString cost =
            QStringLiteral(
                "COALESCE((SELECT SUM(L.QTY * L.GOODSCOST) FROM %1 L WHERE L.%2 = H.%2), 0)")
                .arg(lines, no);
        // A return with MONEYA 500 at rate 5 gives Back_Sale 500 and Tax_Sale -25. A sale of 1000
        // at rate 5 gives Out_Sale 1000 and Tax_Sale 50.
        ExecBound(
            db,
            QStringLiteral("INSERT INTO temp.TIMETEMP1 (TempDate, Out_Sale, Back_Sale, "
                           "Tax_Sale, Out_Retail, Back_Retail, Tax_Retail, S_Qty, "
                           "Retail_Cost, TMoney, Sale_Cost) SELECT H.%1, %2, %3, %4(H.MONEYA * "
                           "H.TAX / 100), 0, 0, 0, %4%5, 0, %4H.TMONEY, %4(H.MONEYA - %6) FROM "
                           "%7 H WHERE H.%1 >= :D1 AND H.%1 <= :D2")
                .arg(date, isReturn ? "0" : "H.MONEYA", isReturn ? "H.MONEYA" : "0", sign, qty,
                     cost, head),
            p);
    };
    docs("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", false);
    docs("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", true);
    // One template for the per-slip line sums, filled three times below: with money, with
    // quantity, and with money less cost.
    const QString lineSum =
        QStringLiteral("COALESCE((SELECT SUM(%1) FROM RETAILSS L WHERE L.SALENO = H.SALENO), 0)");
    // A store slip is sorted by its header MONEYA. Above 0, its line money lands in Out_Retail;
    // otherwise the negated line sum lands in Back_Retail, so a refund of -300 is stored as 300
    // and subtracted later. Its tax keeps the line sum's sign.
    ExecBound(db,
              QStringLiteral("INSERT INTO temp.TIMETEMP1 (TempDate, Out_Sale, Back_Sale, Tax_Sale, "
                             "Out_Retail, Back_Retail, Tax_Retail, S_Qty, Retail_Cost, TMoney, "
                             "Sale_Cost) SELECT H.SALEDATE, 0, 0, 0, CASE WHEN H.MONEYA > 0 THEN "
                             "%1 ELSE 0 END, CASE WHEN H.MONEYA > 0 THEN 0 ELSE -%1 END, %1 * "
                             "H.TAX / 100, %2, %3, H.MONEYA, 0 FROM RETAILS H WHERE H.SALEDATE >= "
                             ":D1 AND H.SALEDATE <= :D2 AND H.SALEDATE <> ''")
                  .arg(lineSum.arg("L.MONEYA"), lineSum.arg("L.QTY"),
                       lineSum.arg("L.MONEYA - L.QTY * L.GOODSCOST")),
              p);
    // Groups by date. With sales 1000, returns 200, store 300, sales tax 50 - 10 and store tax 15,
    // Money is 1100, SumTax is 55 and TotalMoney is 1155.
    return ReadRows(
        db, QStringLiteral(
                "SELECT TempDate, SUM(Out_Sale) AS SumOS, SUM(Back_Sale) AS SumBS, SUM(Out_Sale - "
                "Back_Sale) AS SumOBS, SUM(Sale_Cost) AS SumSalePro, SUM(Out_Retail) AS SumOR, "
                "SUM(Back_Retail) AS SumBR, SUM(Out_Retail - Back_Retail) AS SumOBR, "
                "SUM(Retail_Cost) AS SumPro, SUM(S_Qty) AS SumQty, SUM(Out_Sale - Back_Sale + "
                "Out_Retail - Back_Retail) AS Money, SUM(Retail_Cost) + SUM(Sale_Cost) AS "
                "SumMoney, SUM(Tax_Sale + Tax_Retail) AS SumTax, SUM(Out_Sale - Back_Sale + "
                "Out_Retail - Back_Retail + Tax_Sale + Tax_Retail) AS TotalMoney FROM "
                "temp.TIMETEMP1 GROUP BY TempDate ORDER BY TempDate"));
}

// Fills the TEMPGOODS scratch table with purchase lines in QTY and Stotal and return lines,
// negated, in NQTY and NStotal. ReadDayTotals then turns the table into rows and totals.
PurchasesByDate QueryPurchasesByDate(TDatabase& db, const StatPeriod& period) {
    PurchasesByDate r;
    ResetScratch(db, ScratchTable::TempGoods);
    const BoundParams p = Period(period);
    const QString amount = QStringLiteral("L.PRICE * L.QTY * L.DISCOUNT / 100");
    ExecBound(
        db,
        QStringLiteral("INSERT INTO temp.TEMPGOODS (OUTDATE, GOODSNO, GOODSNAME, QTY, Stotal, "
                       "NQTY, NStotal) SELECT H.INDATE, L.GOODSNO, L.GOODSNAME, L.QTY, %1, 0, "
                       "0 FROM INDATA H JOIN INDATAS L ON L.INNO = H.INNO WHERE H.INDATE >= "
                       ":D1 AND H.INDATE <= :D2")
            .arg(amount),
        p);
    // A return of 3 worth 150 is stored as NQTY -3 and NStotal -150, with 0 in the purchase
    // columns.
    ExecBound(
        db,
        QStringLiteral("INSERT INTO temp.TEMPGOODS (OUTDATE, GOODSNO, GOODSNAME, QTY, Stotal, "
                       "NQTY, NStotal) SELECT H.INBDATE, L.GOODSNO, L.GOODSNAME, 0, 0, -L.QTY, "
                       "-(%1) FROM INDATAB H JOIN INDATABS L ON L.INBNO = H.INBNO WHERE "
                       "H.INBDATE >= :D1 AND H.INBDATE <= :D2")
            .arg(amount),
        p);
    // Only the DayTotals part of r is assigned from ReadDayTotals.
    static_cast<DayTotals&>(r) = ReadDayTotals(db);
    return r;
}

// Reads one salesperson's sales, returns and store lines in a single union, with returns negated.
// Store lines compute their subtotal from price, quantity and PERCENT, and carry a blank customer
// number and the padded retail company name.
SalespersonLines QuerySalespersonLines(TDatabase& db, int salesId, const StatPeriod& period,
                                       int order) {
    SalespersonLines r;
    static const char* const kOrders[] = {"OUTDATE, OUTNO", "OUTNO", "GOODSNO, OUTDATE, OUTNO",
                                          "Scount, OUTDATE, OUTNO", "CUSFACNO, OUTDATE, OUTNO"};
    // An order index outside 0 to 4, such as the -1 from an unknown combo text, falls back to date
    // order. The ORDER BY names resolve to the output columns of the union's first select, so
    // order 3 sorts by subtotal with the negative return lines first.
    const QString orderBy = QString::fromLatin1(kOrders[order >= 0 && order < 5 ? order : 0]);
    r.rows = ReadRows(
        db,
        QStringLiteral(
            "SELECT H.OUTNO AS OUTNO, H.OUTDATE AS OUTDATE, L.QTYU AS QTY, L.PRICEU AS PRICE, "
            "H.CUSFACNO AS CUSFACNO, L.QTYU * L.PRICEU * L.DISCOUNT / 100 AS Scount, L.GOODSNO AS "
            "GOODSNO, L.GOODSNAME AS GOODSNAME, C.CORP AS CORP, H.SALESID AS SALESID, L.UNIT AS "
            "UNIT, L.QTY AS QTYNUM FROM OUTDATA H JOIN OUTDATAS L ON L.OUTNO = H.OUTNO LEFT JOIN "
            "CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE H.SALESID = :S AND H.OUTDATE >= :D1 AND "
            "H.OUTDATE <= :D2 UNION ALL SELECT H.OUTBNO, H.OUTBDATE, -L.QTYU, L.PRICEU, "
            "H.CUSFACNO, -(L.QTYU * L.PRICEU) * L.DISCOUNT / 100, L.GOODSNO, L.GOODSNAME, C.CORP, "
            "H.SALESID, L.UNIT, -L.QTY FROM OUTDATB H JOIN OUTDATBS L ON L.OUTBNO = H.OUTBNO LEFT "
            "JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO WHERE H.SALESID = :S AND H.OUTBDATE >= :D1 "
            "AND H.OUTBDATE <= :D2 UNION ALL SELECT H.SALENO, H.SALEDATE, L.QTY, L.PRICE, "
            "'         ', L.QTY * L.PRICE * L.PERCENT / 100, L.GOODSNO, G.GOODSNAME, :RC, "
            "H.SalesID, G.UNIT3, L.QTY FROM RETAILS H JOIN RETAILSS L ON L.SALENO = H.SALENO JOIN "
            "GOODS G ON G.GOODSNO = L.GOODSNO WHERE H.SalesID = :S AND H.SALEDATE >= :D1 AND "
            "H.SALEDATE <= :D2 AND H.SALEDATE <> '' ORDER BY ") +
            orderBy,
        {{"S", salesId}, {"D1", period.start}, {"D2", period.end}, {"RC", kRetailCorp}});
    // Both totals include the negated return lines, so they are net of returns.
    for (int i = r.rows.size() - 1; i >= 0; --i) {
        r.amount += r.rows.number(i, "Scount");
        r.qty += r.rows.number(i, "QTYNUM");
    }
    return r;
}
