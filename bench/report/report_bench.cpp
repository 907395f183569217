// 100,000 detail rows to PDF through the report layer, against the same rows drawn with QPainter
// straight onto a QPdfWriter.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

#include "bench/benchmain.h"
#include "platform/report/memorydatasource.h"
#include "platform/report/pdfexporter.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/text/formatfloat.h"

namespace {

// Sizes below are millimetres.
constexpr int kRows = 100000;
constexpr double kRowHeight = 5.0;  // mm
constexpr double kHeaderHeight = 10.0;
constexpr double kMargin = 10.0;

struct Row {
    QString number;
    QString name;
    double qty;
    double price;
};

// Built once on first call and shared by both benchmarks, so neither times making the data. Row i
// = 63 gets number G00000063, a name ending in 63 % 97 = 63, quantity 63 % 50 + 1 = 14 and price
// 12.5 + 63 % 13 = 23.5.
const std::vector<Row>& rows() {
    static const std::vector<Row> data = [] {
        std::vector<Row> result;
        result.reserve(kRows);
        for (int i = 0; i < kRows; ++i) {
            result.push_back({QStringLiteral("G%1").arg(i, 8, 10, QLatin1Char('0')),
                              QStringLiteral("產品名稱%1").arg(i % 97), double(i % 50 + 1),
                              12.5 + i % 13});
        }
        return result;
    }();
    return data;
}

void layerPdf(benchmark::State& state) {
    // The source is filled once outside the timed loop; each iteration rebuilds the report, lays
    // it out and writes the PDF.
    MemoryDataSource source({"GOODSNO", "GOODSNAME", "QTY", "PRICE"});
    for (const Row& row : rows()) source.addRow({row.number, row.name, row.qty, row.price});
    QTemporaryDir dir;
    for (auto _ : state) {
        Report report;
        report.page = PageSetup::a4().withMargins(kMargin, kMargin, kMargin, kMargin);
        report.setSource(&source);
        const ReportFont font(QStringLiteral("新細明體"), 9);
        report.pageHeader().height = kHeaderHeight;
        report.pageHeader().addLabel(0, 0, 100, 5, QStringLiteral("產品明細表"), font);
        report.pageHeader().addSystemValue(150, 0, 40, 5, ReportItem::System::PageNumber,
                                           QStringLiteral("頁次："), font);
        ReportBand& detail = report.detail();
        detail.height = kRowHeight;
        detail.addField(0, 0, 30, 5, "GOODSNO", {}, font);
        detail.addField(32, 0, 60, 5, "GOODSNAME", {}, font);
        detail.addField(95, 0, 25, 5, "QTY", "#,##0.##", font, Qt::AlignRight | Qt::AlignVCenter);
        detail.addField(122, 0, 25, 5, "PRICE", "#,##0.00", font,
                        Qt::AlignRight | Qt::AlignVCenter);
        detail.addExpression(
            150, 0, 40, 5,
            [](const ReportDataSource& s) {
                return s.value("QTY").toDouble() * s.value("PRICE").toDouble();
            },
            "#,##0.00", font);
        // A rule at 4.9 mm, just inside the 5 mm detail band, under each row.
        detail.addLine(0, 4.9, 190, 4.9);
        ReportDocument document(report);
        PdfExporter::write(document, dir.filePath("layer.pdf"));
        // Reading the page count keeps the laid-out document from being optimised away.
        benchmark::DoNotOptimize(document.pageCount());
    }
}

void rawPdf(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        QPdfWriter writer(dir.filePath("raw.pdf"));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 600 dpi there are 600 / 25.4 ≈ 23.62 dots per millimetre, the value dpmm holds.
        writer.setResolution(600);
        QPainter painter(&writer);
        const double dpmm = 600 / 25.4;
        // Maps millimetres measured from the top-left margin to device dots; the writer's own
        // margins are zero, so the margin is added here, e.g. x = 150 lands at (10 + 150) × 23.62
        // ≈ 3,779 dots.
        auto rect = [&](double x, double y, double w, double h) {
            return QRectF((kMargin + x) * dpmm, (kMargin + y) * dpmm, w * dpmm, h * dpmm);
        };
        QFont font(QStringLiteral("AR PL UMing TW"));
        font.setPointSizeF(9);
        painter.setFont(font);
        QPen pen(Qt::black, 0.2 * dpmm);
        // Rows that fit below the header: (297 − 2 × 10 − 10) / 5 = 53.4, truncated to 53, so
        // 100,000 rows fill 1,887 pages, the last holding 42.
        const int perPage = int((297 - 2 * kMargin - kHeaderHeight) / kRowHeight);
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        int page = 0;
        for (size_t i = 0; i < rows().size(); ++i) {
            const int slot = int(i % perPage);
            if (slot == 0) {
                // A new page only after the first, since the writer opens with one page.
                if (page > 0) writer.newPage();
                ++page;
                painter.drawText(rect(0, 0, 100, 5), left, QStringLiteral("產品明細表"));
                painter.drawText(rect(150, 0, 40, 5), left,
                                 QStringLiteral("頁次：") + QString::number(page));
            }
            const Row& row = rows()[i];
            const double y = kHeaderHeight + slot * kRowHeight;
            // The pen goes back to black for each row's text because the rule below switched it to
            // the 0.2 mm pen.
            painter.setPen(Qt::black);
            painter.drawText(rect(0, y, 30, 5), left, row.number);
            painter.drawText(rect(32, y, 60, 5), left, row.name);
            painter.drawText(rect(95, y, 25, 5), right, FormatFloat("#,##0.##", row.qty));
            painter.drawText(rect(122, y, 25, 5), right, FormatFloat("#,##0.00", row.price));
            painter.drawText(rect(150, y, 40, 5), right,
                             FormatFloat("#,##0.00", row.qty * row.price));
            painter.setPen(pen);
            painter.drawLine(rect(0, y + 4.9, 190, 0).topLeft(),
                             rect(0, y + 4.9, 190, 0).topRight());
        }
        // Ending the painter finishes the PDF before the next iteration writes the same file
        // again.
        painter.end();
        benchmark::DoNotOptimize(page);
    }
}

}  // namespace

BENCHMARK(layerPdf)->Name("layer/report_pdf_100k")->Unit(benchmark::kMillisecond);
BENCHMARK(rawPdf)->Name("raw/report_pdf_100k")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The offscreen platform is chosen unless one is already set, so the benchmark runs without a
    // display; it has to be set before the application object is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
