// The monthly statistics without windows: twelve months of sales slips, sales returns and retail
// sales side by side (TIMETEMP2, three rows a month), and the receivings and purchase returns
// of the thirteen months of a yearly table (TEMPTIME).
#pragma once

#include <QString>
#include <QStringList>

#include "analyses/yearly/yearlyreports.h"
#include "reports/reportrows.h"

class TDatabase;

// The twelve months from a start year and month, as "YYY/MM" (a year below 100 gets a leading
// zero): 89/11 gives 089/11, 089/12, 090/01 ... 090/10.
QStringList TwelveMonths(int year, int month);
// The last of the twelve months as the sheet prints it, plain numbers without leading zeros:
// 89/11 gives "90/10", 90/1 gives "90/12".
QString TwelveMonthsEndLabel(int year, int month);

// One row per month, in month order, every month listed even without documents: YM, Out_Sale,
// Back_Sale, OB_Sale, Sale_Qty, Sale_Radio, Out_Retail, Back_Retail, OB_Retail, Retail_Qty,
// Retail_Radio, SumQty, SumMoney, TotalTax, TotalMoney, SumRadio ("Radio": gross profit).
ReportRows QueryMonthlySales(TDatabase& db, int year, int month);

// Rows: YM, QTY, Stotal, NQTY (returned, negative), NStotal, NS (net), Tax, one per month with
// receivings or purchase returns, in month order.
struct MonthlyPurchases {
    ReportRows rows;
    double qty = 0, net = 0, tax = 0;
};
MonthlyPurchases QueryMonthlyPurchases(TDatabase& db, const YearRange& range);
