// The band layout of a report: walks the rows, groups and lines in the source's own order and
// fills pages top-down, one page per call, handing each band to a sink while its row is current.
#pragma once

#include <vector>

#include "platform/report/layoutstate.h"

class Report;
class ReportBand;
class ReportContext;
class ReportItem;
class ReportSink;

class ReportLayout {
  public:
    explicit ReportLayout(Report& report);

    // The state before the first page.
    LayoutState start() const;
    // Puts the sources back on the rows of state (the top of a page laid out before). From the
    // top: the sources are first rewound, for when others may have moved them since.
    void restore(const LayoutState& state, bool fromTop = false) const;

    // Lays out the page that begins at state and moves state to the top of the next page.
    // Returns false, without a page, when nothing is left. The counts are those of the first
    // pass, or null while it runs. lastPage tells whether the page was the last one.
    bool layoutPage(LayoutState& state, ReportSink* sink, int pageCount,
                    const std::vector<int>* groupPageCounts, bool* lastPage) const;

  private:
    struct Emission {
        const ReportBand* band = nullptr;
        bool body = false;           // content of the report, as opposed to the title
        bool forcesPage = false;     // a group header that starts a new page
        bool restartsPages = false;  // a group header that restarts page numbers
        bool subLine = false;
        int group = -1;     // the group of a group header
        int footerOf = -1;  // the group of a group footer
        bool summary = false;
    };
    struct SumRef {
        int slot;
        const ReportItem* item;
    };

    bool generate(LayoutState& s, Emission& e) const;
    bool bandActive(const ReportBand* band) const;
    QVariantList keys() const;
    void accumulate(LayoutState& s, const std::vector<SumRef>& sums) const;
    void reset(LayoutState& s, const std::vector<SumRef>& sums) const;
    bool restartsNumberingAhead(const LayoutState& s, const Emission& first) const;

    Report& report_;
    int slots_ = 0;
    std::vector<SumRef> detailSums_, subSums_, pageSums_, rowSums_;
    std::vector<std::vector<SumRef>> groupSums_;
};
