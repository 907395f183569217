// Page counting and on-demand page layout.
#include "platform/report/reportdocument.h"

#include "platform/report/report.h"
#include "platform/report/reportsink.h"

ReportDocument::ReportDocument(Report& report) : report_(report) {}

void ReportDocument::prepare() {
    // The layout takes the report's sums and bands as they are now.
    layout_ = std::make_unique<ReportLayout>(report_);
    starts_.clear();
    pageGroups_.clear();
    groupCounts_.clear();
    LayoutState state = layout_->start();
    for (;;) {
        const LayoutState top = state;
        bool last = false;
        if (!layout_->layoutPage(state, nullptr, 0, nullptr, &last)) break;
        starts_.push_back(top);
        const int group = state.numberingGroup;
        if (group >= int(groupCounts_.size())) groupCounts_.resize(group + 1, 0);
        ++groupCounts_[group];
        pageGroups_.push_back(group);
        if (last) break;
    }
    prepared_ = true;
}

int ReportDocument::groupPageCount(int pageIndex) const {
    if (pageIndex < 0 || pageIndex >= int(pageGroups_.size())) return 0;
    return groupCounts_[pageGroups_[pageIndex]];
}

QSizeF ReportDocument::pageSize() const { return report_.page.pageSize(); }

void ReportDocument::render(ReportSink& sink, int from, int to) {
    if (!prepared_) prepare();
    const int count = pageCount();
    if (to < 0 || to >= count) to = count - 1;
    if (from < 0) from = 0;
    if (from > to) return;
    LayoutState state = starts_[from];
    // The preview may draw a page long after the first pass; a grid may have moved the rows.
    layout_->restore(state, true);
    for (int page = from; page <= to; ++page) {
        bool last = false;
        if (!layout_->layoutPage(state, &sink, count, &groupCounts_, &last)) break;
        if (last) break;
    }
}
