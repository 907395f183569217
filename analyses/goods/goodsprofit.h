// Goods amount and gross-profit statistics without windows, and the drill-down behind one of
// its rows. The statistics leave the period of their lines in GOODSSUMVALUE; the drill-down writes
// the lines there when it first asks for them, and reads them there.
#pragma once

#include <QString>

#include "analyses/statrules.h"
#include "reports/reportrows.h"

class TDatabase;

enum class ProfitOrder { Quantity, Amount, Profit, GoodsNo };
QString ShareTitle(ProfitOrder order);  // "數量比率", "金額比率" or "毛利比率"

// Rows: GOODSNO, GOODSNAME, SQTY, SPRICE (net), Sumvalue (gross profit), PRSTrote (margin,
// empty when the net is 0), Srote (share after the ordering).
struct GoodsProfit {
    ReportRows rows;
    double sq = 0, sp = 0, sst = 0, discount = 0, tax = 0, net = 0;
};
GoodsProfit QueryGoodsProfit(TDatabase& db, const StatPeriod& period, ProfitOrder order);
// True when the last statistics left lines to explain (written now when they were owed).
bool GoodsProfitLinesExist(TDatabase& db);

// The drill-down of one row: mode 1 quantity and amount lines, 2 the gross profit from the
// document lines of the period, 3 to 5 the quantity, amount or gross-profit share, 6 the margin.
struct GoodsDrill {
    ReportRows rows;
    QStringList fields, titles;  // the grid's columns
    QString totals, formula, hint;
};
GoodsDrill QueryGoodsDrill(TDatabase& db, int mode, const QString& goodsNo,
                           const QString& goodsName, const StatPeriod& period = {});
// The export's file name of a mode: goods number and name, then the mode's name.
QString GoodsDrillFileName(int mode, const QString& goodsNo, const QString& goodsName);
