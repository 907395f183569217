// Writes a report as a spreadsheet (.xlsx): one row per line of text of each printed band, the
// columns those of the detail band, numbers kept as numbers.
#pragma once

#include <QString>
#include <optional>

class ReportDocument;

class XlsxExporter {
  public:
    // The page header and column header are written once, at the top, and the page footer
    // once, from the last page; the background is left out. The file appears only once
    // complete.
    static bool write(ReportDocument& document, const QString& fileName, QString* error = nullptr);

    // The spreadsheet number format that shows a number as a display mask does, with the
    // item's caption before it and its suffix after; empty for the general form. Given the
    // value, optional decimals it does not show lose their point too, as on the page ("#0.##%"
    // prints 40 as "40%", where a spreadsheet would show "40.%").
    static QString numberFormat(const QString& mask, const QString& prefix = {},
                                const QString& suffix = {}, std::optional<double> value = {});
};
