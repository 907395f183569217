// Where a laid-out sheet (or a chart put on a sheet) goes: the preview window, a printer, or a
// file as plain text, PDF or spreadsheet. Every report of the program goes out through here, so
// the tests catch every output through the three hooks:
//
//   SheetOutput::PreviewHook = [&](ReportDocument& d) { pages = ReadPages(d); };
//   SheetOutput::SaveNameHook = [] { return QStringLiteral("/tmp/x.txt"); };
//
// Unset hooks use the preview window, the printer and the save dialog.
#pragma once

#include <QString>
#include <functional>

class QWidget;
class Report;
class ReportDocument;

enum class SheetTarget { Preview, Print };

class SheetOutput {
  public:
    static inline std::function<void(ReportDocument&)> PreviewHook;
    static inline std::function<void(ReportDocument&)> PrintHook;
    // The file name chosen in a save dialog; empty when cancelled.
    static inline std::function<QString()> SaveNameHook;

    // The modal preview, maximised; it prints and saves as PDF, text and spreadsheet itself.
    static void Preview(ReportDocument& document, QWidget* parent);
    // To the printer: the print dialog first when askPrinter, else the default printer on the
    // sheet's own paper. A failure is told in a message box.
    static void Print(ReportDocument& document, QWidget* parent, bool askPrinter);

    // The text exports' dialog: filter "EXCEL檔|*.XLS|文字檔|*.TXT", extension XLS when none is
    // typed. filter, when given, replaces it ("文字檔 (*.TXT)").
    static QString AskSaveName(QWidget* parent, const QString& proposed = {},
                               const QString& filter = {});
    // The sheet's plain text in Big5 into fileName whatever its extension, then AfterExport.
    static bool ExportText(ReportDocument& document, const QString& fileName, QString* error);
    static bool ExportPdf(ReportDocument& document, const QString& fileName, QString* error);
    static bool ExportXlsx(ReportDocument& document, const QString& fileName, QString* error);
};

// Lays report out and previews or prints it (the print dialog first).
void ShowSheet(Report& report, SheetTarget target, QWidget* parent = nullptr);
// Lays report out and writes its text to fileName (SheetOutput::ExportText).
bool ExportSheetText(Report& report, const QString& fileName, QString* error = nullptr);
// Asks for the file and exports the text to it, telling the user when it cannot be written;
// false when no file was given or the write failed.
bool SaveSheetText(Report& report, QWidget* parent, const QString& proposed = {});
