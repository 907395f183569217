// The search of a picker's filter box and the choice of its only row.
#include "basicdata/pickersearch.h"

#include "platform/db/dataset/dataset.h"

void SearchThenChooseSingle(const std::function<void()>& search, TDataSet* rows,
                            const std::function<void()>& choose) {
    search();
    if (rows && rows->Active() && rows->RecordCount() == 1) {
        rows->First();
        choose();
    }
}
