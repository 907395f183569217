// The receivable settlement detail: the payable detail's dialog on the receivable voucher lines.
#include "sales/qrygetmform.h"

namespace {

// Builds the settlement description for the receivable side. Slot 0 reads sales slip numbers from
// GMoneyO.OutNo and slot 1 reads sales return numbers from GMoneyOB.OutBNo, each tied to its
// GetMoneyNo voucher.
TSettlementDetail ReceivableDetail() {
    TSettlementDetail d;
    d.formName = QStringLiteral("QryGetMForm");
    d.caption = QStringLiteral("應收沖帳明細查詢");
    d.voucherField = QStringLiteral("GetMoneyNo");
    d.voucherTitle = QStringLiteral("應收沖帳單號");
    d.table[0] = QStringLiteral("GMoneyO");
    d.noField[0] = QStringLiteral("OutNo");
    d.noTitle[0] = QStringLiteral("銷貨單號");
    d.table[1] = QStringLiteral("GMoneyOB");
    d.noField[1] = QStringLiteral("OutBNo");
    d.noTitle[1] = QStringLiteral("銷退單號");
    d.readError = QStringLiteral("讀取應收沖帳資料發生錯誤!");
    return d;
}

}  // namespace

// The payable detail dialog is reused as it is, driven only by the description built above.
TQryGetMForm::TQryGetMForm(QWidget* parent) : TQryPayMForm(parent, ReceivableDetail()) {}
