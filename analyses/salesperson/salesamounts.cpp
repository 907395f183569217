// Statements of the salesperson statistics: one insert-select per source into the scratch table
// (retail, sales, returns, in that order), one sum statement, one grouping statement.
#include "analyses/salesperson/salesamounts.h"

#include "core/boundstatement.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/query.h"

namespace {

// One document source: the head and line tables, the number column that joins them, the head's
// date column, the SQL expression of a line's net amount, and a sign prefix that is "-" only for
// returns and negates quantity, amount and profit alike; retail marks the one source whose lines
// take their name from GOODS and whose head needs a filled SALEDATE.
struct Source {
    QString head, lines, no, date, amount, sign;
    bool retail;
};

// Fill runs in array order, so within one date the scratch rows get rowids in the order retail,
// slips, returns; the Date read-out sorts on rowid to keep that order.
const Source kSources[] = {
    {"RETAILS", "RETAILSS", "SALENO", "SALEDATE", "L.QTY * L.PRICE * L.PERCENT / 100.0", "", true},
    {"OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "L.PRICE * L.QTY * L.DISCOUNT / 100.0", "", false},
    {"OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "L.PRICE * L.QTY * L.DISCOUNT / 100.0", "-",
     false},
};

// The margin of a grid row: empty unless quantity and amount are both above 0 (a return row,
// or an amount of 0, has no meaningful margin).
QString Margin(const QString& qty, const QString& amount, const QString& profit) {
    return QStringLiteral("CASE WHEN %1 > 0 AND %2 > 0 THEN %3 / %2 * 100 END")
        .arg(qty, amount, profit);
}

// Builds one INSERT … SELECT for source s and the chosen kind and runs it with params; the
// statement names :S exactly when kind is not Salesperson, which is when QuerySalesAmounts pushes
// S, so the two tests must change together.
void Fill(TDatabase& db, SalesAmountKind kind, const Source& s, const BoundParams& params) {
    const QString qty = QStringLiteral("SUM(%1L.QTY)").arg(s.sign);
    // The sign goes in front of the parenthesised expression: for returns this reads SUM(-(L.PRICE
    // * L.QTY * L.DISCOUNT / 100.0)), so 2 returned at 50 with DISCOUNT 100 adds -100.
    const QString amount = QStringLiteral("SUM(%1(%2))").arg(s.sign, s.amount);
    // Profit carries the same sign: the return above with GOODSCOST 30 adds -(100 - 2 × 30) = -40.
    const QString profit =
        QStringLiteral("SUM(%1(%2 - L.QTY * L.GOODSCOST))").arg(s.sign, s.amount);
    // Both bounds are inclusive and compared as text against the head's own date column.
    QString where = QStringLiteral(" WHERE H.%1 >= :D1 AND H.%1 <= :D2").arg(s.date);
    if (s.retail) where += QStringLiteral(" AND H.SALEDATE <> ''");
    // Every kind but Salesperson counts one salesperson's documents only; Salesperson spreads all
    // documents over their salespeople instead.
    if (kind != SalesAmountKind::Salesperson) where += QStringLiteral(" AND H.SALESID = :S");
    const QString from =
        QStringLiteral(" FROM %1 H JOIN %2 L ON L.%3 = H.%3").arg(s.head, s.lines, s.no);
    // Retail lines carry no goods name: it comes from GOODS, and a line of deleted goods is
    // left out where the name or the goods matter.
    const QString goods = QStringLiteral(" JOIN GOODS G ON G.GOODSNO = L.GOODSNO");
    QString sql;
    switch (kind) {
        // One TEMPGOODS row per date and source, with the profit stored in NQTY.
        case SalesAmountKind::Date:
            sql = QStringLiteral(
                      "INSERT INTO temp.TEMPGOODS (OUTDATE, QTY, Stotal, NQTY) SELECT "
                      "H.%1, %2, %3, %4")
                      .arg(s.date, qty, amount, profit) +
                  from + where + QStringLiteral(" GROUP BY H.%1").arg(s.date);
            break;
        // Rows group by number and name; the read-out groups the same way, so one goods number
        // under two names stays on two rows.
        case SalesAmountKind::Goods: {
            const QString name =
                s.retail ? QStringLiteral("G.GOODSNAME") : QStringLiteral("L.GOODSNAME");
            sql = QStringLiteral(
                      "INSERT INTO temp.TEMPGOODS (GOODSNO, GOODSNAME, QTY, Stotal, NQTY) "
                      "SELECT L.GOODSNO, %1, %2, %3, %4")
                      .arg(name, qty, amount, profit) +
                  from + (s.retail ? goods : QString()) + where +
                  QStringLiteral(" GROUP BY L.GOODSNO, %1").arg(name);
            break;
        }
        // Retail has no customer, so all its lines fold into one row under CUSFACNO ' '; HAVING
        // COUNT(*) > 0 stops an aggregate over no lines from inserting a row of nulls. Slips group
        // per customer, and the LEFT JOIN with COALESCE keeps a customer missing from CUSFAC with
        // an empty company.
        case SalesAmountKind::Customer:
            if (s.retail)
                sql = QStringLiteral(
                          "INSERT INTO temp.TRUEAMT (CUSFACNO, CORP, Stotal, Sumvalue, "
                          "QTY) SELECT ' ', '門市銷貨', %1, %2, %3")
                          .arg(amount, profit, qty) +
                      from + goods + where + QStringLiteral(" HAVING COUNT(*) > 0");
            else
                sql = QStringLiteral(
                          "INSERT INTO temp.TRUEAMT (CUSFACNO, CORP, Stotal, Sumvalue, "
                          "QTY) SELECT H.CUSFACNO, COALESCE(C.CORP, ''), %1, %2, %3")
                          .arg(amount, profit, qty) +
                      from + QStringLiteral(" LEFT JOIN CUSFAC C ON C.CUSFACNO = H.CUSFACNO") +
                      where + QStringLiteral(" GROUP BY H.CUSFACNO, C.CORP");
            break;
        // The LEFT JOIN keeps documents whose SALESID has no SALES row; they group together under
        // a null S.SALESID and S.NAMEA.
        case SalesAmountKind::Salesperson:
            sql = QStringLiteral(
                      "INSERT INTO temp.TRUEAMT (SALESID, NAMEA, Stotal, Sumvalue, QTY) "
                      "SELECT S.SALESID, S.NAMEA, %1, %2, %3")
                      .arg(amount, profit, qty) +
                  from + QStringLiteral(" LEFT JOIN SALES S ON S.SALESID = H.SALESID") + where +
                  QStringLiteral(" GROUP BY S.SALESID, S.NAMEA");
            break;
    }
    ExecBound(db, sql, params);
}

// Sorts by the chosen figure, largest first, with key ascending as the tie-break; the profit
// column is NQTY in TEMPGOODS and Sumvalue in TRUEAMT, hence the kind test. Only the Goods,
// Customer and Salesperson read-outs use it.
QString OrderBy(SalesAmountKind kind, SalesOrder order, const QString& key) {
    const QString profit =
        kind == SalesAmountKind::Goods ? QStringLiteral("NQTY") : QStringLiteral("Sumvalue");
    const QString field = order == SalesOrder::Quantity ? QStringLiteral("QTY")
                          : order == SalesOrder::Amount ? QStringLiteral("Stotal")
                                                        : profit;
    return QStringLiteral(" ORDER BY %1 DESC, %2").arg(field, key);
}

}  // namespace

// Empties the kind's scratch table, fills it from the three sources in turn, reads the totals and
// rows from it, then sets each row's share; order takes effect only outside the Date kind.
SalesAmounts QuerySalesAmounts(TDatabase& db, SalesAmountKind kind, const StatPeriod& period,
                               int salesId, SalesOrder order) {
    SalesAmounts r;
    // Date and Goods fill TEMPGOODS; Customer and Salesperson fill TRUEAMT.
    const bool byGoods = kind == SalesAmountKind::Date || kind == SalesAmountKind::Goods;
    ResetScratch(db, byGoods ? ScratchTable::TempGoods : ScratchTable::TrueAmt);
    BoundParams params = {{"D1", period.start}, {"D2", period.end}};
    if (kind != SalesAmountKind::Salesperson) params.push_back({"S", salesId});
    for (const Source& s : kSources) Fill(db, kind, s, params);

    switch (kind) {
        case SalesAmountKind::Date:
            // Date reads no profit total, so r.profit stays 0.
            r.total = ScalarBound(db, QStringLiteral("SELECT SUM(Stotal) FROM temp.TEMPGOODS"));
            // Rows of one date stay apart, in the order of their sources.
            r.rows = ReadRows(db,
                              QStringLiteral("SELECT OUTDATE, QTY, Stotal, %1 AS rate FROM "
                                             "temp.TEMPGOODS WHERE OUTDATE IS NOT NULL ORDER BY "
                                             "OUTDATE, rowid")
                                  .arg(Margin("QTY", "Stotal", "NQTY")),
                              {}, 1);
            break;
        case SalesAmountKind::Goods:
            r.total = ScalarBound(db, QStringLiteral("SELECT SUM(Stotal) FROM temp.TEMPGOODS"));
            r.profit = ScalarBound(db, QStringLiteral("SELECT SUM(NQTY) FROM temp.TEMPGOODS"));
            // The sources' rows of one goods item are summed here, so a sold and returned item
            // shows net, and the margin is taken from those sums.
            r.rows =
                ReadRows(db,
                         QStringLiteral("SELECT GOODSNO, GOODSNAME, SUM(QTY) AS QTY, SUM(Stotal) "
                                        "AS Stotal, SUM(NQTY) AS NQTY, %1 AS NS FROM "
                                        "temp.TEMPGOODS WHERE GOODSNO IS NOT NULL GROUP BY "
                                        "GOODSNO, GOODSNAME")
                                 .arg(Margin("SUM(QTY)", "SUM(Stotal)", "SUM(NQTY)")) +
                             OrderBy(kind, order, "GOODSNO"),
                         {}, 1);
            break;
        case SalesAmountKind::Customer:
        case SalesAmountKind::Salesperson: {
            r.total = ScalarBound(db, QStringLiteral("SELECT SUM(Stotal) FROM temp.TRUEAMT"));
            r.profit = ScalarBound(db, QStringLiteral("SELECT SUM(Sumvalue) FROM temp.TRUEAMT"));
            // The key serves both the grouping and the tie-break of the ordering.
            const QString key = kind == SalesAmountKind::Customer
                                    ? QStringLiteral("CUSFACNO, CORP")
                                    : QStringLiteral("SALESID, NAMEA");
            r.rows =
                ReadRows(db,
                         QStringLiteral("SELECT %1, SUM(Stotal) AS Stotal, SUM(Sumvalue) AS "
                                        "Sumvalue, SUM(QTY) AS QTY, %2 AS NS FROM "
                                        "temp.TRUEAMT WHERE Stotal IS NOT NULL GROUP BY %1")
                                 .arg(key, Margin("SUM(QTY)", "SUM(Stotal)", "SUM(Sumvalue)")) +
                             OrderBy(kind, order, key),
                         {}, 1);
            break;
        }
    }

    // The share columns, half to even at two decimals.
    for (int i = 0; i < r.rows.size(); ++i) {
        QVariant share;
        switch (kind) {
            // Only rows with a positive amount get a share, so return rows keep an empty NSrote;
            // continue skips the write below, which would otherwise overwrite the margin already
            // in rate.
            case SalesAmountKind::Date:
                if (r.rows.number(i, "Stotal") > 0)
                    share = Share(r.rows.number(i, "Stotal"), r.total, 2);
                r.rows.set(i, QStringLiteral("NSrote"), share);
                continue;
            case SalesAmountKind::Goods:
                // The goods share lands in rate, the margin staying in NS.
                share = Share(r.rows.number(i, "NQTY"), r.profit, 2);
                break;
            case SalesAmountKind::Customer:
                // A negative whole gives no share.
                if (r.profit > 0) share = Share(r.rows.number(i, "Sumvalue"), r.profit, 2);
                break;
            case SalesAmountKind::Salesperson:
                // Unlike Customer, a negative whole still gives shares: part -50 of whole -200
                // gives 25.
                share = Share(r.rows.number(i, "Sumvalue"), r.profit, 2);
                break;
        }
        r.rows.set(i, QStringLiteral("rate"), share);
    }
    // The returns' negative quantities are included, so this is the net quantity of the period.
    if (kind == SalesAmountKind::Date) r.qty = r.rows.sum(QStringLiteral("QTY"));
    return r;
}

// The typed text is bound as :N; rows with a null SALESID are skipped and the first by SQNO wins.
std::optional<int> FindSalesperson(TDatabase& db, const QString& typed) {
    auto q =
        OpenBound(db,
                  QStringLiteral("SELECT SALESID FROM SALES WHERE NAMEA LIKE :N AND SALESID IS "
                                 "NOT NULL ORDER BY SQNO LIMIT 1"),
                  {{QStringLiteral("N"), typed}});
    // No name matches: no salesperson.
    if (q->IsEmpty()) return std::nullopt;
    return q->FieldByName(QStringLiteral("SALESID"))->AsInteger();
}
