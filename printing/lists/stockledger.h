// The stock movement ledger (進銷存明細表) and the monthly stock report (進產銷存月報表): the
// checks of their form, their builds from the documents into rows, and the work tables the
// rows are kept in between a build and a later export.
//
// Both builds read each movement kind with one statement over the whole range (grouped by
// warehouse or by goods), never one statement per goods and kind, so a build costs the same
// number of statements at 50 goods as at 5,000.
#pragma once

#include <QString>
#include <QVariant>

#include "reports/reportrows.h"

class TDatabase;

enum class StockReportKind { Ledger, Monthly };

inline const QString kAllWarehouses = QStringLiteral("全部倉庫");

struct StockReportInput {
    StockReportKind kind = StockReportKind::Ledger;
    QString fromMonth, toMonth;  // as typed: "095/01", blank "   /  "
    QString warehouse;           // a STORE name, or kAllWarehouses
    QString fromGoods, toGoods;  // goods numbers; the to number only for the monthly report
};

// What the checks found: the goods of the ledger and its heading, the warehouse chosen.
struct StockReportGoods {
    int goodsId = 0;
    QString goodsNo, goodsName;
    QVariant storeId;  // null: every warehouse
};

// The refusal of the form's checks, in their order ("請輸入月份!", "月份順序顛倒!",
// "產品編號順序顛倒!", "無此產品!"), or empty with found filled.
QString CheckStockReport(TDatabase& db, const StockReportInput& in, StockReportGoods& found);

// The ledger's rows T1 ... T8, warehouse by warehouse (every STORE row in id order when
// storeId is null): the opening row, every movement of the period in the kinds' order, the
// closing row.
ReportRows BuildLedgerRows(TDatabase& db, const QString& fromMonth, const QString& toMonth,
                           int goodsId, const QVariant& storeId);
// The monthly report's rows T1 ... T23, one per goods of the number range, in number order.
ReportRows BuildMonthlyRows(TDatabase& db, const QString& month, const QString& fromGoods,
                            const QString& toGoods);

// Empties table (B10TEMP or B13TEMP) and writes rows into it, in one transaction.
void SaveWorkRows(TDatabase& db, const QString& table, const ReportRows& rows);
// The rows of a work table as its sheet reads them: the ledger by T1 (openings first, closings
// last within a month), the monthly report as written.
ReportRows ReadWorkRows(TDatabase& db, const QString& table);
