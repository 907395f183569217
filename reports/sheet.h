// The pieces every list sheet is laid out from: the heading (company and report name, the maker
// line, the page number), columns of titles over fields, sums under the number columns, and
// fixed amounts worked out before the sheet prints. Positions are millimetres.
//
//   Report r;                                    // rows: ReportRows kept alive beside it
//   auto source = rows.source(); r.setSource(source.get());
//   AddListHeading(r.pageHeader(), width, CompanyName(db) + title, fileCode);
//   AddSheetColumns(r.columnHeader(), 0, r.detail(), 0, columns);
//   AddSheetSums(r.summary(), 1, r.detail(), columns, "總計：");
#pragma once

#include <QString>
#include <vector>

#include "platform/report/reportfont.h"

class QFont;
class ReportBand;
class ReportItem;
class TDatabase;

// Today as the sheets print it (year without leading zeros) and the signed-in company's name.
QString ReportToday();
QString CompanyName(TDatabase& db);
// A font chosen on screen as a sheet prints it (新細明體 10 points where it names none).
ReportFont SheetFont(const QFont& font);
// The line atop a list, right aligned: when it was made, by whom, and the report's file code.
void AddMakerLine(ReportBand& band, double y, double width, const QString& fileCode);
// The heading of the lists: "製表日期：" + today at the right (the full maker line when a file
// code is given), the title centred under it and "頁　　次：" with the page number; returns the
// height used.
double AddListHeading(ReportBand& band, double width, const QString& title,
                      const QString& fileCode = {});

// A column of a sheet: title over the field (or over nothing for a title only).
struct SheetColumn {
    QString title;
    QString field;
    double width;
    QString mask;           // empty: text, left aligned; otherwise a number, right aligned
    Qt::Alignment align{};  // of title and field where the column sets its own (centred)
};
// The column titles on titles and one field per column on detail; returns the total width.
double AddSheetColumns(ReportBand& titles, double titleY, ReportBand& detail, double detailY,
                       const std::vector<SheetColumn>& columns, double x = 0);
// A rule of full-width equals signs across width, as the lists draw under their titles.
void AddEqualsRule(ReportBand& band, double y, double width);
// Sums of the number columns of detail on band, under their columns, the caption in the first.
void AddSheetSums(ReportBand& band, double y, const ReportBand& detail,
                  const std::vector<SheetColumn>& columns, const QString& caption,
                  const QString& mask = QStringLiteral("#,##0"), double x = 0);
// A label of a fixed value, right aligned (run totals worked out before the sheet prints).
ReportItem& AddAmount(ReportBand& band, double x, double y, double w, const QString& caption,
                      double amount, const QString& mask = QStringLiteral("#,##0"));
