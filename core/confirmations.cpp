// The shared confirmations and voucher refusals, through the context's prompts.
#include "core/confirmations.h"

#include "platform/db/dataset/abort.h"

namespace {

void confirmOrAbort(const CoreContext& ctx, const QString& question) {
    // The default answer is No. With no prompts set, askYesNo returns that false, so every
    // confirmation aborts.
    if (!ctx.askYesNo(question, kProductName, false)) Abort();
}

}  // namespace

void ConfirmCancel(const CoreContext& ctx) {
    confirmOrAbort(ctx, QStringLiteral("確定要取消嗎？"));
}

void ConfirmDelete(const CoreContext& ctx) {
    confirmOrAbort(ctx, QStringLiteral("確定刪除資料？"));
}

void VoucherAbort(const CoreContext& ctx, const QString& subject, int kind) {
    // Every %s in the text is replaced by the subject.
    const auto with = [&subject](QString text) {
        return text.replace(QStringLiteral("%s"), subject);
    };
    switch (kind) {
        case 0:
            ctx.refuse(with(QStringLiteral(
                           "此%s已轉成傳票，不允許修改！！\n\r\n\r請先刪除傳票後，再回來修改. ")),
                       QStringLiteral("警告"));
            break;
        case 1:
            ctx.refuse(with(QStringLiteral("此%s已沖帳過，不允許修改！！")),
                       QStringLiteral("警告"));
            break;
        case 2:
            ctx.refuseAsError(with(QStringLiteral("%s金額不允許為零!!")), QStringLiteral("錯誤"));
            break;
        case 3:
            ctx.refuseAsError(with(QStringLiteral("收款種類為支票,%s不允許空白!!")),
                              QStringLiteral("錯誤"));
            break;
        case 4:
            ctx.tell(with(QStringLiteral("錯誤!此筆金額與%s金額不符!")));
            break;
        default:
            break;
    }
    // Every kind ends here, including any outside 0 to 4, which tell nothing and still abort.
    Abort();
}
