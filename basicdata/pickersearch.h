// Enter in a picker's filter box: the search runs, and a search that lists exactly one row
// chooses it, so a number typed and Enter leave the picker with that row. More rows stay listed
// to choose from; none leaves nothing chosen.
#pragma once

#include <functional>

class TDataSet;

void SearchThenChooseSingle(const std::function<void()>& search, TDataSet* rows,
                            const std::function<void()>& choose);
