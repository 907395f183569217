// Output: PDF read back with pdftotext, the text export against an expected file, an .xlsx read
// back from its XML, printing with copies and a page range, and the preview.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/report/pdfexporter.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/report/textexporter.h"
#include "platform/report/xlsxexporter.h"
#include "samplesheets.h"

namespace {

// Starts the tool, waits up to a minute for it to finish, and returns only its standard output as
// UTF-8; error output is dropped. A missing or failing tool therefore shows up as a failed match
// in the caller, not as an exception.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The page count pdfinfo reads from a PDF.
int pdfPages(const QString& pdf) {
    const QString info = run("pdfinfo", {pdf});
    const QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    // A -1 when pdfinfo printed no "Pages:" line, for instance when the file is unreadable, so any
    // page-count check against it fails visibly.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The number format a cell of a written workbook shows its value in: its style's format code, a
// built-in one by its number.
QString cellFormat(const QString& sheetXml, const QString& stylesXml, const QString& cell) {
    // The cell's style index comes from its s attribute, which must follow r directly in the tag.
    // A cell written without a style gives "(no style)".
    const QRegularExpressionMatch style =
        QRegularExpression(QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"").arg(cell)).match(sheetXml);
    if (!style.hasMatch()) return QStringLiteral("(no style)");
    // The search starts at "<cellXfs", so xf entries that come before it in the styles part are
    // not counted; the n-th xf after that point is the cell's style.
    QRegularExpressionMatchIterator xf =
        QRegularExpression(QStringLiteral("<xf numFmtId=\"(\\d+)\""))
            .globalMatch(stylesXml, stylesXml.indexOf(QStringLiteral("<cellXfs")));
    QString id;
    // Takes the match at zero-based index s. For s="2" the loop runs for i = 0, 1, 2, and id ends
    // as the third xf's numFmtId.
    for (int i = 0; i <= style.captured(1).toInt() && xf.hasNext(); ++i) id = xf.next().captured(1);
    // Built-in format 3 of the spreadsheet standard is "#,##0" and has no numFmt entry of its own,
    // so it is mapped here by hand.
    if (id == QStringLiteral("3")) return QStringLiteral("#,##0");
    const QRegularExpressionMatch code =
        QRegularExpression(
            QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"([^\"]*)\"").arg(id))
            .match(stylesXml);
    // Any other id is looked up among the workbook's own numFmt entries. An id found neither here
    // nor above comes back as "(format N)", so a failure message shows the number.
    return code.hasMatch() ? code.captured(1) : QStringLiteral("(format %1)").arg(id);
}

}  // namespace

// Slips of 9 and 2 lines at eight lines a page give pages 2 + 1. pdftotext ends each page with a
// form feed, hence three. Page numbers restart per slip, giving 1/2, 2/2 and 1/1, and "95%" is the
// discount under the "0%" mask.
TEST(ReportPdf, ChineseTextsReadBack) {
    ReceivingSlips slips({9, 2});
    ReportDocument document(slips.report);
    QTemporaryDir dir;
    const QString pdf = dir.filePath("slips.pdf");
    QString error;
    ASSERT_TRUE(PdfExporter::write(document, pdf, &error)) << error.toStdString();
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(text.count('\f'), 3);
    for (const char* expected :
         {"範例實業【 進貨單 】", "進貨單號：A001", "貴寶號：大同貿易", "以下空白", "產品名稱",
          "頁數：1/2", "頁數：2/2", "頁數：1/1", "產品9", "95%"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    }
    // "標楷體" and "新細明體" drawn in the installed Kai and Ming faces, embedded.
    const QString fonts = run("pdffonts", {pdf});
    // The requested Kai and Ming names must come out as embedded faces whose names contain these
    // strings.
    EXPECT_TRUE(fonts.contains("UKai")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("UMing")) << fonts.toStdString();
    // With REPORT_KEEP set, the output is copied out of the temporary folder so it can be looked
    // at after the run.
    if (qEnvironmentVariableIsSet("REPORT_KEEP")) QFile::copy(pdf, "/tmp/slips.pdf");
}

TEST(ReportPdf, PaperSizes) {
    struct Case {
        PageSetup page;
        double width, height;  // points, as pdfinfo gives them
    };
    // Points per millimetre. A4's 210 mm comes to about 595.3 pt, while letter is already given in
    // points (612 x 792). The 1 pt tolerance absorbs rounding in the PDF's page box.
    const double pt = 72 / 25.4;
    const Case cases[] = {
        {PageSetup::a4(), 210 * pt, 297 * pt},
        {PageSetup::a4(true), 297 * pt, 210 * pt},
        {PageSetup::letter(), 612, 792},
        {PageSetup::letter(true), 792, 612},
        {PageSetup::custom(216, 140), 216 * pt, 140 * pt},
        {PageSetup::custom(216, 152.33), 216 * pt, 152.33 * pt},
        {PageSetup::custom(214, 153), 214 * pt, 153 * pt},
        {PageSetup::dot(), 216 * pt, 279 * pt},
        {PageSetup::custom(210, 139.75), 210 * pt, 139.75 * pt},  // a length typed by the user
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        // A one-line sheet, so each paper size yields a page to measure.
        MaterialSheet sheet(1);
        sheet.report.page = c.page;
        ReportDocument document(sheet.report);
        ASSERT_TRUE(PdfExporter::write(document, dir.filePath("p.pdf")));
        const QString info = run("pdfinfo", {dir.filePath("p.pdf")});
        const QRegularExpressionMatch m =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(info);
        ASSERT_TRUE(m.hasMatch()) << info.toStdString();
        // On failure the message shows the page's own paper width and length next to pdfinfo's
        // reading.
        EXPECT_NEAR(m.captured(1).toDouble(), c.width, 1.0) << c.page.paperWidth;
        EXPECT_NEAR(m.captured(2).toDouble(), c.height, 1.0) << c.page.paperLength;
    }
}

// Zero rows give zero pages. The write must fail with a message and must not leave an empty or
// partial file behind.
TEST(ReportPdf, NoPageWritesNoFile) {
    MaterialSheet sheet(0);
    ReportDocument document(sheet.report);
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(PdfExporter::write(document, dir.filePath("none.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
}

// Compared byte for byte with the expected file, so any change to spacing, alignment or encoding
// in the text export breaks this test.
TEST(ReportText, SheetMatchesExpectedFile) {
    MaterialSheet sheet(3);
    ReportDocument document(sheet.report);
    QTemporaryDir dir;
    // The ".XLS" name the save dialogs offer gets the same plain text.
    const QString name = dir.filePath("C2.XLS");
    ASSERT_TRUE(TextExporter::write(document, name));
    QFile written(name);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QFile expected(QStringLiteral(REPORT_TEST_DATA "/material_sheet.txt"));
    // The copy is made before the expected file is opened, so the output is kept even when the
    // expected file cannot be read.
    if (qEnvironmentVariableIsSet("REPORT_KEEP")) QFile::copy(name, "/tmp/material_sheet.txt");
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, expected.readAll());
}

// Three lines: quantities 10, 20, 30, cost 1234.5, and quantities taken 9.5, 19, 28.5. Row 6 holds
// the first line, so D8 is the third line's 30 and F8 its 28.5.
TEST(ReportXlsx, CellsReadBack) {
    MaterialSheet sheet(3);
    ReportDocument document(sheet.report);
    QTemporaryDir dir;
    const QString name = dir.filePath("sheet.xlsx");
    QString error;
    ASSERT_TRUE(XlsxExporter::write(document, name, &error)) << error.toStdString();
    const QString strings = run("unzip", {"-p", name, "xl/sharedStrings.xml"});
    const QString cells = run("unzip", {"-p", name, "xl/worksheets/sheet1.xml"});
    for (const char* text :
         {"範例實業有限公司【 產 品 生 產 單 】", "原料名稱", "電源線", "急件"}) {
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    }
    // Numbers stay numbers, in the columns of the lines: quantity, cost, quantity taken.
    for (const char* cell :
         {"<c r=\"D6\" s=\"\\d+\"><v>10</v>", "<c r=\"D8\" s=\"\\d+\"><v>30</v>",
          "<c r=\"E7\" s=\"\\d+\"><v>1234.5</v>", "<c r=\"F8\" s=\"\\d+\"><v>28.5</v>"}) {
        // The patterns require each value as a plain <v> number in a styled cell, not as a
        // shared-string index.
        EXPECT_TRUE(cells.contains(QRegularExpression(QString::fromUtf8(cell))))
            << cell << "\n"
            << cells.toStdString();
    }
    // So do the totals, their captions kept in the cell's format, as the page prints them.
    EXPECT_FALSE(strings.contains(QString::fromUtf8("70,366.5")));
    // The cost total is 1234.5 x (9.5 + 19 + 28.5) = 1234.5 x 57 = 70366.5. It must be stored as a
    // number, with the caption carried in the number format instead of in a text cell.
    EXPECT_TRUE(cells.contains(QRegularExpression("<c r=\"[A-Z]+\\d+\" s=\"\\d+\"><v>70366.5</v>")))
        << cells.toStdString();
    // The caption appears in the format code as a quoted literal, XML-escaped as &quot;.
    const QString styles = run("unzip", {"-p", name, "xl/styles.xml"});
    EXPECT_TRUE(
        styles.contains(QString::fromUtf8("formatCode=\"&quot;總成本    ：&quot;#,##0.##\"")))
        << styles.toStdString();
    // A whole quantity shows no decimal point, as on the page; a cost with decimals keeps them.
    EXPECT_EQ(cellFormat(cells, styles, "D6"), "#,##0") << styles.toStdString();
    // D6 holds 10 under "#,##0.##" and loses the optional decimals. E7 holds 1234.5, which needs
    // them, so its mask stays whole.
    EXPECT_EQ(cellFormat(cells, styles, "E7"), "#,##0.##") << styles.toStdString();
    // The sheet and the document are named by the report's title.
    const QString workbook = run("unzip", {"-p", name, "xl/workbook.xml"});
    // The sheet name and the document title come from the caption, not from the long printed
    // title.
    EXPECT_TRUE(workbook.contains(QString::fromUtf8("<sheet name=\"產品生產單\"")))
        << workbook.toStdString();
    const QString core = run("unzip", {"-p", name, "docProps/core.xml"});
    EXPECT_TRUE(core.contains(QString::fromUtf8("<dc:title>產品生產單</dc:title>")))
        << core.toStdString();
}

TEST(ReportXlsx, NumberFormatsShowWhatThePagePrints) {
    // Each case maps a mask, plus optional caption text before and after it, to the spreadsheet
    // format code expected.
    const struct {
        const char* mask;
        const char* prefix;
        const char* suffix;
        const char* format;
    } cases[] = {
        {"", "", "", ""},
        {"#,##0", "", "", "#,##0"},
        {"#,##0.##", "", "", "#,##0.##"},
        // The masks print "%" as it stands; a spreadsheet's bare "%" would multiply by 100.
        {"#,##0.00%", "", "", "#,##0.00\"%\""},
        {"##.#%", "", "", "##.#\"%\""},
        {"NT$ #,##0", "", "", "\"NT$ \"#,##0"},
        {"\"$\"#,##0.00", "", "", "\"$\"#,##0.00"},
        {"#,##0;(#,##0);", "", "", "#,##0;\"(\"#,##0\")\";"},
        {"0.00E+00", "", "", "0.00E+00"},
        {"#,##0", "總計：", "", "\"總計：\"#,##0"},
        {"", "合計：", " 元", "\"合計：\"General\" 元\""},
        {"#,##0", "說\"明", "", "\"說\"\\\"\"明\"#,##0"},
    };
    // Literal text is wrapped in quotes: "%", "NT$ " and the parentheses of the negative section.
    // Sections split by ";" are kept, and an empty mask with a caption becomes General between the
    // quoted parts. A quote inside a caption closes the literal, is written as \" and reopens it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(XlsxExporter::numberFormat(QString::fromUtf8(c.mask), QString::fromUtf8(c.prefix),
                                             QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.format));
    }
}

// Optional decimals a value does not show on the page ("#0.##%" prints 40 as "40%") go with their
// point, else a spreadsheet shows "40.%"; required ones, an exponent's and a quoted point stay.
TEST(ReportXlsx, AWholeValueShowsNoDecimalPoint) {
    // With a value given, the format fits that value. 40 and 39.999 (shown as 40) drop ".##"
    // together with the point. 12.5 keeps it, as do required "0" decimals, an exponent's decimals
    // and a point inside quotes. -3 strips both sections.
    const struct {
        const char* mask;
        double value;
        const char* format;
    } cases[] = {
        {"#0.##%", 40, "#0\"%\""},
        {"#0.##%", 0, "#0\"%\""},
        {"#0.##%", 12.5, "#0.##\"%\""},
        {"#0.##%", 39.999, "#0\"%\""},  // the page rounds it to "40%"
        {"#,##0.", 7, "#,##0"},
        {"#,##0.0#", 40, "#,##0.0#"},
        {"#,##0.##;(#,##0.##)", -3, "#,##0;\"(\"#,##0\")\""},
        {"#,##0.##;(#,##0.##)", -3.25, "#,##0.##;\"(\"#,##0.##\")\""},
        {"0.##E+00", 400, "0.##E+00"},
        {"\"NT$.\"#,##0.##", 5, "\"NT$.\"#,##0"},
    };
    for (const auto& c : cases) {
        // The trace names both the mask and the value, since the same mask appears with several
        // values.
        SCOPED_TRACE(std::string(c.mask) + " " + std::to_string(c.value));
        EXPECT_EQ(XlsxExporter::numberFormat(QString::fromUtf8(c.mask), {}, {}, c.value),
                  QString::fromUtf8(c.format));
    }
}

// A saved file's own title is the report's name: its caption, else the title it prints.
TEST(ReportPdf, TitleIsTheReportsName) {
    // Each call writes the report to the same file and reads the Title line that pdfinfo prints in
    // UTF-8.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("t.pdf");
    const auto titleOf = [&](Report& report) {
        ReportDocument document(report);
        EXPECT_TRUE(PdfExporter::write(document, pdf));
        const QString info = run("pdfinfo", {"-enc", "UTF-8", pdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Title:\\s*(.*)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
        // Without a Title line the whole pdfinfo output is returned, so the failed comparison
        // shows it.
        return m.hasMatch() ? m.captured(1).trimmed() : info;
    };
    MaterialSheet captioned(2);
    // With a caption, the caption is the title.
    EXPECT_EQ(titleOf(captioned.report), QString::fromUtf8("產品生產單"));
    MaterialSheet titled(2);
    titled.report.caption.clear();
    // Without a caption, the text of the item named TITLE that ReportTitle put in the head is
    // used.
    EXPECT_EQ(titleOf(titled.report), QString::fromUtf8("範例實業有限公司【 產 品 生 產 單 】"));
    // No caption and no title by name: the largest label of the page's head.
    MaterialSheet plain(2);
    plain.report.caption.clear();
    // Clearing the name leaves the title label on the page but makes it unfindable by name. item()
    // is assumed to find it.
    plain.report.item(QStringLiteral("TITLE"))->name.clear();
    // A 16-pt label is added so it is the largest label in the page head, and that is what the
    // title falls back to.
    plain.report.pageHeader().addLabel(0, 0, 100, 9, QStringLiteral("原料領用表"),
                                       ReportFont(QStringLiteral("新細明體"), 16));
    EXPECT_EQ(titleOf(plain.report), QString::fromUtf8("原料領用表"));
}

// Characters Big5 cannot hold are written as "?" and counted, so the user can be told.
TEST(ReportText, CharactersBig5CannotHoldAreCounted) {
    MaterialSheet sheet(2);
    // The name holds two characters that Big5 cannot hold. The note's own "?" is ordinary text and
    // does not count.
    sheet.lines.addRow({QStringLiteral("M9"), QString::fromUtf8("㐀料ä"), QStringLiteral("個"), 1.0,
                        1.0, 1.0, QStringLiteral("?")});
    ReportDocument document(sheet.report);
    QTemporaryDir dir;
    // Starting from -1 proves the write actually set the count.
    int replaced = -1;
    ASSERT_TRUE(TextExporter::write(document, dir.filePath("t.txt"), nullptr, &replaced));
    EXPECT_EQ(replaced, 2);
    MaterialSheet plain(2);
    ReportDocument plainDocument(plain.report);
    // Reusing the variable shows that a clean sheet resets it to 0 rather than leaving the last
    // count.
    ASSERT_TRUE(TextExporter::write(plainDocument, dir.filePath("p.txt"), nullptr, &replaced));
    EXPECT_EQ(replaced, 0);
}

// Nine lines at eight per slip page make two pages.
TEST(ReportXlsx, DocumentHeaderOnceForADocumentOfTwoPages) {
    ReceivingSlips slips({9});
    ReportDocument document(slips.report);
    QTemporaryDir dir;
    const QString name = dir.filePath("slip.xlsx");
    ASSERT_TRUE(XlsxExporter::write(document, name));
    const QString cells = run("unzip", {"-p", name, "xl/worksheets/sheet1.xml"});
    // Three lines of document header, nine lines, "以下空白".
    EXPECT_EQ(cells.count("<row "), 3 + 9 + 1);
}

TEST(ReportPrint, CopiesAndPageRange) {
    // Pages per slip: 9 lines give 2, 2 give 1, 17 give 3, 6 in all.
    ReceivingSlips slips({9, 2, 17});  // pages 2 + 1 + 3
    ReportDocument document(slips.report);
    // prepare() lays out the pages, so pageCount() is known before anything is printed.
    document.prepare();
    ASSERT_EQ(document.pageCount(), 6);
    QTemporaryDir dir;

    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(dir.filePath("range.pdf"));
    range.setPrintRange(QPrinter::PageRange);
    // Pages 2–4 are A001's second page, A002's only page and A003's first. With two copies that is
    // six pages.
    range.setFromTo(2, 4);
    range.setCopyCount(2);
    ASSERT_TRUE(ReportPrinter::print(document, range));
    EXPECT_EQ(pdfPages(dir.filePath("range.pdf")), 3 * 2);
    const QString text = run("pdftotext", {"-layout", dir.filePath("range.pdf"), "-"});
    // A002 falls inside the range, but A001's "1/2" page does not; A003's first page reads 1/3.
    EXPECT_TRUE(text.contains(QString::fromUtf8("進貨單號：A002")));
    EXPECT_FALSE(text.contains(QString::fromUtf8("頁數：1/2")));

    // Continuous printing: several reports, one job, no preview.
    ReceivingSlips other({3});
    ReportDocument second(other.report);
    QPrinter all(QPrinter::HighResolution);
    all.setOutputFormat(QPrinter::PdfFormat);
    all.setOutputFileName(dir.filePath("all.pdf"));
    // Two documents in one job with no range and one copy print 6 + 1 pages.
    ASSERT_TRUE(ReportPrinter::print({&document, &second}, all));
    EXPECT_EQ(pdfPages(dir.filePath("all.pdf")), 7);
}

TEST(ReportPreviewWindow, OpensOnFirstPageAndPagesThrough) {
    ReceivingSlips slips({9, 2});
    ReportDocument document(slips.report);
    ReportPreview preview(document);
    EXPECT_EQ(preview.pageIndex(), 0);
    EXPECT_EQ(preview.pageCount(), 3);
    // The image is at zoom 1 and the screen's logical resolution, so 216 mm comes to about 216 /
    // 25.4 inches times the DPI.
    const QImage first = preview.pageImage();
    // 216 mm wide at the screen's resolution.
    EXPECT_NEAR(first.width(), 216 / 25.4 * preview.logicalDpiX(), 2);
    preview.nextPage();
    EXPECT_EQ(preview.pageIndex(), 1);
    EXPECT_NE(preview.pageImage(), first);
    preview.lastPage();
    // nextPage() on the last page stays there rather than running past the end.
    preview.nextPage();
    EXPECT_EQ(preview.pageIndex(), 2);
    preview.setZoom(2.0);
    EXPECT_NEAR(preview.pageImage().width(), 2 * 216 / 25.4 * preview.logicalDpiX(), 3);
    preview.firstPage();
    preview.setZoom(1.0);
    // Returning to page 1 at zoom 1 gives an image equal to the first one, so rendering a page
    // twice gives the same pixels.
    EXPECT_EQ(preview.pageImage(), first);

    // Shown modally, it returns when the user closes it.
    QTimer::singleShot(0, &preview, [&preview] {
        if (qEnvironmentVariableIsSet("REPORT_KEEP")) preview.grab().save("/tmp/preview.png");
        preview.close();
    });
    // exec() runs its own event loop. The zero-delay timer queued above fires inside it, closes
    // the preview, and that ends exec().
    preview.exec();
    EXPECT_FALSE(preview.isVisible());
}

// The preview's text save writes what it can and says how many characters became "?".
TEST(ReportPreviewWindow, TextSaveTellsWhatBig5CouldNotHold) {
    MaterialSheet sheet(1);
    // Only the one character the test counts as unsaveable is in the name, so the message must say
    // 1.
    sheet.lines.addRow({QStringLiteral("M9"), QString::fromUtf8("㐀料"), QStringLiteral("個"), 1.0,
                        1.0, 1.0, QString()});
    ReportDocument document(sheet.report);
    ReportPreview preview(document);
    QTemporaryDir dir;
    const QString name = dir.filePath("saved.txt");
    QStringList told;
    QTimer driver;
    // exportText() blocks while its dialogs run their own loops. The timer keeps firing inside
    // them, fills in and accepts any visible file dialog, and records and accepts any message box.
    // Only dialogs that are Qt widgets among the top-level windows can be answered this way.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
                dialog->selectFile(name);
                QMetaObject::invokeMethod(dialog, "accept");
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                told << box->text();
                box->accept();
            }
        }
    });
    driver.start(20);
    preview.exportText();
    EXPECT_TRUE(QFile::exists(name));
    // Exactly one message is expected: the count of replaced characters, and no error.
    EXPECT_EQ(told, QStringList({QStringLiteral("有1個字無法以Big5碼存檔，檔案中以「?」代替!")}));
}

TEST(ReportPreviewWindow, LargeReportPagesToTheEnd) {
    MaterialSheet sheet(0);
    // A single empty sheet is filled with 100000 lines, enough for thousands of pages.
    for (int i = 0; i < 100000; ++i)
        sheet.lines.addRow({QStringLiteral("G%1").arg(i), QStringLiteral("產品"),
                            QStringLiteral("個"), 1.0, 2.0, 3.0, QString()});
    ReportDocument document(sheet.report);
    ReportPreview preview(document);
    EXPECT_GT(preview.pageCount(), 2000);
    preview.lastPage();
    // Jumping to the last page must reach index pageCount() − 1.
    EXPECT_EQ(preview.pageIndex(), preview.pageCount() - 1);
}

// A new file gets what the user's umask leaves of read and write for all, as any file a program
// makes; a replaced one keeps its own permissions.
TEST(ReportExport, FilesFollowTheUmaskAndAReplacedFileKeepsItsPermissions) {
    using Writer = bool (*)(ReportDocument&, const QString&, QString*);
    // The function-pointer type makes each exporter's write match the same (document, name, error)
    // signature.
    const std::pair<const char*, Writer> writers[] = {
        {"sheet.pdf", &PdfExporter::write},
        {"sheet.txt", &TextExporter::write},
        {"sheet.xlsx", &XlsxExporter::write},
    };
    // Returns only the permission bits, or 0 when stat fails, so the comparison then fails.
    const auto modeOf = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    // umask() returns the previous mask, which is kept to be set back at the end.
    const mode_t saved = ::umask(022);
    for (const mode_t mask : {mode_t(077), mode_t(002), mode_t(022)}) {
        ::umask(mask);
        // A fresh folder per mask, so the first write of each name always makes a new file.
        QTemporaryDir dir;
        for (const auto& [name, write] : writers) {
            SCOPED_TRACE(QStringLiteral("%1 under umask %2")
                             .arg(name)
                             .arg(mask, 3, 8, QChar('0'))
                             .toStdString());
            MaterialSheet sheet(3);
            ReportDocument document(sheet.report);
            const QString file = dir.filePath(name);
            ASSERT_TRUE(write(document, file, nullptr));
            // A new file gets 0666 minus the umask: 077 gives 0600, 002 gives 0664, 022 gives
            // 0644.
            EXPECT_EQ(modeOf(file), 0666u & ~mask);
            ::chmod(QFile::encodeName(file).constData(), 0640);
            ASSERT_TRUE(write(document, file, nullptr));
            // After a chmod to 0640, a second write over the existing file must leave 0640
            // whatever the umask is.
            EXPECT_EQ(modeOf(file), 0640u);
        }
    }
    ::umask(saved);
}

TEST(ReportExport, UnwritablePlaceFailsWithItsOwnMessageAndLeavesNothingBehind) {
    using Writer = bool (*)(ReportDocument&, const QString&, QString*);
    const std::pair<const char*, Writer> writers[] = {
        {"sheet.pdf", &PdfExporter::write},
        {"sheet.txt", &TextExporter::write},
        {"sheet.xlsx", &XlsxExporter::write},
    };
    QTemporaryDir dir;
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        MaterialSheet sheet(3);
        ReportDocument document(sheet.report);
        // A folder that is not there.
        const QString missing = dir.filePath(QStringLiteral("沒有/") + name);
        QString error;
        EXPECT_FALSE(write(document, missing, &error));
        // The message starts with the fixed text and names the path, so the user sees which place
        // failed.
        EXPECT_TRUE(error.startsWith(QStringLiteral("無法寫入檔案"))) << error.toStdString();
        EXPECT_TRUE(error.contains(missing)) << error.toStdString();
        EXPECT_FALSE(QFile::exists(missing));

        // A name taken by a folder: refused, and the folder stays as it was.
        const QString taken = dir.filePath(name);
        // Each writer's name is made a folder here. Folders from earlier writers stay in dir but
        // are not files, so they do not count below.
        ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        // An empty file inside makes the folder non-empty, so a write that removed or replaced it
        // would be noticed.
        QFile(taken + "/keep").open(QIODevice::WriteOnly);
        error.clear();
        EXPECT_FALSE(write(document, taken, &error));
        EXPECT_TRUE(error.startsWith(QStringLiteral("無法寫入檔案"))) << error.toStdString();
        EXPECT_TRUE(QFile::exists(taken + "/keep"));
        // Only files, hidden ones included, are listed: none may remain from the failed write.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
            << "no temporary file left behind";
    }
}
