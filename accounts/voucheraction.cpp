// A voucher form's action with its refusals and database errors caught.
#include "accounts/voucheraction.h"

#include <algorithm>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/messagebox.h"

// EAbort is swallowed and the call still returns true. EDatabaseError shows its message and
// returns false. Any other exception passes out of this function.
bool RunVoucherAction(const std::function<void()>& work) {
    try {
        work();
    } catch (const EAbort&) {
    } catch (const EDatabaseError& e) {
        ShowMessage(e.Message());
        return false;
    }
    return true;
}

// A current value that is not in the list has index -1, so from {A,B,C} a step of 1 gives 0. A
// step of 5 from B clamps to 2.
int VoucherStepIndex(const QStringList& all, const QString& current, int step) {
    if (step == -2) return 0;
    if (step == 2) return static_cast<int>(all.size()) - 1;
    return std::clamp(static_cast<int>(all.indexOf(current)) + step, 0,
                      static_cast<int>(all.size()) - 1);
}
