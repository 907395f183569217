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

// The leftmost and rightmost dark columns within a strip of rows, from column from on.
std::pair<int, int> inkSpan(const QImage& image, int top, int bottom, int from = 0) {
    int left = image.width(), right = -1;
    for (int y = top; y < bottom; ++y) {
        for (int x = from; x < image.width(); ++x) {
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

TEST(ReportPainter, ShapesImagesWrappedTextAndTheBackgroundBehind) {
    MemoryDataSource rows({"NOTE"});
    rows.addRow({QStringLiteral("甲乙丙丁戊己庚辛壬癸甲乙丙丁戊己庚辛壬癸")});
    Report report;
    report.page = PageSetup::custom(100, 60).withMargins(0, 0, 0, 0);
    report.setSource(&rows);
    // A black background over the left half; the detail's white box sits on top of it.
    report.background().addFrame(0, 0, 50, 60).fill = Qt::black;
    ReportBand& detail = report.detail();
    detail.height = 60;
    detail.addFrame(10, 10, 20, 20).fill = Qt::white;
    // An ellipse filled black: its middle dark, the corners of its box not.
    detail.addShape(60, 2, 20, 10, ReportItem::ShapeKind::Ellipse).fill = Qt::black;
    // A 2:1 image into a square keeps its proportions: 10 x 5 mm, from the top-left.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::black);
    detail.addImage(60, 20, 10, 10, picture);
    // Twenty characters in 30 mm wrap onto more lines, running down from the top.
    ReportItem& note = detail.addField(60, 40, 30, 6, "NOTE");
    note.wordWrap = true;
    note.alignment = Qt::AlignLeft | Qt::AlignVCenter;

    const QImage page = drawFirstPage(report);
    struct Spot {
        const char* what;
        int x, y;
        bool dark;
    };
    const Spot spots[] = {
        {"background", 50, 50, true},
        {"box over background", 200, 200, false},
        {"background right of box", 400, 200, true},
        {"ellipse middle", 700, 70, true},
        {"ellipse box corner", 605, 25, false},
        {"image top", 650, 220, true},
        {"image kept 2:1", 650, 270, false},
    };
    for (const Spot& s : spots) EXPECT_EQ(dark(page, s.x, s.y), s.dark) << s.what;
    // Ink well below the item's 6 mm: the note ran on whole onto a third line.
    const auto [left, right] = inkSpan(page, 480, 515, 550);
    EXPECT_GE(left, 600);
    EXPECT_LE(right, 900);
    EXPECT_GT(right, 600);
    // Nothing runs up out of the item.
    EXPECT_EQ(inkSpan(page, 380, 398, 550).second, -1);
}
