// The goods reports without windows: every line of one goods item in a period, its daily
// totals, and the purchase totals of every goods item.
#pragma once

#include <QString>

#include "analyses/statrules.h"
#include "reports/reportrows.h"

class TDatabase;

enum class GoodsSide { Sales, Purchases };

// Lines of one goods item: sales slips, sales returns and completed retail sales (IO "銷貨",
// "退貨", "門市"), or receivings and purchase returns ("進貨", "進退"). goodsNo empty: no line.
struct GoodsLines {
    ReportRows rows;
    double qty = 0, net = 0, tax = 0;  // sales: each line's amount and tax rounded before adding
};
GoodsLines QueryGoodsLines(TDatabase& db, GoodsSide side, const StatPeriod& period,
                           const QString& goodsNo);

// Daily totals of one goods item over finished documents and completed retail sales (sales).
// Rows: OUTDATE, sqty, sStotal, sNQTY, sNStotal, sSUM.
struct GoodsDays : DayTotals {
    double tax = 0;
};
GoodsDays QueryGoodsDays(TDatabase& db, GoodsSide side, const StatPeriod& period,
                         const QString& goodsPattern);

// Purchase totals of every goods item. Rows: GOODSNO, GOODSNAME, SQTY, SPRICE, Srote.
struct GoodsPurchases {
    ReportRows rows;
    double sq = 0, sp = 0;
};
GoodsPurchases QueryGoodsPurchases(TDatabase& db, const StatPeriod& period, bool byAmount);
