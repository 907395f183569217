// The period lists and date statistics without windows: every sales, retail, purchase or
// purchase-order line of a period; the amounts per date; one salesperson's lines.
#pragma once

#include <QString>

#include "analyses/statrules.h"
#include "reports/reportrows.h"

class TDatabase;

// Sales-slip and sales-return lines (OUTNO, OUTDATE, GOODSNO, GOODSNAME, UNIT, QTY, PRICE, Scount,
// CUSFACNO, CORP, tax) and completed retail lines of goods still in the goods table (SALENO,
// SALEDATE, GOODSNO, GOODSNAME, QTY, PRICE, PERCENT, MONEYA, Tax).
struct SalesPeriodLines {
    ReportRows sales, retail;
    double net = 0, tax = 0, retailNet = 0, retailTax = 0;
};
SalesPeriodLines QuerySalesPeriodLines(TDatabase& db, const StatPeriod& period,
                                       const StatPeriod& retailPeriod);

// Receiving and purchase-return lines (INNO, inDATE, GOODSNAME, UNIT, QTY, PRICE, DISCOUNT,
// Scount, CORP, TAX, QTYNUM, CUSFACNO, GOODSNO).
struct PurchasePeriodLines {
    ReportRows rows;
    double qty = 0, net = 0, tax = 0;
};
PurchasePeriodLines QueryPurchasePeriodLines(TDatabase& db, const StatPeriod& period);

// Purchase-order lines (BuyNO, BuyDATE, GOODSNAME, UNIT, QTY, PRICE, Scount, CORP, CUSFACNO,
// GOODSNO, QTYNUM).
struct OrderPeriodLines {
    ReportRows rows;
    double qty = 0, amount = 0;
};
OrderPeriodLines QueryOrderPeriodLines(TDatabase& db, const StatPeriod& period);

// One row per date: sales, returns and retail side by side (TIMETEMP1 grouped).
ReportRows QuerySalesByDate(TDatabase& db, const StatPeriod& period);
// One row per date of receivings and purchase returns (TEMPGOODS grouped): OUTDATE, sqty,
// sStotal, sNQTY, sNStotal, sSUM.
struct PurchasesByDate : DayTotals {};
PurchasesByDate QueryPurchasesByDate(TDatabase& db, const StatPeriod& period);

// One salesperson's sales-slip, sales-return and completed retail lines, in the order chosen:
// 0 date, 1 number, 2 goods, 3 amount, 4 customer.
struct SalespersonLines {
    ReportRows rows;
    double qty = 0, amount = 0;
};
SalespersonLines QuerySalespersonLines(TDatabase& db, int salesId, const StatPeriod& period,
                                       int order);
