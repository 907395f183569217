// The four prepaid voucher kinds as data: their forms, captions and tables.
#include "accounts/prepaidkind.h"

namespace {

// Builds an order deposit kind. When receivable is true it takes the sales-order side: customer
// partner, prefix C, and ORDERNO with ORDERAFORM. Otherwise it takes the purchase side: vendor,
// prefix F, and BUYNO with BUYFORM. advance stays false, so TPrepaidRules reads and writes the
// order field instead of REMARK and ACCNO.
TPrepaidKind depositKind(bool receivable) {
    TPrepaidKind k;
    k.receivable = receivable;
    k.formName = receivable ? QStringLiteral("PREGETTFORM") : QStringLiteral("PREPAYTFORM");
    k.caption = receivable ? QStringLiteral("應收帳款訂金") : QStringLiteral("應付帳款訂金");
    k.header = receivable ? QStringLiteral("PREGETT") : QStringLiteral("PREPAYT");
    k.lines = receivable ? QStringLiteral("PREGETTS") : QStringLiteral("PREPAYTS");
    k.noField = receivable ? QStringLiteral("PREGETTNO") : QStringLiteral("PREPAYTNO");
    k.dateField = receivable ? QStringLiteral("PREGETDATE") : QStringLiteral("PREPAYDATE");
    k.orderField = receivable ? QStringLiteral("ORDERNO") : QStringLiteral("BUYNO");
    k.orderForm = receivable ? QStringLiteral("ORDERAFORM") : QStringLiteral("BUYFORM");
    // The order form's header table names its number field the same as the deposit header does.
    k.orderHeaderField = k.orderField;
    k.subject = receivable ? QStringLiteral("應收訂金單") : QStringLiteral("應付訂金單");
    // Lines added on a deposit start with type "C".
    k.newLineType = QStringLiteral("C");
    k.noCaption = QStringLiteral("訂金單號");
    k.orderCaption = receivable ? QStringLiteral("訂購單號") : QStringLiteral("採購單號");
    k.orderHint =
        receivable ? QStringLiteral("按兩下可叫出訂購單") : QStringLiteral("按兩下可叫出採購單");
    k.partnerWord = receivable ? QStringLiteral("客戶") : QStringLiteral("廠商");
    k.partnerPrefix = receivable ? QStringLiteral("C") : QStringLiteral("F");
    k.listOrder = QStringLiteral("SQNO");
    return k;
}

// Builds an advance kind. orderField stays empty and advance is set, so the rules read REMARK and
// ACCNO and recompute the partner's advance balance after each write.
TPrepaidKind advanceKind(bool receivable) {
    TPrepaidKind k;
    k.receivable = receivable;
    k.advance = true;
    k.formName = receivable ? QStringLiteral("PREGETSFORM") : QStringLiteral("PREPAYSFORM");
    k.caption = receivable ? QStringLiteral("預收款收支") : QStringLiteral("預付款收支");
    k.header = receivable ? QStringLiteral("PREGET") : QStringLiteral("PREPAY");
    k.lines = receivable ? QStringLiteral("PREGETS") : QStringLiteral("PREPAYS");
    k.noField = receivable ? QStringLiteral("PREGETNO") : QStringLiteral("PREPAYNO");
    k.dateField = receivable ? QStringLiteral("PREGETDATE") : QStringLiteral("PREPAYDATE");
    k.subject = receivable ? QStringLiteral("預收單") : QStringLiteral("預付單");
    k.newLineType = QStringLiteral("M");
    k.noCaption = receivable ? QStringLiteral("預收單號") : QStringLiteral("預付單號");
    k.remarkCaption = receivable ? QStringLiteral("預收原因") : QStringLiteral("預付原因");
    k.partnerWord = receivable ? QStringLiteral("客戶") : QStringLiteral("廠商");
    k.partnerPrefix = receivable ? QStringLiteral("C") : QStringLiteral("F");
    // Customer advances are listed by SQNO, vendor advances by their voucher number.
    k.listOrder = receivable ? QStringLiteral("SQNO") : QStringLiteral("PREPAYNO");
    // Only the payable side skips the NOWMONEY move when a save leaves the line total unchanged.
    // Receivable advances keep the default of true, as deposits do.
    k.nowMoneyOnZero = !receivable;
    return k;
}

}  // namespace

const TPrepaidKind& TPrepaidKind::CustomerDeposit() {
    // Function-local statics: each kind is built once, on first use, and lives for the rest of the
    // program. TPrepaidForm and the rules keep only a reference to it, so this lifetime matters.
    static const TPrepaidKind k = depositKind(true);
    return k;
}
const TPrepaidKind& TPrepaidKind::VendorDeposit() {
    static const TPrepaidKind k = depositKind(false);
    return k;
}
const TPrepaidKind& TPrepaidKind::CustomerAdvance() {
    static const TPrepaidKind k = advanceKind(true);
    return k;
}
const TPrepaidKind& TPrepaidKind::VendorAdvance() {
    static const TPrepaidKind k = advanceKind(false);
    return k;
}
