// Band layout. The layout is a step machine over LayoutState (see there): generate() yields the
// next band in report order, layoutPage() places bands until one does not fit or a rule breaks
// the page. Sources move only in generate(); a band that does not fit is undone by putting the
// sources back on the committed state, so a page always starts from a state that restore() can
// reproduce. That is what lets any page be drawn again alone.
#include "platform/report/reportlayout.h"

#include "platform/report/report.h"
#include "platform/report/reportcontext.h"
#include "platform/report/reportdatasource.h"
#include "platform/report/reportsink.h"

namespace {
// Tolerance on the fit test, so that a band whose bottom lands on the limit after floating-point
// sums of heights still fits.
constexpr double kEpsilon = 1e-6;
}

// Sorts each sum item of the active bands and of the group bands into lists: one by the band whose
// rows feed it (detail or sub-detail) and one by what restarts it, so an item can sit in two
// lists. Items without a slot are left out, and items whose scope is Auto or Report enter no reset
// list, so the layout never zeroes them.
ReportLayout::ReportLayout(Report& report) : report_(report) {
    // The number of sum slots; every LayoutState carries one running double per slot.
    slots_ = report_.assignSums();
    // One reset list per group, indexed like report_.groups().
    groupSums_.resize(report_.groups().size());
    const ReportBand* detail = report_.activeBand(ReportBand::Kind::Detail);
    const ReportBand* sub = report_.activeBand(ReportBand::Kind::SubDetail);
    auto collect = [&](const ReportBand& band) {
        for (const auto& item : band.items()) {
            if (item->kind != ReportItem::Kind::Sum || item->sumSlot < 0) continue;
            const SumRef ref{item->sumSlot, item.get()};
            // Compared by address: only sums whose summedBand is the active detail or sub-detail
            // band are ever added to, because accumulate() is called with these two lists alone.
            if (item->summedBand && item->summedBand == detail) detailSums_.push_back(ref);
            if (item->summedBand && item->summedBand == sub) subSums_.push_back(ref);
            switch (item->scope) {
                case ReportItem::Scope::Page:
                    pageSums_.push_back(ref);
                    break;
                case ReportItem::Scope::MasterRow:
                    rowSums_.push_back(ref);
                    break;
                case ReportItem::Scope::Group:
                    // A resetGroup outside the group range puts the item in no group list, so no
                    // group header restarts it.
                    if (item->resetGroup >= 0 && item->resetGroup < int(groupSums_.size()))
                        groupSums_[item->resetGroup].push_back(ref);
                    break;
                default:
                    break;
            }
        }
    };
    // Walks ReportBand::Kind values 0 through 11 by number, each through activeBand; group header
    // and footer bands are collected from the groups below.
    for (int k = 0; k < 12; ++k) {
        if (const ReportBand* band = report_.activeBand(ReportBand::Kind(k))) collect(*band);
    }
    for (const auto& group : report_.groups()) {
        collect(group->header);
        collect(group->footer);
    }
}

// Every page's state descends from this one: all sums at zero, the other fields at their
// LayoutState defaults.
LayoutState ReportLayout::start() const {
    LayoutState s;
    s.sums.assign(slots_, 0.0);
    return s;
}

bool ReportLayout::bandActive(const ReportBand* band) const { return band && band->enabled; }

// One key per group, read from the master source's current row, in group order; generate()
// compares two such lists position by position to find the outermost group whose key changed.
QVariantList ReportLayout::keys() const {
    QVariantList values;
    // Needs the master source; generate() calls this only after rows were found.
    for (const auto& group : report_.groups()) values << group->keyOf(*report_.source());
    return values;
}

void ReportLayout::accumulate(LayoutState& s, const std::vector<SumRef>& sums) const {
    for (const SumRef& ref : sums) {
        const ReportBand* band = ref.item->summedBand;
        const ReportDataSource* source = band->source;
        if (!source) continue;
        const QVariant value =
            ref.item->expression ? ref.item->expression(*source) : source->value(ref.item->field);
        s.sums[ref.slot] += value.toDouble();
    }
}

// Zeroes only the listed slots; the other sums in s keep running.
void ReportLayout::reset(LayoutState& s, const std::vector<SumRef>& sums) const {
    for (const SumRef& ref : sums) s.sums[ref.slot] = 0.0;
}

// The master is left alone at Begin and for an empty source, since nothing was read yet. The sub
// source is always rewound before seeking because its bookmark counts within the current master
// row, so the master must be placed first.
void ReportLayout::restore(const LayoutState& state, bool fromTop) const {
    ReportDataSource* master = report_.source();
    if (master && state.step != LayoutState::Step::Begin && !state.emptySource) {
        if (fromTop) master->first();
        master->seek(state.masterPosition);
    }
    ReportDataSource* sub = report_.subDetailSource();
    if (sub && state.subOpen) {
        sub->first();
        sub->seek(state.subPosition);
    }
}

// Advances s by one band and hands it out in e; steps with nothing to print loop on to the next
// step without returning, and false comes back only at Done. Order: title, group headers outer to
// inner, then per master row detail, sub-detail header, sub lines and footer; on a key change,
// footers inner to outer down to the changed group, then headers from it inward. Example with two
// groups, keys (A,1) then (A,2): only group 1's footer and header print.
bool ReportLayout::generate(LayoutState& s, Emission& e) const {
    using Step = LayoutState::Step;
    ReportDataSource* master = report_.source();
    ReportDataSource* sub = report_.subDetailSource();
    const auto& groups = report_.groups();
    const int groupCount = int(groups.size());
    // Cleared on each call so no flag of the previous band carries over.
    e = Emission();
    for (;;) {
        switch (s.step) {
            case Step::Begin:
                if (master) master->first();
                s.emptySource = !master || master->eof();
                // Without rows and without printWhenEmpty the report has no page at all.
                if (s.emptySource && !report_.printWhenEmpty) {
                    s.step = Step::Done;
                    return false;
                }
                s.step = Step::Title;
                // With rows, the first row's bookmark, row number 1 and its keys are taken before
                // any band. Without rows, true comes back with no band, which still makes
                // layoutPage open a page; the title and summary follow from Title.
                if (!s.emptySource) {
                    s.masterPosition = master->position();
                    s.masterRow = 1;
                    s.groupKeys = keys();
                } else {
                    // The page an empty report still prints.
                    return true;
                }
                break;
            case Step::Title:
                // Without rows the group and detail steps are skipped and the summary follows the
                // title.
                s.step = s.emptySource ? Step::Summary : Step::GroupHeaders;
                // Group headers start at the outermost group.
                s.group = 0;
                if (bandActive(report_.activeBand(ReportBand::Kind::Title))) {
                    e.band = report_.activeBand(ReportBand::Kind::Title);
                    return true;
                }
                break;
            case Step::GroupHeaders: {
                if (s.group >= groupCount) {
                    s.step = Step::Detail;
                    break;
                }
                const int g = s.group++;
                const ReportGroup& group = *groups[g];
                // Deeper groups restart with this one, and their sums with them.
                reset(s, groupSums_[g]);
                // A disabled header still returns, without a band, so its new-page and page-number
                // flags take effect though nothing prints.
                e.band = group.header.enabled ? &group.header : nullptr;
                e.body = true;
                e.group = g;
                e.restartsPages = group.restartPageNumbers;
                e.forcesPage = group.newPage || group.restartPageNumbers;
                return true;
            }
            case Step::Detail:
                // Master-row sums restart for each master row, before its detail row is added.
                reset(s, rowSums_);
                s.step = Step::SubHeader;
                if (const ReportBand* detail = report_.activeBand(ReportBand::Kind::Detail)) {
                    // Added when the band is generated; if it then does not fit, layoutPage drops
                    // cand and the addition goes with it.
                    accumulate(s, detailSums_);
                    e.band = detail;
                    e.body = true;
                    return true;
                }
                break;
            case Step::SubHeader:
                if (!sub) {
                    s.step = Step::Advance;
                    break;
                }
                // Rewound for each master row. subRow 0 tells SubRows that no line was handed out
                // yet, so its first visit reads the first line without calling next().
                sub->first();
                s.subOpen = true;
                s.subPosition = sub->position();
                s.subRow = 0;
                s.step = Step::SubRows;
                if (const ReportBand* band =
                        report_.activeBand(ReportBand::Kind::SubDetailHeader)) {
                    e.band = band;
                    e.body = true;
                    return true;
                }
                break;
            case Step::SubRows: {
                // The line emitted last is still current; move on only now.
                if (s.subRow > 0) sub->next();
                if (sub->eof()) {
                    // The bookmark is kept at the end as well, so restore() puts the cursor back
                    // past the last line.
                    s.subPosition = sub->position();
                    s.step = Step::SubFooter;
                    break;
                }
                s.subPosition = sub->position();
                ++s.subRow;
                const ReportBand* band = report_.activeBand(ReportBand::Kind::SubDetail);
                // Without a sub-detail band the lines are still walked and counted, but not
                // summed.
                if (!band) break;
                accumulate(s, subSums_);
                e.band = band;
                e.body = true;
                e.subLine = true;
                return true;
            }
            case Step::SubFooter:
                s.step = Step::Advance;
                if (const ReportBand* band =
                        report_.activeBand(ReportBand::Kind::SubDetailFooter)) {
                    e.band = band;
                    e.body = true;
                    return true;
                }
                break;
            case Step::Advance: {
                s.subOpen = false;
                s.subRow = 0;
                // The master moves ahead to read the next row's keys; when a group ends it is put
                // back so that footers print with the old row current.
                const qint64 previous = master->position();
                master->next();
                if (master->eof()) {
                    // Footers and summary print with the last row current.
                    master->seek(previous);
                    s.sourceEnded = true;
                    // changedGroup 0 at the end makes every group's footer print.
                    s.changedGroup = 0;
                    s.group = groupCount - 1;
                    s.step = Step::GroupFooters;
                    break;
                }
                const QVariantList next = groupCount ? keys() : QVariantList();
                int changed = 0;
                while (changed < groupCount && next[changed] == s.groupKeys[changed]) ++changed;
                // No key differs: the groups go on and the next row becomes current for its
                // detail.
                if (changed == groupCount) {
                    s.masterPosition = master->position();
                    ++s.masterRow;
                    s.step = Step::Detail;
                    break;
                }
                // The next row's bookmark and keys are parked in s, so the footers print on the
                // old row and GroupFooters can move to the new one afterwards.
                s.nextMasterPosition = master->position();
                s.nextGroupKeys = next;
                master->seek(previous);
                s.changedGroup = changed;
                // Footers run from the innermost group outward.
                s.group = groupCount - 1;
                s.step = Step::GroupFooters;
                break;
            }
            case Step::GroupFooters: {
                // All footers down to changedGroup are out. At the end of the rows the summary
                // follows; otherwise the master moves onto the parked row, which is counted, and
                // headers reopen from the changed group inward.
                if (s.group < s.changedGroup) {
                    if (s.sourceEnded) {
                        s.step = Step::Summary;
                        break;
                    }
                    master->seek(s.nextMasterPosition);
                    s.masterPosition = s.nextMasterPosition;
                    s.groupKeys = s.nextGroupKeys;
                    ++s.masterRow;
                    s.group = s.changedGroup;
                    s.step = Step::GroupHeaders;
                    break;
                }
                // s.group is decremented here, so the footer's group is s.group + 1 below.
                const ReportGroup& group = *groups[s.group--];
                // A disabled footer is passed over without returning, unlike a disabled header.
                if (group.footer.enabled) {
                    e.band = &group.footer;
                    e.body = true;
                    e.footerOf = s.group + 1;
                    return true;
                }
                break;
            }
            case Step::Summary:
                // Done is set first, so the summary prints once.
                s.step = Step::Done;
                if (const ReportBand* band = report_.activeBand(ReportBand::Kind::Summary)) {
                    e.band = band;
                    e.body = true;
                    e.summary = true;
                    return true;
                }
                break;
            case Step::Done:
                return false;
        }
    }
}

// Whether a group that restarts page numbers begins on the page whose first band is first:
// the title and the group headers that follow it are looked at without moving any source.
bool ReportLayout::restartsNumberingAhead(const LayoutState& s, const Emission& first) const {
    if (first.restartsPages) return true;
    // ahead is a copy and only GroupHeaders steps are generated, which move no source, so s and
    // the cursors stay as they were. Example: a page starting with the title sees the header of
    // group 0 next; if that group restarts numbering, the title's page counts as its first.
    LayoutState ahead = s;
    Emission e;
    while (ahead.step == LayoutState::Step::GroupHeaders &&
           ahead.group < int(report_.groups().size())) {
        if (!generate(ahead, e)) return false;
        if (e.restartsPages) return true;
    }
    return false;
}

// Works on cand, a copy of s: each band is generated from the committed s into cand and committed
// only once it fits or is the page's first band. Without a sink the same handlers and heights run,
// which is how the first pass counts pages.
bool ReportLayout::layoutPage(LayoutState& s, ReportSink* sink, int pageCount,
                              const std::vector<int>* groupPageCounts, bool* lastPage) const {
    LayoutState cand = s;
    // Page sums start before the page's first row is counted.
    reset(cand, pageSums_);
    Emission e;
    // Nothing left: no page is begun or counted.
    if (!generate(cand, e)) {
        if (lastPage) *lastPage = true;
        return false;
    }

    // The numbering group moves on before the page numbers are raised, so the restarting group's
    // first page becomes 1 (0, then 1 below).
    if (restartsNumberingAhead(cand, e)) {
        ++cand.numberingGroup;
        cand.groupPageNumber = 0;
    }
    ++cand.pageNumber;
    ++cand.groupPageNumber;
    cand.subLinesOnPage = 0;
    cand.bodyOnPage = false;

    // While the first pass runs there are no counts yet, so group page counts read 0.
    auto groupCount = [&](const LayoutState& st) {
        if (!groupPageCounts || st.numberingGroup >= int(groupPageCounts->size())) return 0;
        return (*groupPageCounts)[st.numberingGroup];
    };
    // A null band or a beforePrint returning false means the band is skipped and takes no height.
    auto print = [&](const ReportBand* band, const LayoutState& st) {
        if (!band) return false;
        if (!band->beforePrint) return true;
        return band->beforePrint(ReportContext(report_, st, pageCount, groupCount(st)));
    };
    // A no-op without a sink.
    auto place = [&](const ReportBand& band, double top, const LayoutState& st,
                     ReportSink::Layer layer = ReportSink::Layer::All) {
        if (sink)
            sink->placeBand(band, top, ReportContext(report_, st, pageCount, groupCount(st)),
                            layer);
    };

    if (sink) sink->beginPage(ReportContext(report_, cand, pageCount, groupCount(cand)));
    const ReportBand* background = report_.activeBand(ReportBand::Kind::Background);
    // The background is drawn in two layers: its drawings now, under everything, and its texts
    // after the page footer, on top.
    const bool withBackground = print(background, cand);
    if (withBackground) place(*background, 0.0, cand, ReportSink::Layer::Drawings);

    const double contentHeight = report_.page.contentHeight();
    const ReportBand* footer = report_.activeBand(ReportBand::Kind::PageFooter);
    // The page footer's height is held back even on the last page, where it may not print.
    // Example: content 270 mm with a 10 mm footer gives a limit of 260 mm.
    const double limit = contentHeight - (footer ? footer->height : 0.0);
    double y = 0.0;

    const ReportBand* header = report_.activeBand(ReportBand::Kind::PageHeader);
    // The first page gets the page header only with pageHeaderOnFirstPage.
    if ((cand.pageNumber > 1 || report_.pageHeaderOnFirstPage) && print(header, cand)) {
        place(*header, y, cand);
        y += header->height;
    }
    const ReportBand* columns = report_.activeBand(ReportBand::Kind::ColumnHeader);
    if (print(columns, cand)) {
        place(*columns, y, cand);
        y += columns->height;
    }
    // Groups that go on from the page before repeat their header when asked to.
    if (!cand.emptySource && s.step != LayoutState::Step::Begin) {
        // The groups still open on this page: all of them under a detail or sub band, those
        // outside the group whose header opens the page, those up to and including the group whose
        // footer opens it, none at the summary. Example with three groups: a page opening on group
        // 1's footer repeats the headers of groups 0 and 1.
        int continuing = int(report_.groups().size());
        if (e.group >= 0) continuing = e.group;
        if (e.footerOf >= 0) continuing = e.footerOf + 1;
        if (e.summary) continuing = 0;
        for (int g = 0; g < continuing; ++g) {
            const ReportGroup& group = *report_.groups()[g];
            if (!group.repeatHeader || !group.header.enabled) continue;
            if (print(&group.header, cand)) {
                place(group.header, y, cand);
                y += group.header.height;
            }
        }
    }

    bool done = false;
    // The first band is placed even when it overflows, so a band taller than the page cannot stall
    // the layout; the forced-break checks also skip it.
    bool first = true;
    for (;;) {
        if (!first) {
            cand = s;
            if (!generate(cand, e)) {
                done = true;
                break;
            }
            const int maxLines = report_.maxSubDetailLinesPerPage();
            // A forcing header breaks only when body content is already on the page, so a header
            // already at the top makes no empty page; the sub-line cap breaks the page once
            // maxLines lines are on it.
            if ((e.forcesPage && s.bodyOnPage) ||
                (e.subLine && maxLines > 0 && s.subLinesOnPage >= maxLines)) {
                // generate() moved the sources for the rejected band; they go back to the rows of
                // s.
                restore(s);
                break;
            }
        }
        // A band skipped by beforePrint takes no space, but its step is committed below, so the
        // sums it added stay counted.
        if (print(e.band, cand)) {
            const double height = e.band->height;
            if (!first && y + height > limit + kEpsilon) {
                restore(s);
                break;
            }
            place(*e.band, y, cand);
            y += height;
        }
        // Counts body bands even when their beforePrint skipped them.
        cand.bodyOnPage = cand.bodyOnPage || e.body;
        if (e.subLine) ++cand.subLinesOnPage;
        s = cand;
        first = false;
    }
    // cand now stands at Done; taking it makes the next call return false.
    if (done) s = cand;

    // The page footer is left off the last page unless pageFooterOnLastPage; it prints with the
    // page's final state, so page sums hold every row on the page.
    if ((!done || report_.pageFooterOnLastPage) && print(footer, s))
        place(*footer, contentHeight - footer->height, s);
    if (withBackground) place(*background, 0.0, s, ReportSink::Layer::Texts);
    if (sink) sink->endPage(ReportContext(report_, s, pageCount, groupCount(s)));
    // True only when the rows ran out on this page.
    if (lastPage) *lastPage = done;
    return true;
}
