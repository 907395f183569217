// Printing of reports on a printer (CUPS through Qt): copies, page range, and several reports
// printed one after another as one job without preview.
#pragma once

#include <QString>
#include <vector>

class QPrinter;
class QWidget;
class ReportDocument;

class ReportPrinter {
  public:
    // Prints the document: the printer's page range when one is chosen, and its copy count
    // (made here when the printer cannot make copies itself).
    static bool print(ReportDocument& document, QPrinter& printer, QString* error = nullptr);
    // Continuous printing: every document in turn, each from a new page, as one job.
    static bool print(const std::vector<ReportDocument*>& documents, QPrinter& printer,
                      QString* error = nullptr);
    // Asks for printer, copies and page range; false when the user cancels.
    static bool printWithDialog(ReportDocument& document, QWidget* parent,
                                QString* error = nullptr);
};
