// Paper and margins of a report, in millimetres: the standard sheets and the custom sizes the
// slips and lists are designed on.
#pragma once

#include <QPageLayout>
#include <QSizeF>

class PageSetup {
  public:
    // Paper as it lies in the printer: width across, length down, both portrait values.
    double paperWidth = 210.0;
    double paperLength = 297.0;
    bool landscape = false;
    double topMargin = 10.0;
    double bottomMargin = 10.0;
    double leftMargin = 10.0;
    double rightMargin = 10.0;

    static PageSetup a4(bool landscape = false);
    static PageSetup letter(bool landscape = false);
    // Continuous dot-matrix paper, 216 wide and 279 long.
    static PageSetup dot(bool landscape = false);
    static PageSetup custom(double widthMm, double lengthMm, bool landscape = false);

    PageSetup& withMargins(double top, double bottom, double left, double right);

    // The page as it is drawn: landscape swaps width and length.
    QSizeF pageSize() const;
    double contentWidth() const;
    double contentHeight() const;

    // The page layout a printer or a PDF writer is given; the margins stay ours, so it has none.
    QPageLayout pageLayout() const;
};
