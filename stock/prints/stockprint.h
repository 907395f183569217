// What the stock print sheets share: rows read into memory, note lines, the general number text
// and the A4 layout of the assembly and dismantling sheets; they go out through SheetOutput.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

#include "core/boundstatement.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "reports/sheetoutput.h"

class QWidget;
class TDatabase;
class TDataSet;

// The rows of a statement, every column under its result name (a repeated name gets "_1").
std::unique_ptr<MemoryDataSource> LoadPrintRows(TDatabase& db, const QString& sql,
                                                const BoundParams& params = {});
// The first row of a statement by field name; empty when there is none.
QVariantMap LoadPrintRow(TDatabase& db, const QString& sql, const BoundParams& params = {});

// The lines of a note; a missing line reads empty.
QString NoteLine(const QString& note, int index);
// A number as the header values print it: no grouping, as many decimals as needed; text as is.
QString GeneralText(const QVariant& value);

// A sheet: its report, its lines and the document laid out from them. Freed with the sheet.
class PrintSheet {
  public:
    PrintSheet() = default;
    PrintSheet(const PrintSheet&) = delete;
    PrintSheet& operator=(const PrintSheet&) = delete;

    Report report;
    std::unique_ptr<MemoryDataSource> lines;
    // The text item of that name (a header value, a total), for filling and tests.
    ReportItem* item(const QString& name) const { return report.item(name); }
    ReportDocument& document();

  private:
    std::unique_ptr<ReportDocument> document_;
};

// The A4 sheets of assembly and dismantling: the page-head line, company, title, header values in
// two columns, captioned columns, and a footer with the note, the totals and the signature.
struct SheetColumn {
    QString caption;
    QString field;
    double width = 20;
    QString mask{};  // numbers: their mask; empty with number set gives the general form
    bool number = false;
    bool cost = false;  // blanked when costs are not printed
};
struct SheetTotal {
    QString name;  // item name of the value
    QString caption;
    QString value;  // the text printed
    bool cost = false;
};
struct AssemblySheetContent {
    QString caption;  // the report's name
    QString title;    // "【 … 】"
    QString pageHead, company, signature;
    std::vector<QStringList> left, right;  // header rows: each cell caption + value
    int pageNumberRow = 1;                 // the right column row that holds "頁　　次："
    QString note1, note2;
    std::vector<SheetColumn> columns;
    std::vector<std::vector<SheetTotal>> totals;  // footer rows, right of the note
    bool printCost = true;
};
std::unique_ptr<PrintSheet> BuildAssemblySheet(const AssemblySheetContent& content,
                                               std::unique_ptr<MemoryDataSource> lines);

// The half-size slips (lend, transfer): column titles in a box, and lines boxed and ruled between
// the columns. A column without field stays empty; width 0 takes what is left.
struct BoxedColumn {
    const char* caption;
    const char* field;
    double width;
    bool number;
};
void AddBoxedColumns(Report& r, const std::vector<BoxedColumn>& columns,
                     const ReportFont& titleFont, const ReportFont& lineFont,
                     const QString& mask = {});

// A plain list's columns: titles in the page header at titleY, fields on the detail row at its
// height; numbers right-aligned in numberFormat, the rest left-aligned.
struct ListColumn {
    const char* title;
    const char* field;
    double x, w;
    bool number;
};
void AddListColumns(ReportBand& head, double titleY, ReportBand& detail,
                    const std::vector<ListColumn>& columns, const QString& numberFormat);

// The report that build lays out over the rows of data, in a modal preview named name.
void PreviewDataSetReport(TDataSet& data, const std::function<void(Report&)>& build,
                          QWidget* parent, const QString& name);
