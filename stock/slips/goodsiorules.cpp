// Other goods in and out: defaults, the goods check, the reason phrase and the postings.
#include "stock/slips/goodsiorules.h"

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"

TGoodsioRules::TGoodsioRules(const CoreContext& ctx)
    : TStockSlipRules(ctx,
                      TStockSlipNames{QStringLiteral("GOODSIO"), QStringLiteral("GOODSIOS"),
                                      QStringLiteral("GOODSIONO"), QStringLiteral("GOODSIODATE"),
                                      QStringLiteral("其他收發(&M)")}) {}

void TGoodsioRules::LineNewDefaults() {
    Table2.SetFieldValue(QStringLiteral("STOREID"), DefaultStore(*ctx_.database));
}

void TGoodsioRules::LineSaveChecks(bool) {
    CheckLineGoods(ctx_, *ctx_.database, Table2);
    const auto g =
        OpenBound(*ctx_.database, QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSID = :G"),
                  {{"G", Table2.FieldValue(QStringLiteral("GOODSID"))}});
    if (!g->IsEmpty())
        Table2.SetFieldValue(QStringLiteral("GOODSNAME"), g->Fields()[0]->AsVariant());
}

// Inside the save's write: a new reason is appended, a known one gets today's date.
void TGoodsioRules::AfterSaveWrite() {
    const QString remark = headerString(QStringLiteral("REMARK"));
    if (remark.isEmpty()) return;
    TDatabase& db = *ctx_.database;
    const QString today = DateStrToRoc(ctx_.today());
    if (ExecBound(db, QStringLiteral("UPDATE PHRASE02 SET LASTDATE = :D WHERE REMARK = :R"),
                  {{"D", today}, {"R", remark}}) == 0)
        ExecBound(db, QStringLiteral("INSERT INTO PHRASE02 (REMARK, LASTDATE) VALUES (:R, :D)"),
                  {{"R", remark}, {"D", today}});
}

// Lines from the last to the first, each into its own warehouse with its sign.
TPostings TGoodsioRules::Postings(const TDocSnapshot& doc) const {
    TPostings p;
    for (auto it = doc.lines.rbegin(); it != doc.lines.rend(); ++it) {
        TPosting m(TPosting::StockQty);
        m.storeId = it->value(QStringLiteral("STOREID")).toInt();
        m.goodsId = it->value(QStringLiteral("GOODSID")).toInt();
        m.qty = it->value(QStringLiteral("QTY")).toDouble();
        p.push_back(m);
    }
    return p;
}
