// The sales slip's rules (being filled in).
#include "sales/outdatarules.h"

namespace {

TDocNames OutdataNames() {
    TDocNames s;
    s.headerTable = QStringLiteral("OUTDATA");
    s.linesTable = QStringLiteral("OUTDATAS");
    s.noField = QStringLiteral("OUTNO");
    s.dateField = QStringLiteral("OUTDATE");
    s.formCaption = QStringLiteral("銷貨單");
    s.rightsCaption = QStringLiteral("銷貨單(&S)");
    s.docWord = QStringLiteral("銷貨單");
    s.finishedEditRefusal = QStringLiteral("銷售單已完成結算，必須先行\r\n還原後方可修改資料!!");
    s.payWayField = QStringLiteral("GETWAY");
    s.payWayRefusal = QStringLiteral("付款條件尚未輸入,請輸入! ");
    s.restoreQuestion = QStringLiteral("是否確定還原？");
    s.failedWriteText = QStringLiteral("資料寫入失敗，系統自動還原！");
    s.failedWriteShowsError = true;
    s.noGoodsRefusal = QStringLiteral("無此產品!");
    s.lineGoodsHonoursStop = false;
    return s;
}

}  // namespace

TOutdataRules::TOutdataRules(const CoreContext& ctx) : TDocRules(ctx, OutdataNames()) {}

bool TOutdataRules::PartnerEntered(const QString&) { return true; }
void TOutdataRules::PartnerChosen(const QVariant&) {}
void TOutdataRules::RecordTradingTerms() {}
int TOutdataRules::FindGoodsNo(const QString&, int) { return -1; }
int TOutdataRules::FindGoodsByCfNo(const QString&, int) { return -1; }
int TOutdataRules::LineStoreId() const { return 1; }
void TOutdataRules::FillGoodsLine(int, bool) {}
void TOutdataRules::UnitChanged() {}
bool TOutdataRules::IsContentLine() const { return false; }
void TOutdataRules::NoTaxPriceClick(bool) {}
void TOutdataRules::TaxEditExit() {}
bool TOutdataRules::TaxEditReadOnly() const { return false; }
void TOutdataRules::NewHeaderDefaults() {}
void TOutdataRules::HeaderSaveChecks() {}
void TOutdataRules::CreditCheck() {}
void TOutdataRules::FinishEffects() {}
void TOutdataRules::RestoreEffects() {}
void TOutdataRules::AfterSaveRecalc() {}
void TOutdataRules::AfterRollbackRecalc(const QString&, const QString&, const QVariant&) {}
void TOutdataRules::LineNewDefaults() {}
void TOutdataRules::LineSaveChecks(bool) {}
void TOutdataRules::LineSourceLink() {}
void TOutdataRules::LineConvertedChecks() {}
void TOutdataRules::LineAfterPost() {}
void TOutdataRules::LineBeforeDelete() {}
void TOutdataRules::LineAfterDelete() {}
void TOutdataRules::moveLines(double, bool) {}
void TOutdataRules::fillRegularGoods() {}
void TOutdataRules::applyCustomer(const QVariant&, bool) {}
void TOutdataRules::appendContentLines(int, const QString&) {}
void TOutdataRules::convertPrices(bool, double) {}
void TOutdataRules::recalcReturnedQty() {}
