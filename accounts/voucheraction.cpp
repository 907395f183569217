// A voucher form's action with its refusals and database errors caught.
#include "accounts/voucheraction.h"

#include "platform/db/abort.h"
#include "platform/db/databaseerror.h"
#include "platform/ui/messagebox.h"

void RunVoucherAction(const std::function<void()>& work) {
    try {
        work();
    } catch (const EAbort&) {
    } catch (const EDatabaseError& e) {
        ShowMessage(e.Message());
    }
}
