// Drawing: millimetre positions inside the margins, alignment, and the drawings of a band.
#include <gtest/gtest.h>

#include <QPainter>

#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"
#include "platform/report/reportdocument.h"
#include "platform/report/reportpainter.h"

namespace {

// 254 dpi: ten pixels a millimetre.
constexpr double kDpi = 254.0;

QImage drawFirstPage(Report& report) {
    const QSizeF mm = report.page.pageSize();
    QImage image(int(mm.width() * 10), int(mm.height() * 10), QImage::Format_RGB32);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter sink(painter, report, kDpi);
    ReportDocument document(report);
    document.renderPage(0, sink);
    return image;
}

bool dark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

// The leftmost and rightmost dark columns within a strip of rows.
std::pair<int, int> inkSpan(const QImage& image, int top, int bottom) {
    int left = image.width(), right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (dark(image, x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return {left, right};
}

}  // namespace

TEST(ReportPainter, MillimetresFromTheMarginsOnTheDevice) {
    MemoryDataSource rows({"AMOUNT"});
    rows.addRow({1234.0});
    Report report;
    report.page = PageSetup::custom(100, 60).withMargins(10, 5, 20, 5);
    report.setSource(&rows);
    ReportBand& detail = report.detail();
    detail.height = 30;
    // A filled box 10 x 5 mm at 5 mm across, 2 mm down: pixels 250..350 across, 120..170 down.
    ReportItem& box = detail.addFrame(5, 2, 10, 5);
    box.fill = Qt::black;
    // A right-aligned amount ending at 70 mm (pixel 900), between 12 and 17 mm down.
    detail.addField(30, 12, 40, 5, "AMOUNT", "#,##0", {}, Qt::AlignRight | Qt::AlignVCenter);
    // A vertical rule at 75 mm across (pixel 950), from 20 to 28 mm down.
    detail.addLine(75, 20, 75, 28, Qt::SolidLine, 0.3);

    const QImage page = drawFirstPage(report);
    EXPECT_TRUE(dark(page, 255, 125));
    EXPECT_TRUE(dark(page, 345, 165));
    EXPECT_FALSE(dark(page, 240, 145));
    EXPECT_FALSE(dark(page, 360, 145));
    EXPECT_FALSE(dark(page, 300, 180));

    const auto [left, right] = inkSpan(page, 220, 270);
    EXPECT_NEAR(right, 900, 8);
    EXPECT_GT(left, 700);  // "1,234" at 10 pt is some 8 mm wide

    EXPECT_TRUE(dark(page, 950, 350));
    EXPECT_FALSE(dark(page, 950, 390));
    EXPECT_FALSE(dark(page, 940, 350));
}

TEST(ReportPainter, HiddenItemsAreNotDrawn) {
    MemoryDataSource rows({"A"});
    rows.addRow({1});
    Report report;
    report.page = PageSetup::custom(50, 30).withMargins(0, 0, 0, 0);
    report.setSource(&rows);
    report.detail().height = 10;
    ReportItem& box = report.detail().addShape(5, 2, 10, 5, ReportItem::ShapeKind::Rectangle);
    box.fill = Qt::black;
    box.visible = false;
    const QImage page = drawFirstPage(report);
    EXPECT_EQ(inkSpan(page, 0, page.height()).second, -1);
}
