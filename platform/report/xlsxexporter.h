// Writes a report as a spreadsheet (.xlsx): one row per line of text of each printed band, the
// columns those of the detail band, numbers kept as numbers.
#pragma once

#include <QString>

class ReportDocument;

class XlsxExporter {
  public:
    // The page header and column header are written once, at the top, and the page footer
    // once, from the last page; the background is left out. The file appears only once
    // complete.
    static bool write(ReportDocument& document, const QString& fileName, QString* error = nullptr);
};
