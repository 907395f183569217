// Draws laid-out pages with a QPainter: onto a printer, a PDF writer or a preview image.
#pragma once

#include <QPointF>
#include <QRectF>

#include "platform/report/reportfont.h"
#include "platform/report/reportsink.h"

class QPagedPaintDevice;
class QPainter;
class Report;
class ReportItem;

class ReportPainter : public ReportSink {
  public:
    // dpi: device pixels per inch of the painter's device. With a paged device, every page
    // after the first starts with newPage().
    ReportPainter(QPainter& painter, const Report& report, double dpi,
                  QPagedPaintDevice* device = nullptr);

    void beginPage(const ReportContext& context) override;
    void placeBand(const ReportBand& band, double top, const ReportContext& context,
                   Layer layer) override;

    int pagesDrawn() const { return pages_; }

  private:
    double px(double mm) const { return mm * dpi_ / 25.4; }
    QRectF toDevice(const QRectF& mm, double top) const;
    void drawItem(const ReportItem& item, const ReportBand& band, double top,
                  const ReportContext& context);

    QPainter& painter_;
    const Report& report_;
    double dpi_;
    QPagedPaintDevice* device_;
    QPointF origin_;  // the printable area's corner, millimetres
    int pages_ = 0;
    ReportFont currentFont_;
    bool fontSet_ = false;
};
