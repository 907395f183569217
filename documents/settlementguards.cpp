// The voucher and settlement guards of a trading document and the recount of its settled amount.
// The refusals are plain functions of what was restored and what is typed, so that the finish and
// the save's write (with what another workstation stored meanwhile) ask the same questions.
#include "documents/settlementguards.h"

#include <utility>

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

QString SettlementRefusal(const DocSettledFacts& restored, const DocSettledFacts& typed,
                          const QString& voucher, double okMoney, const QString& docWord) {
    const double savedTotal = restored.total;
    const double total = typed.total;
    const bool partnerChanged = typed.partnerNo != restored.partnerNo;
    const bool noChanged = typed.docNo != restored.docNo;
    if (!voucher.isEmpty() && savedTotal != 0 && total != savedTotal)
        return QStringLiteral("會計己經產生傳票編號,不得再修改金額!!!!");
    if (!voucher.isEmpty() && partnerChanged)
        return QStringLiteral("會計己經產生傳票編號,不得再改客戶編號!!!!");
    if (!voucher.isEmpty() && noChanged)
        return QStringLiteral("會計己經產生傳票編號,不得再改%1號!!!!").arg(docWord);
    if (okMoney > 0 && partnerChanged) return QStringLiteral("己經沖過帳,不得再改客戶編號!!!!");
    if (okMoney > 0 && noChanged) return QStringLiteral("己經沖過帳,不得再改%1號!!!!").arg(docWord);
    if (okMoney >= savedTotal && okMoney != 0 && savedTotal != 0 && total != savedTotal)
        return QStringLiteral("己經沖帳完成,不得再修改金額!!");
    // A partly settled document cut below what was settled would leave the partner's account
    // settled for more than the document holds.
    if (okMoney > 0 && total < okMoney) return QStringLiteral("己經沖過帳,金額不得小於已沖金額!!");
    return QString();
}

QString SettledDeleteRefusal(const QString& voucher, double okMoney) {
    if (!voucher.trimmed().isEmpty()) return QStringLiteral("會計己經產生傳票編號,不得再刪除!!!!");
    if (okMoney > 0) return QStringLiteral("己經沖過帳,不得再刪除!!!!");
    return QString();
}

SettlementGuards::SettlementGuards(const CoreContext& ctx, QString headerTable, QString noField)
    : ctx_(ctx), headerTable_(std::move(headerTable)), noField_(std::move(noField)) {}

bool SettlementGuards::ReadStored(const QString& docNo, QVariant& voucher,
                                  QVariant& okMoney) const {
    const auto stored = OpenBound(*ctx_.database,
                                  QStringLiteral("SELECT VOUCHERNO, OKMONEY FROM %1 WHERE %2 = :NO")
                                      .arg(headerTable_, noField_),
                                  {{"NO", docNo}});
    if (stored->IsEmpty()) return false;
    voucher = stored->Fields()[0]->AsVariant();
    okMoney = stored->Fields()[1]->AsVariant();
    return true;
}

void SettlementGuards::RecountOkMoney(const QString& docNo, const QString& settledTable,
                                      const QString& settledNoField) const {
    try {
        WithTransaction(*ctx_.database, [&] {
            const double sum =
                ScalarBound(*ctx_.database,
                            QStringLiteral("SELECT SUM(MONEYA) FROM %1 WHERE %2 = :NO")
                                .arg(settledTable, settledNoField),
                            {{"NO", docNo}});
            ExecBound(*ctx_.database,
                      QStringLiteral("UPDATE %1 SET OKMONEY = :SUM WHERE %2 = :NO")
                          .arg(headerTable_, noField_),
                      {{"SUM", sum}, {"NO", docNo}});
        });
    } catch (const EDatabaseError& e) {
        ctx_.tell(QStringLiteral("計算已沖金額發生錯誤!") + e.Message());
    }
}
