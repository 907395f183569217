// Statements of the monthly statistics. A month's documents are those dated from its "/01" to
// its "/31" as texts, so the date indexes serve every month; an unconfirmed retail slip has no
// date and falls in no month.
#include "analyses/monthly/monthlyreports.h"

#include "analyses/statrules.h"
#include "core/boundstatement.h"

namespace {

QString Pad(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// TIMETEMP2 is a temporary table of the connection, as the other scratch tables: two
// workstations running the statistics at once never see each other's rows.
void ResetTimeTemp2(TDatabase& db) {
    ExecBound(db,
              QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TIMETEMP2 (YM VARCHAR(6), "
                             "Out_Sale FLOAT, Back_Sale FLOAT, Sum_Sale FLOAT, Sale_Qty FLOAT, "
                             "Sale_Radio FLOAT, Out_Retail FLOAT, Back_Retail FLOAT, Sum_Retail "
                             "FLOAT, Retail_Qty FLOAT, Retail_Radio FLOAT, TotalTax FLOAT, "
                             "TotalMoney FLOAT)"));
    ExecBound(db, QStringLiteral("DELETE FROM temp.TIMETEMP2"));
}

enum class Source { Sales, Returns, Retail };

// The month's row of one source. m: amount, t: tax, q: quantity, c: cost of the lines.
void AddMonthRow(TDatabase& db, Source source, const BoundParams& params) {
    QString figures;
    switch (source) {
        case Source::Sales:
        case Source::Returns: {
            const bool sales = source == Source::Sales;
            const QString head = sales ? "OUTDATA" : "OUTDATB",
                          lines = sales ? "OUTDATAS" : "OUTDATBS";
            const QString no = sales ? "OUTNO" : "OUTBNO", date = sales ? "OUTDATE" : "OUTBDATE";
            figures =
                QStringLiteral(
                    "(SELECT COALESCE(SUM(MONEYA), 0) AS m, COALESCE(SUM(TAX / 100.0 * MONEYA), "
                    "0) AS t FROM %1 WHERE %4 >= :D1 AND %4 <= :D2), (SELECT "
                    "COALESCE(SUM(L.QTY), 0) AS q, COALESCE(SUM(L.QTY * L.GOODSCOST), 0) AS "
                    "c FROM %1 H JOIN %2 L ON L.%3 = H.%3 WHERE H.%4 >= :D1 AND H.%4 <= :D2)")
                    .arg(head, lines, no, date);
            break;
        }
        case Source::Retail:
            figures = QStringLiteral(
                "(SELECT COALESCE(SUM(L.MONEYA), 0) AS m, COALESCE(SUM(H.TAX / 100.0 * L.MONEYA), "
                "0) AS t, COALESCE(SUM(L.QTY), 0) AS q, COALESCE(SUM(L.QTY * L.GOODSCOST), 0) AS c "
                "FROM RETAILS H JOIN RETAILSS L ON L.SALENO = H.SALENO WHERE H.SALEDATE >= :D1 AND "
                "H.SALEDATE <= :D2)");
            break;
    }
    // Out_Sale, Back_Sale, Sale_Qty, Sale_Radio, Out_Retail, Back_Retail, Retail_Qty,
    // Retail_Radio, TotalTax: a return row carries the return negated.
    static const char* const values[] = {
        "m, 0, q, m - c, 0, 0, 0, 0, t",
        "0, m, -q, -(m - c), 0, 0, 0, 0, -t",
        "0, 0, 0, 0, m, 0, q, m - c, t",
    };
    ExecBound(db,
              QStringLiteral("INSERT INTO temp.TIMETEMP2 (YM, Out_Sale, Back_Sale, Sale_Qty, "
                             "Sale_Radio, Out_Retail, Back_Retail, Retail_Qty, Retail_Radio, "
                             "TotalTax) SELECT :YM, %1 FROM %2")
                  .arg(QString::fromLatin1(values[int(source)]), figures),
              params);
}

}  // namespace

QStringList TwelveMonths(int year, int month) {
    QStringList months;
    for (int i = 0; i < 12; ++i) {
        months << Pad(year, 3) + QLatin1Char('/') + Pad(month, 2);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return months;
}

QString TwelveMonthsEndLabel(int year, int month) {
    return month == 1 ? QStringLiteral("%1/12").arg(year)
                      : QStringLiteral("%1/%2").arg(year + 1).arg(month - 1);
}

ReportRows QueryMonthlySales(TDatabase& db, int year, int month) {
    ResetTimeTemp2(db);
    // Three rows a month in this order, also for a month without documents.
    for (const QString& ym : TwelveMonths(year, month)) {
        const BoundParams params = {{"YM", ym}, {"D1", ym + "/01"}, {"D2", ym + "/31"}};
        for (Source s : {Source::Sales, Source::Returns, Source::Retail})
            AddMonthRow(db, s, params);
    }
    // Months in the order written: a year past 999 would break the text order.
    return ReadRows(
        db, QStringLiteral(
                "SELECT YM, SUM(Out_Sale) AS Out_Sale, SUM(Back_Sale) AS Back_Sale, SUM(Out_Sale - "
                "Back_Sale) AS OB_Sale, SUM(Sale_Qty) AS Sale_Qty, SUM(Sale_Radio) AS Sale_Radio, "
                "SUM(Out_Retail) AS Out_Retail, SUM(Back_Retail) AS Back_Retail, SUM(Out_Retail - "
                "Back_Retail) AS OB_Retail, SUM(Retail_Qty) AS Retail_Qty, SUM(Retail_Radio) AS "
                "Retail_Radio, SUM(Sale_Qty + Retail_Qty) AS SumQty, SUM((Out_Sale - Back_Sale) + "
                "(Out_Retail - Back_Retail)) AS SumMoney, SUM(TotalTax) AS TotalTax, "
                "SUM((Out_Sale - Back_Sale) + (Out_Retail - Back_Retail)) + SUM(TotalTax) AS "
                "TotalMoney, SUM(Sale_Radio + Retail_Radio) AS SumRadio FROM temp.TIMETEMP2 GROUP "
                "BY YM ORDER BY MIN(rowid)"));
}

MonthlyPurchases QueryMonthlyPurchases(TDatabase& db, const YearRange& range) {
    MonthlyPurchases r;
    ResetScratch(db, ScratchTable::TempTime);
    // The months as date bounds ("090/05" up to "090/05/99"), so the date indexes serve; a
    // blank start binds "%", below every date.
    const BoundParams params = {{"Y1", range.start}, {"Y2", range.end + "/99"}};
    auto fill = [&](const QString& head, const QString& lines, const QString& no,
                    const QString& date, bool returns) {
        const QString net = QStringLiteral("(L.QTY * L.PRICE * (L.DISCOUNT / 100.0))");
        const QString tax = net + QStringLiteral(" * (H.TAX / 100.0)");
        const QString figures = returns ? QStringLiteral("0, 0, -L.QTY, -%1, H.DISCOUNT, %3, -(%2)")
                                        : QStringLiteral("L.QTY, %1, 0, 0, H.DISCOUNT, %3, %2");
        ExecBound(db,
                  QStringLiteral("INSERT INTO temp.TEMPTIME (QTY, Stotal, NQTY, NStotal, DISCOUNT, "
                                 "YM, Tax) SELECT %1 FROM %2 H JOIN %3 L ON L.%4 = H.%4 WHERE H.%5 "
                                 ">= :Y1 AND H.%5 <= :Y2")
                      .arg(figures.arg(net, tax, QStringLiteral("SUBSTR(H.%1, 1, 6)").arg(date)),
                           head, lines, no, date),
                  params);
    };
    fill("INDATA", "INDATAS", "INNO", "INDATE", false);
    fill("INDATAB", "INDATABS", "INBNO", "INBDATE", true);
    r.rows =
        ReadRows(db, QStringLiteral("SELECT YM, SUM(QTY) AS QTY, SUM(Stotal) AS Stotal, "
                                    "SUM(NQTY) AS NQTY, SUM(NStotal) AS NStotal, SUM(Stotal) + "
                                    "SUM(NStotal) AS NS, SUM(Tax) AS Tax FROM temp.TEMPTIME "
                                    "GROUP BY YM ORDER BY YM"));
    for (int i = 0; i < r.rows.size(); ++i) {
        r.qty += r.rows.number(i, "QTY") + r.rows.number(i, "NQTY");
        r.net += r.rows.number(i, "NS");
        r.tax += r.rows.number(i, "Tax");
    }
    return r;
}
