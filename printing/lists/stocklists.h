// The statements of the stock goods list (庫存產品資料表, with its count sheet 庫存盤點表) and of
// the unsold-goods report (滯銷產品分析): the rows of one warehouse's stock under the conditions
// of their forms, every typed value bound.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include "reports/reportrows.h"

class TDatabase;

inline const QString kAllBuyers = QStringLiteral("全部人員");

struct StockListConditions {
    QString warehouse;            // STORE.STORENAME; always a condition
    QString goodsFrom, goodsTo;   // GOODSNO bounds when not empty
    QVariant placeFrom, placeTo;  // STOCK.PLACEID bounds when not null
    QVariant typeFrom, typeTo;    // GOODS.TYPEID bounds when not null
    QString namePrefix;           // GOODSNAME starts with it
    QString buyer;                // a BUYER.NAMEA, or kAllBuyers
    bool includeStopped = false;
};

// The list's rows: the stock rows of the warehouse with their goods, type, place and buyer's
// name (NAMEA), and TVALUE = STOCKQTY x GOODSCOST, by goods number. distinct collapses rows the
// joins repeat (the count sheet).
ReportStatement StockListStatement(TDatabase& db, const StockListConditions& c, bool distinct);
ReportRows ReadStockList(TDatabase& db, const StockListConditions& c, bool distinct = false);

struct UnsoldConditions {
    QString warehouse;
    QString goodsFrom, goodsTo;
    QVariant typeFrom, typeTo, placeFrom, placeTo;  // the screen's list only
    QString buyer;                                  // a BUYER.NAMEA typed; empty: every buyer
    QString sinceDate;                              // last sale on or before it; blank: no bound
    bool includeStopped = false;
};

enum class UnsoldUse { Screen, Sheet };
// The unsold goods: the stock rows of the warehouse, with GOODTYPE's TYPEA, TVALUE =
// STOCKRENUM x GOODSCOST and DELAYDAYS since the last sale as of today. The screen applies the
// type and place ranges; the sheet and its export do not.
ReportRows ReadUnsold(TDatabase& db, const UnsoldConditions& c, UnsoldUse use, const QDate& today);
// Days since a last sale on a Minguo date, as the shops count them: 365 a year, 30 a month.
// Null for an empty date.
QVariant DelayDays(const QString& outDate, const QDate& today);
