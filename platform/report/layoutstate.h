// Where the layout of a report stands: the step it is at, the rows it is on, the page numbers
// and the running sums. A copy taken at the top of a page is all it needs to lay that page out
// again, which is how pages are drawn on demand without keeping them.
#pragma once

#include <QVariantList>
#include <vector>

struct LayoutState {
    enum class Step {
        Begin,
        Title,
        GroupHeaders,
        Detail,
        SubHeader,
        SubRows,
        SubFooter,
        Advance,
        GroupFooters,
        Summary,
        Done,
    };

    Step step = Step::Begin;
    int group = 0;         // the group being headed or footed
    int changedGroup = 0;  // outermost group whose key changed
    bool sourceEnded = false;
    bool emptySource = false;

    qint64 masterPosition = 0;
    qint64 nextMasterPosition = 0;  // the row after a group break, while its footers print
    bool subOpen = false;           // the sub-detail source is on the lines of the current row
    qint64 subPosition = 0;
    QVariantList groupKeys;
    QVariantList nextGroupKeys;

    int masterRow = 0;  // 1-based number of the current row
    int subRow = 0;     // 1-based number of the current line within its row

    int pageNumber = 0;
    int groupPageNumber = 0;
    int numberingGroup = 0;  // ordinal of the page-numbering group the page belongs to
    int subLinesOnPage = 0;
    bool bodyOnPage = false;

    std::vector<double> sums;
};
