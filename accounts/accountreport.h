// What the receivable and payable reports share: rows read into memory, the period and party
// conditions glued to their statements with bound values, the sheet's head and columns, and the
// way a sheet is shown, printed or saved as text.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "core/boundstatement.h"

class MemoryDataSource;
class QWidget;
class Report;
class ReportBand;
class ReportDocument;
class ReportItem;
class TDatabase;

// Rows of a statement kept in memory: the grids, the sheets and the tests read the same rows.
struct ReportRows {
    QStringList fields;
    std::vector<QVariantList> rows;

    int size() const { return static_cast<int>(rows.size()); }
    int column(const QString& field) const;  // -1 for an unknown field; ignores case
    QVariant value(int row, const QString& field) const;
    double number(int row, const QString& field) const;
    QString text(int row, const QString& field) const;
    // Sets a value, adding the field (null in every row) when it is new.
    void set(int row, const QString& field, const QVariant& value);
    double sum(const QString& field) const;
    // The rows as a report source; the rows must outlive it.
    std::unique_ptr<MemoryDataSource> source() const;
};

// spare: room kept in each row for the fields the caller adds afterwards.
ReportRows ReadRows(TDatabase& db, const QString& sql, const BoundParams& params = {},
                    int spare = 0);

// A statement with its values.
struct ReportStatement {
    QString sql;
    BoundParams params;
};

// A date typed in a masked box as a bound: empty or only the mask's blanks ("   /  /  ") is no
// bound; a short year is padded ("95/01/15" -> "095/01/15") so that text order is date order.
QString DateBound(const QString& typed);

// Conditions appended to a statement's WHERE, each with its own bound value, each written
// " AND ..." so that appended texts never run together.
class SqlConditions {
  public:
    // condition names the parameter (":NAME"); nothing is added for a null value.
    void add(const QString& condition, const QString& name, const QVariant& value);
    void addFixed(const QString& condition);
    // field >= from and field <= to, each only when given (DateBound).
    void addPeriod(const QString& field, const QString& from, const QString& to,
                   const QString& prefix = QStringLiteral("D"));
    // field LIKE the typed text at its start; the text's own % and _ match only themselves.
    void addStartsWith(const QString& field, const QString& name, const QString& typed);

    QString text() const { return text_; }
    const BoundParams& params() const { return params_; }

  private:
    QString text_;
    BoundParams params_;
};

// Today as the sheets print it (year without leading zeros) and the company's name.
QString ReportToday();
QString CompanyName(TDatabase& db);
// The line atop a list, right aligned: when it was made, by whom, and the report's file code.
void AddMakerLine(ReportBand& band, double y, double width, const QString& fileCode);

// A column of a sheet: title over the field (or over nothing for a title only), in millimetres.
struct SheetColumn {
    QString title;
    QString field;
    double width;
    QString mask;  // empty: text, left aligned; otherwise a number, right aligned
};
// The column titles on titles and one field per column on detail; returns the total width.
double AddSheetColumns(ReportBand& titles, double titleY, ReportBand& detail, double detailY,
                       const std::vector<SheetColumn>& columns, double x = 0);
// Sums of the number columns of detail on band, under their columns, the caption in the first.
void AddSheetSums(ReportBand& band, double y, const ReportBand& detail,
                  const std::vector<SheetColumn>& columns, const QString& caption,
                  const QString& mask = QStringLiteral("#,##0"), double x = 0);
// A label of a fixed value, right aligned (run totals worked out before the sheet prints).
ReportItem& AddAmount(ReportBand& band, double x, double y, double w, const QString& caption,
                      double amount, const QString& mask = QStringLiteral("#,##0"));

enum class SheetOutput { Preview, Print };

// Lays the sheet out and shows it in the preview window (from which it prints and saves as PDF)
// or sends it to a printer. Tests look at the document through the hook instead.
void ShowSheet(Report& report, SheetOutput output, QWidget* parent = nullptr);
inline std::function<void(ReportDocument&, SheetOutput)> SheetOutputHook;

// The plain-text export of the sheet in Big5 to fileName, whatever its extension, then
// AfterExport. False when the file could not be written.
bool ExportSheetText(Report& report, const QString& fileName, QString* error = nullptr);
// Asks for the file ("EXCEL檔|*.XLS|文字檔|*.TXT") and exports to it; false when none is given.
bool SaveSheetText(Report& report, QWidget* parent);
// Tests answer the save dialog here: the file name, or empty for a cancel.
inline std::function<QString()> SaveFileNameHook;
