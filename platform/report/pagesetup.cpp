// Paper sizes and margins of reports.
#include "platform/report/pagesetup.h"

#include <QMarginsF>
#include <QPageSize>
#include <algorithm>

// Every size is given in portrait millimetres. Landscape only changes how pageSize() and
// pageLayout() turn the sheet.
PageSetup PageSetup::a4(bool landscape) { return custom(210.0, 297.0, landscape); }

PageSetup PageSetup::letter(bool landscape) { return custom(215.9, 279.4, landscape); }

PageSetup PageSetup::dot(bool landscape) { return custom(216.0, 279.0, landscape); }

PageSetup PageSetup::custom(double widthMm, double lengthMm, bool landscape) {
    PageSetup setup;
    setup.paperWidth = widthMm;
    setup.paperLength = lengthMm;
    setup.landscape = landscape;
    return setup;
}

// It returns the setup itself so that it chains onto a factory, as in custom(216,
// 140).withMargins(...).
PageSetup& PageSetup::withMargins(double top, double bottom, double left, double right) {
    topMargin = top;
    bottomMargin = bottom;
    leftMargin = left;
    rightMargin = right;
    return *this;
}

QSizeF PageSetup::pageSize() const {
    // For example, a4(true) gives 297 across and 210 down.
    return landscape ? QSizeF(paperLength, paperWidth) : QSizeF(paperWidth, paperLength);
}

double PageSetup::contentWidth() const {
    // The result is clamped to at least 1 mm, so margins wider than the page never give zero or
    // negative space. For example, 210 wide with margins of 120 and 100 gives 1.
    return std::max(1.0, pageSize().width() - leftMargin - rightMargin);
}

double PageSetup::contentHeight() const {
    return std::max(1.0, pageSize().height() - topMargin - bottomMargin);
}

// ExactMatch keeps QPageSize from snapping a near-standard custom size to a named one, so 216 x
// 279 stays as given.
QPageLayout PageSetup::pageLayout() const {
    // A custom size is always given portrait; the orientation turns it.
    const QPageSize size(QSizeF(paperWidth, paperLength), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
