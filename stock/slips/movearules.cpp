// The transfer slip: numbering and defaults, the goods check of its lines and its postings.
#include "stock/slips/movearules.h"

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

TMoveaRules::TMoveaRules(const CoreContext& ctx)
    : TStockSlipRules(ctx, TStockSlipNames{QStringLiteral("MOVEA"), QStringLiteral("MOVES"),
                                           QStringLiteral("MOVENO"), QStringLiteral("MOVEDATE"),
                                           QStringLiteral("調撥單(&A)")}) {}

void TMoveaRules::NewHeaderDefaults() {
    const QVariant store = DefaultStore(*ctx_.database);
    Table1.SetFieldValue(QStringLiteral("SOURCE"), store);
    Table1.SetFieldValue(QStringLiteral("TARGET"), store);
}

void TMoveaRules::LineSaveChecks(bool) { CheckLineGoods(ctx_, *ctx_.database, Table2); }

// Lines from the last to the first: out of the source, then into the target.
TPostings TMoveaRules::Postings(const TDocSnapshot& doc) const {
    TPostings p;
    const int source = doc.header.value(QStringLiteral("SOURCE")).toInt();
    const int target = doc.header.value(QStringLiteral("TARGET")).toInt();
    for (auto it = doc.lines.rbegin(); it != doc.lines.rend(); ++it) {
        const int goods = it->value(QStringLiteral("GOODSID")).toInt();
        const double qty = it->value(QStringLiteral("QTY")).toDouble();
        TPosting out(TPosting::StockQty);
        out.storeId = source;
        out.goodsId = goods;
        out.qty = -qty;
        p.push_back(out);
        TPosting in(TPosting::StockQty);
        in.storeId = target;
        in.goodsId = goods;
        in.qty = qty;
        p.push_back(in);
    }
    return p;
}
