// Statements of the yearly tables. A row's month is the first six characters of its document's
// date; returns are their documents negated.
#include "analyses/yearly/yearlyreports.h"

#include "analyses/statrules.h"
#include "core/boundstatement.h"
#include "reports/conditions.h"

namespace {

// `Half` describes one document table pair: header and line tables, the key that joins them, the
// header's date column, the discount expression and the cost column. `sign` is "-" for returns, so
// their amounts subtract in the sums.
struct Half {
    QString head, lines, no, date, discount, cost;  // cost: empty when the lines keep none
    QString sign;
};

}  // namespace

// A blank start matches every month. Otherwise the range runs from the start month to the same
// month a year later, both ends included. For example, if the start month is "112/03", the year
// becomes 113 and the end is "113/03".
YearRange YearRangeOf(const QString& typedStart) {
    if (IsBlankDate(typedStart)) return {QStringLiteral("%"), QStringLiteral("%")};
    const QString start = DateBound(typedStart).left(6);
    const int year = start.left(3).toInt() + 1;
    const QString y =
        year < 100 ? QStringLiteral("0") + QString::number(year) : QString::number(year);
    return {start, y + start.mid(3, 3)};
}

YearlyFigures QueryYearly(TDatabase& db, YearlyKind kind, const QString& entity,
                          const YearRange& range) {
    YearlyFigures r;
    // The scratch table is emptied before each run, so one query's rows never add to the next.
    ResetScratch(db, ScratchTable::TempTime);
    // An empty entity binds a pattern no number matches.
    const BoundParams params = {{"E", entity.isEmpty() ? QStringLiteral("\x01") : entity},
                                {"Y1", range.start},
                                {"Y2", range.end}};
    // Sales kinds read the outgoing tables and compute profit; the goods kinds filter on the
    // line's goods number instead of the header's party number.
    const bool sales = kind == YearlyKind::CustomerSales || kind == YearlyKind::GoodsSales;
    const bool byGoods = kind == YearlyKind::GoodsSales || kind == YearlyKind::GoodsPurchases;
    const QString entityField =
        byGoods ? QStringLiteral("L.GOODSNO") : QStringLiteral("H.CUSFACNO");
    std::vector<Half> halves;
    if (sales) {
        halves = {{"OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "L.DISCOUNT", "L.GOODSCOST", ""},
                  {"OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "L.DISCOUNT", "L.GOODSCOST", "-"}};
        // Only goods sales add retail sales, which take L.PERCENT in place of L.DISCOUNT.
        if (kind == YearlyKind::GoodsSales)
            halves.push_back(
                {"RETAILS", "RETAILSS", "SALENO", "SALEDATE", "L.PERCENT", "L.GOODSCOST", ""});
    } else {
        // Purchase lines carry no cost, so their profit is NULL and SUM skips it.
        halves = {{"INDATA", "INDATAS", "INNO", "INDATE", "L.DISCOUNT", {}, ""},
                  {"INDATAB", "INDATABS", "INBNO", "INBDATE", "L.DISCOUNT", {}, "-"}};
    }
    for (const Half& h : halves) {
        // For example, 10 units at 50 with a discount of 90 give a net of 450. With H.TAX at 5,
        // the tax is 22.5. At a cost of 30, the profit is 450 - 300 = 150.
        const QString net = QStringLiteral("(L.QTY * L.PRICE * %1 / 100)").arg(h.discount);
        const QString profit =
            sales ? h.sign + "(" + net + " - L.QTY * " + h.cost + ")" : QStringLiteral("NULL");
        const QString tax = QStringLiteral("%1(L.QTY * L.PRICE * (%2 / 100) * (H.TAX / 100))")
                                .arg(h.sign, h.discount);
        // The month is compared as text with the inclusive bounds Y1 and Y2.
        const QString month = QStringLiteral("SUBSTR(H.%1, 1, 6)").arg(h.date);
        // A retail sale counts once completed.
        const QString completed = h.head == QStringLiteral("RETAILS")
                                      ? QStringLiteral(" AND H.SALEDATE <> ''")
                                      : QString();
        // The sign prefixes the quantity, the net amount, the profit and the tax, so a return line
        // enters the table negated.
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.TEMPTIME (QTY, Stotal, Sumvalue, YM, Tax) "
                                 "SELECT %1L.QTY, %1%2, %3, %4, %5 FROM %6 H JOIN %7 L ON L.%8 = "
                                 "H.%8 WHERE %9 LIKE :E AND %4 >= :Y1 AND %4 <= :Y2%10")
                      .arg(h.sign, net, profit, month, tax, h.head, h.lines, h.no, entityField,
                           completed),
                  params);
    }
    // The rows are grouped per month in ascending order. The tax is summed as Taxvalue, the field
    // the goods purchase grid shows.
    r.rows = ReadRows(db, QStringLiteral("SELECT YM, SUM(QTY) AS QTY, SUM(Stotal) AS Stotal, "
                                         "SUM(Sumvalue) AS Sumvalue, SUM(Tax) AS Taxvalue FROM "
                                         "temp.TEMPTIME GROUP BY YM ORDER BY YM"));
    // The totals are sums over the monthly rows, so they agree with the grid.
    for (int i = 0; i < r.rows.size(); ++i) {
        r.qty += r.rows.number(i, "QTY");
        r.stotal += r.rows.number(i, "Stotal");
        r.sumvalue += r.rows.number(i, "Sumvalue");
        r.tax += r.rows.number(i, "Taxvalue");
    }
    return r;
}

CompanyYear QueryCompanyYear(TDatabase& db, const QString& startMonth, const QString& endMonth) {
    CompanyYear r;
    // The table is created on first use and emptied on every call.
    ExecBound(db, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TEMPCORPVALUE (IStotal FLOAT, "
                                 "Stotal FLOAT, Sumvalue FLOAT, YM VARCHAR(6))"));
    ExecBound(db, QStringLiteral("DELETE FROM temp.TEMPCORPVALUE"));
    const BoundParams params = {
        {"Y1", startMonth.isEmpty() ? QStringLiteral("000/00/00") : startMonth},
        {"Y2", endMonth.isEmpty() ? QStringLiteral("999/99/99") : endMonth}};
    // Purchase lines fill only IStotal, while sales lines fill Stotal and Sumvalue. The other
    // columns are NULL, so each monthly SUM counts only its own side.
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, const QString& sign, bool sales) {
        const QString net = QStringLiteral("(L.PRICE * L.QTY * L.DISCOUNT / 100)");
        const QString month = QStringLiteral("SUBSTR(H.%1, 1, 6)").arg(date);
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.TEMPCORPVALUE (IStotal, Stotal, Sumvalue, YM) "
                                 "SELECT %1, %2, %3, %4 FROM %5 H JOIN %6 L ON L.%7 = H.%7 WHERE "
                                 "%4 >= :Y1 AND %4 <= :Y2")
                      .arg(sales ? "NULL" : sign + net, sales ? sign + net : "NULL",
                           sales ? sign + "(" + net + " - L.QTY * L.GOODSCOST)" : "NULL", month,
                           head, lines, no),
                  params);
    };
    // Purchases and purchase returns are filled first, then sales and sales returns; the returns
    // carry the "-" sign.
    fill("INDATA", "INDATAS", "INNO", "INDATE", "", false);
    fill("INDATAB", "INDATABS", "INBNO", "INBDATE", "-", false);
    fill("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "", true);
    fill("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "-", true);
    r.rows =
        ReadRows(db, QStringLiteral("SELECT YM, SUM(IStotal) AS IStotal, SUM(Stotal) AS Stotal, "
                                    "SUM(Sumvalue) AS Sumvalue FROM temp.TEMPCORPVALUE GROUP "
                                    "BY YM ORDER BY YM"));
    // The totals are summed from the monthly rows, as in `QueryYearly`.
    for (int i = 0; i < r.rows.size(); ++i) {
        r.istotal += r.rows.number(i, "IStotal");
        r.stotal += r.rows.number(i, "Stotal");
        r.sumvalue += r.rows.number(i, "Sumvalue");
    }
    return r;
}

ReportRows QueryBuyCost(TDatabase& db, const QString& goods, const QString& start,
                        const QString& end) {
    // There is one row per purchase line of the goods, in date order. An empty start or end is
    // replaced by a wide bound, so that side stays open.
    return ReadRows(db,
                    QStringLiteral("SELECT H.BUYDATE AS BUYDATE, L.PRICE AS PRICE FROM BUY H JOIN "
                                   "BUYS L ON L.BUYNO = H.BUYNO WHERE L.GOODSNO LIKE :G AND "
                                   "H.BUYDATE >= :D1 AND H.BUYDATE <= :D2 ORDER BY H.BUYDATE"),
                    {{"G", goods.isEmpty() ? QStringLiteral("\x01") : goods},
                     {"D1", start.isEmpty() ? QStringLiteral("000/00/00") : start},
                     {"D2", end.isEmpty() ? QStringLiteral("999/99/99") : end}});
}
