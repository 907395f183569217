// The confirmations and refusals that the rules of several folders share, asked and told through
// the context's prompts so that rules link no widgets. The form layer's no-argument versions in
// sharedroutines.h ask the same through message boxes.
#pragma once

#include <QString>

#include "core/corecontext.h"

// "確定要取消嗎？" / "確定刪除資料？" with No preselected; anything but Yes aborts silently.
void ConfirmCancel(const CoreContext& ctx);
void ConfirmDelete(const CoreContext& ctx);

// Refuses a change to a voucher (kind 0: turned into a ledger voucher, 1: settled, 2: zero amount,
// 3: cheque without subject, 4: amount differs from subject) and aborts.
[[noreturn]] void VoucherAbort(const CoreContext& ctx, const QString& subject, int kind);
