// The outputs of the sheets, with the hooks the tests catch them through.
#include "reports/sheetoutput.h"

#include <QFileDialog>
#include <QPrinter>

#include "core/corecontext.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/report/textexporter.h"
#include "platform/report/xlsxexporter.h"

// When PreviewHook is set it receives the laid-out document instead of the window, so no modal
// dialog opens and the return is immediate.
void SheetOutput::Preview(ReportDocument& document, QWidget* parent) {
    if (PreviewHook) {
        PreviewHook(document);
        return;
    }
    ReportPreview preview(document, parent);
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

// A set PrintHook receives the document in place of any printer or dialog, so neither askPrinter
// nor an empty document is looked at on that path.
void SheetOutput::Print(ReportDocument& document, QWidget* parent, bool askPrinter) {
    if (PrintHook) {
        PrintHook(document);
        return;
    }
    QString error;
    bool ok = true;
    if (askPrinter) {
        ok = ReportPrinter::printWithDialog(document, parent, &error);
    } else {
        // On the default-printer path an empty document returns here, before a printer is built,
        // so nothing is sent and no message appears.
        if (document.pageCount() == 0) return;
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(document.report().documentTitle());
        ok = ReportPrinter::print(document, printer, &error);
    }
    // A failure is shown only when the printer code filled in error text; a false result with
    // empty text stays silent.
    if (!ok && !error.isEmpty()) ShowMsg(error, QStringLiteral("列印"), 1);
}

// A set SaveNameHook answers directly, and proposed and filter are ignored.
QString SheetOutput::AskSaveName(QWidget* parent, const QString& proposed, const QString& filter) {
    if (SaveNameHook) return SaveNameHook();
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (filter.isEmpty()) {
        // The XLS suffix and the two filters apply only when no filter is passed; a caller's
        // filter gets no default suffix, so a name typed without an extension comes back as typed.
        dialog.setDefaultSuffix(QStringLiteral("XLS"));
        dialog.setNameFilters(
            {QStringLiteral("EXCEL檔 (*.XLS)"), QStringLiteral("文字檔 (*.TXT)")});
    } else {
        dialog.setNameFilter(filter);
    }
    if (!proposed.isEmpty()) dialog.selectFile(proposed);
    // Cancelling, or accepting with no file selected, returns an empty name, which SaveSheetText
    // takes as no file given.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

bool SheetOutput::ExportText(ReportDocument& document, const QString& fileName, QString* error) {
    int replaced = 0;
    // The count TextExporter reports through replaced goes to TellBig5Replaced, and AfterExport
    // runs only when the write succeeded.
    if (!TextExporter::write(document, fileName, error, &replaced)) return false;
    TellBig5Replaced(replaced);
    AfterExport(fileName);
    return true;
}

// PDF export runs no AfterExport, unlike the text and spreadsheet exports.
bool SheetOutput::ExportPdf(ReportDocument& document, const QString& fileName, QString* error) {
    return PdfExporter::write(document, fileName, error);
}

bool SheetOutput::ExportXlsx(ReportDocument& document, const QString& fileName, QString* error) {
    if (!XlsxExporter::write(document, fileName, error)) return false;
    AfterExport(fileName);
    return true;
}

// prepare lays the report out before any output; the Print target always goes through the print
// dialog.
void ShowSheet(Report& report, SheetTarget target, QWidget* parent) {
    ReportDocument document(report);
    document.prepare();
    if (target == SheetTarget::Print)
        SheetOutput::Print(document, parent, true);
    else
        SheetOutput::Preview(document, parent);
}

bool ExportSheetText(Report& report, const QString& fileName, QString* error) {
    ReportDocument document(report);
    document.prepare();
    return SheetOutput::ExportText(document, fileName, error);
}

// An empty name returns false with no message, while a failed write shows its error under
// kProductName before returning false.
bool SaveSheetText(Report& report, QWidget* parent, const QString& proposed) {
    const QString name = SheetOutput::AskSaveName(parent, proposed);
    if (name.isEmpty()) return false;
    QString error;
    if (!ExportSheetText(report, name, &error)) {
        ShowMsg(error, kProductName, 1);
        return false;
    }
    return true;
}
