// Writes a report to a PDF file.
#pragma once

#include <QString>

class ReportDocument;

class PdfExporter {
  public:
    // Writes every page to fileName; the file appears only once complete. A report without
    // pages writes nothing and fails. On failure error (when given) says why.
    static bool write(ReportDocument& document, const QString& fileName, QString* error = nullptr);
};
