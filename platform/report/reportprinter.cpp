// Printer output. The printer draws on the whole sheet (full page): our margins place the bands,
// so that a printer's own unprintable border never shifts a pre-printed form.
#include "platform/report/reportprinter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpainter.h"

namespace {

// All documents share one QPainter and so form one job. The painter begins on the first page
// actually printed, and every later copy or document starts with newPage().
bool printDocuments(const std::vector<ReportDocument*>& documents, QPrinter& printer, bool useRange,
                    QString* error) {
    printer.setFullPage(true);
    QPainter painter;
    bool started = false;
    // When the printer makes copies itself the loop runs once. Otherwise the range is repeated, so
    // 3 copies of pages 2 to 4 print 2, 3, 4, 2, 3, 4.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    for (ReportDocument* document : documents) {
        if (!document->prepared()) document->prepare();
        const int count = document->pageCount();
        // A document without pages is skipped and leaves no blank sheet.
        if (count == 0) continue;
        int from = 0;
        int to = count - 1;
        // Printer pages count from 1, and toPage 0 means up to the end. For example, pages 2 to 9
        // of a 5-page document give from 1 and to min(5, 9) - 1 = 4.
        if (useRange && printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
            from = printer.fromPage() - 1;
            to = std::min(count, printer.toPage() > 0 ? printer.toPage() : count) - 1;
            // A range that starts past this document's last page skips the document.
            if (from > to) continue;
        }
        // The layout is set before begin() or newPage(), so each document's pages come out in its
        // own page layout.
        printer.setPageLayout(document->report().page.pageLayout());
        for (int copy = 0; copy < copies; ++copy) {
            if (!started) {
                if (!painter.begin(&printer)) {
                    if (error) *error = QStringLiteral("無法開始列印");
                    return false;
                }
                started = true;
            } else {
                printer.newPage();
            }
            ReportPainter sink(painter, document->report(), printer.resolution(), &printer);
            document->render(sink, from, to);
        }
    }
    // If no document had pages, the painter never began and nothing is sent, yet the call still
    // returns true.
    if (started) painter.end();
    return true;
}

}  // namespace

bool ReportPrinter::print(ReportDocument& document, QPrinter& printer, QString* error) {
    return printDocuments({&document}, printer, true, error);
}

bool ReportPrinter::print(const std::vector<ReportDocument*>& documents, QPrinter& printer,
                          QString* error) {
    return printDocuments(documents, printer, false, error);
}

bool ReportPrinter::printWithDialog(ReportDocument& document, QWidget* parent, QString* error) {
    if (!document.prepared()) document.prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(document.report().page.pageLayout());
    printer.setDocName(document.report().documentTitle());
    // The range starts at 1 even for an empty document, so the dialog's minimum never exceeds its
    // maximum.
    printer.setFromTo(1, std::max(1, document.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    // This goes through the single-document print with the page range honoured.
    return print(document, printer, error);
}
