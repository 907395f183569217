// The receiver of a laid-out page: a painter, the text or spreadsheet writer, or nothing at all
// while the first pass counts pages. Bands are handed over while their row is current.
#pragma once

class ReportBand;
class ReportContext;

class ReportSink {
  public:
    virtual ~ReportSink() = default;
    // The background is handed over twice: its drawings when the page begins, so that they lie
    // behind everything, and its texts when the page ends, so that they show the page's last
    // row and its sums so far.
    enum class Layer { All, Drawings, Texts };

    virtual void beginPage(const ReportContext& context) {}
    // top: millimetres from the top of the printable area.
    virtual void placeBand(const ReportBand& band, double top, const ReportContext& context,
                           Layer layer) = 0;
    virtual void endPage(const ReportContext& context) {}
};
