// The chart window from report rows: each kind draws its series, hidden series are left out, the
// picture is not blank, printing it gives one PDF page whose text holds the title, and the save
// dialogs of the picture and of the printed page propose a name that can be saved.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QApplication>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPieSeries>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QXYSeries>

#include "platform/report/reportdocument.h"
#include "platform/report/reportpreview.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "reports/chartwindow.h"
#include "reports/sheetoutput.h"

namespace {

ReportRows twoSeries() {
    ReportRows rows;
    rows.fields = {"CORP", "SALES", "RETURNS"};
    rows.rows = {{"甲公司", 1200, 100}, {"乙公司", 800, 0}, {"丙公司", 300, 50}};
    return rows;
}

ChartSpec spec(ChartKind kind) {
    return {QStringLiteral("客戶銷貨統計"),
            QStringLiteral("客戶"),
            QStringLiteral("金額"),
            kind,
            "CORP",
            {{"SALES", QStringLiteral("銷貨")}, {"RETURNS", QStringLiteral("銷退")}}};
}

// Distinct colours in the picture: a blank one has only its background.
int colours(const QImage& image) {
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
    return seen.size();
}

TEST(ChartWindowTest, TwoSeriesBarChartRendersAndPrintsOnePdfPageWithItsTitle) {
    ChartWindow window(spec(ChartKind::Bar), twoSeries());
    const QImage image = window.Render(QSize(800, 500));
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colours(image), 10);

    auto* bars = qobject_cast<QAbstractBarSeries*>(window.View->chart()->series().value(0));
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 2);
    EXPECT_EQ(bars->barSets()[0]->at(0), 1200);
    EXPECT_EQ(bars->barSets()[1]->label(), QStringLiteral("銷退"));

    QTemporaryDir dir;
    const QString pdf = dir.path() + "/chart.pdf";
    auto sheet = window.Sheet();
    ReportDocument doc(sheet->report);
    doc.prepare();
    EXPECT_EQ(doc.pageCount(), 1);
    QString error;
    ASSERT_TRUE(SheetOutput::ExportPdf(doc, pdf, &error)) << error.toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    EXPECT_TRUE(
        QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("客戶銷貨統計")));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput())
                    .contains(QRegularExpression("Pages:\\s+1\\b")));
}

TEST(ChartWindowTest, EachKindDrawsItsVisibleSeries) {
    struct Case {
        ChartKind kind;
        int seriesShown;  // of the chart, both figures visible
        int afterHiding;  // with the first figure hidden
    };
    for (const Case& c : {Case{ChartKind::Bar, 1, 1}, Case{ChartKind::Line, 2, 1},
                          Case{ChartKind::Scatter, 2, 1}, Case{ChartKind::Pie, 2, 1}}) {
        ChartWindow window(spec(c.kind), twoSeries());
        EXPECT_EQ(window.View->chart()->series().size(), c.seriesShown) << int(c.kind);
        window.SeriesBoxes[0]->setChecked(false);
        const auto series = window.View->chart()->series();
        EXPECT_EQ(series.size(), c.afterHiding) << int(c.kind);
        // What is left is the second figure.
        if (auto* xy = qobject_cast<QXYSeries*>(series.value(0))) {
            EXPECT_EQ(xy->name(), QStringLiteral("銷退"));
            EXPECT_EQ(xy->at(0).y(), 100);
        } else if (auto* pie = qobject_cast<QPieSeries*>(series.value(0))) {
            // A slice of 0 has no place in a pie.
            EXPECT_EQ(pie->count(), 2);
            EXPECT_EQ(pie->name(), QStringLiteral("銷退"));
        } else if (auto* bars = qobject_cast<QAbstractBarSeries*>(series.value(0))) {
            ASSERT_EQ(bars->count(), 1);
            EXPECT_EQ(bars->barSets()[0]->label(), QStringLiteral("銷退"));
        }
    }
}

TEST(ChartWindowTest, PngExportWritesThePicture) {
    QTemporaryDir dir;
    ChartWindow window(spec(ChartKind::Line), twoSeries());
    const QString file = dir.path() + "/chart.png";
    SheetOutput::SaveNameHook = [&] { return file; };
    window.PngClick();
    SheetOutput::SaveNameHook = nullptr;
    QImage saved(file);
    ASSERT_FALSE(saved.isNull());
    EXPECT_GT(colours(saved), 10);
}

// A chart's title holds its dates' slashes: 存圖檔 and the printed page's PDF save propose the
// title as a name a file can have, and the save under the proposed name succeeds.
TEST(ChartWindowTest, TheSaveDialogsProposeTheTitleAsANameThatCanBeSaved) {
    ChartSpec titled = spec(ChartKind::Bar);
    titled.title = QStringLiteral("產品統計表(115/01/01～115/12/31)");
    ChartWindow window(titled, twoSeries());
    QTemporaryDir dir;
    // Answers the save dialog as a user who keeps the proposed name in the folder dir.
    QStringList proposed;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                const QString name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
                proposed << name;
                dialog->setDirectory(dir.path());
                dialog->selectFile(name);
                QMetaObject::invokeMethod(dialog, "accept");
            }
    });
    driver.start(20);
    {
        ScriptedMessageBoxes boxes;
        window.PngClick();
        EXPECT_EQ(boxes.Texts(), QStringList{});
    }
    const QString png = QStringLiteral("產品統計表(115-01-01～115-12-31).png");
    EXPECT_EQ(proposed, QStringList{png});
    EXPECT_FALSE(QImage(dir.filePath(png)).isNull());

    auto sheet = window.Sheet();
    ReportDocument document(sheet->report);
    ReportPreview preview(document);
    proposed.clear();
    preview.exportPdf();
    const QString pdf = QStringLiteral("產品統計表(115-01-01～115-12-31).pdf");
    EXPECT_EQ(proposed, QStringList{pdf});
    EXPECT_TRUE(QFile::exists(dir.filePath(pdf)));
}

}  // namespace
