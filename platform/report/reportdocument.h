// A report laid out into pages. prepare() walks the rows once to count pages and the pages of
// each page-numbering group (the first of the two passes), keeping only the layout state at the
// top of each page; a page is drawn by laying it out again from there, so large reports never
// hold their pages in memory.
#pragma once

#include <QSizeF>
#include <memory>
#include <vector>

#include "platform/report/layoutstate.h"
#include "platform/report/reportlayout.h"

class Report;
class ReportSink;

class ReportDocument {
  public:
    explicit ReportDocument(Report& report);

    // Runs the first pass; run it again after the report was changed.
    void prepare();
    bool prepared() const { return prepared_; }
    int pageCount() const { return int(starts_.size()); }
    // Pages of the page-numbering group of a page (0-based index).
    int groupPageCount(int pageIndex) const;

    Report& report() const { return report_; }
    QSizeF pageSize() const;

    // Lays pages from..to (0-based, inclusive; -1: the last) out into sink, in order.
    void render(ReportSink& sink, int from = 0, int to = -1);
    void renderPage(int index, ReportSink& sink) { render(sink, index, index); }

  private:
    Report& report_;
    std::unique_ptr<ReportLayout> layout_;
    std::vector<LayoutState> starts_;
    std::vector<int> pageGroups_;   // numbering group of each page
    std::vector<int> groupCounts_;  // pages of each numbering group
    bool prepared_ = false;
};
