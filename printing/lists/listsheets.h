// The sheets of the stock lists: the stock goods list and its count sheet, the unsold-goods
// report, the stock movement ledger and the monthly stock report. Each is built over rows the
// caller read, so the screen, the sheet and its text export show the same rows.
#pragma once

#include <QFont>
#include <QString>
#include <memory>
#include <vector>

#include "reports/reportsheet.h"

// A grid column as the sheet prints it: its title, field and title font.
struct ListColumn {
    QString title, field;
    QFont font;
};

// 庫存產品資料表: the eight grid columns' titles; the first five grid fields then GOODSCOST,
// TVALUE and PLACENAME; "合計庫存量：" and "合計庫存金額：".
std::unique_ptr<ReportSheet> StockListSheet(const ReportRows& rows,
                                            const std::vector<ListColumn>& grid,
                                            const QString& title);
// 庫存產品盤點單, the count sheet: the book quantity and blank columns to count into.
std::unique_ptr<ReportSheet> StockCountSheet(const ReportRows& rows);
// 滯銷產品分析: the grid titles but the price's, with the maker line and the file code.
std::unique_ptr<ReportSheet> UnsoldSheet(const ReportRows& rows,
                                         const std::vector<ListColumn>& grid, const QString& title,
                                         const QString& fileCode);

struct LedgerHeading {
    QString fromMonth, toMonth;  // as typed, "yyy/mm"
    QString goodsNo, goodsName;
};
// 進銷存明細表 over B10TEMP's rows.
std::unique_ptr<ReportSheet> LedgerSheet(const ReportRows& rows, const QString& company,
                                         const LedgerHeading& heading);
// 進產銷存月報表 over B13TEMP's rows.
std::unique_ptr<ReportSheet> MonthlySheet(const ReportRows& rows, const QString& company,
                                          const QString& month);
