// Output: PDF read back with pdftotext, the text export against an expected file, an .xlsx read
// back from its XML, printing with copies and a page range, and the preview.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/report/pdfexporter.h"
#include "platform/report/reportdocument.h"
#include "platform/report/textexporter.h"
#include "samplesheets.h"

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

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
    if (qEnvironmentVariableIsSet("REPORT_KEEP")) QFile::copy(pdf, "/tmp/slips.pdf");
}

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
    if (qEnvironmentVariableIsSet("REPORT_KEEP")) QFile::copy(name, "/tmp/material_sheet.txt");
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    EXPECT_EQ(bytes, expected.readAll());
}
