// Applying and reverting the postings of a document.
#include "documents/postings.h"

#include "core/rounding.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/field.h"
#include "platform/db/query.h"

namespace {

QVariantMap rowOf(TQuery& q) {
    QVariantMap row;
    for (int i = 0; i < q.FieldCount(); ++i)
        row.insert(q.Fields()[i]->FieldName().toUpper(), q.Fields()[i]->AsVariant());
    return row;
}

// A weighted average cost that took a receipt of qty at price (small unit) in: the cost before
// it, weighed over the stock without it. Runs while the stock still holds the receipt.
void takeOutOfGoodsCost(const CoreContext& ctx, int goodsId, double price, double qty) {
    TDatabase& db = *ctx.database;
    if (ReadCostType(db) != kWeightedAverageCost) return;
    const BoundParams id = {{QStringLiteral("G"), goodsId}};
    const double total =
        ScalarBound(db, QStringLiteral("SELECT SUM(STOCKQTY) FROM STOCK WHERE GOODSID = :G"), id);
    const double left = total - qty;
    if (left <= 0) return;  // nothing left to weigh: the cost stays
    auto goods =
        OpenBound(db, QStringLiteral("SELECT GOODSCOST, UNIT23 FROM GOODS WHERE GOODSID = :G"), id);
    if (goods->IsEmpty()) return;
    const double cost = goods->FieldByName("GOODSCOST")->AsFloat();
    const double middlePrice = RoundMoney(ctx, price * goods->FieldByName("UNIT23")->AsFloat());
    const double before = RoundDec(6, (total * cost - qty * middlePrice) / left);
    ExecBound(db, QStringLiteral("UPDATE GOODS SET GOODSCOST = :C WHERE GOODSID = :G"),
              {{"C", before}, {"G", goodsId}});
}

void apply(const CoreContext& ctx, const TPosting& p, double sign) {
    TDatabase& db = *ctx.database;
    switch (p.kind) {
        case TPosting::StockQty:
            AddStockQty(ctx, p.storeId, p.goodsId, sign * p.qty);
            break;
        case TPosting::StockDate:
            if (sign > 0)
                ExecBound(db,
                          QStringLiteral("UPDATE STOCK SET %1 = :D WHERE STOREID = :S AND "
                                         "GOODSID = :G")
                              .arg(p.dateField),
                          {{"D", p.date}, {"S", p.storeId}, {"G", p.goodsId}});
            break;
        case TPosting::GoodsCost:
            // The cost update is told the price is per small unit (it keeps the middle unit's).
            if (sign > 0)
                UpdateGoodsCost(ctx, p.goodsId, 3, p.price, p.qty);
            else
                takeOutOfGoodsCost(ctx, p.goodsId, p.price, p.qty);
            break;
        case TPosting::BuyAmount:
            AddBuyAmount(ctx, p.cusfacId, sign * p.amount);
            break;
        case TPosting::SellAmount:
            AddSellAmount(ctx, p.cusfacId, sign * p.amount);
            break;
        case TPosting::Backlog: {
            BoundParams params = p.key;
            params.emplace_back(QStringLiteral("Q"), sign * p.qty);
            ExecBound(db, p.sql, params);
            break;
        }
    }
}

}  // namespace

TDocSnapshot ReadSnapshot(TDatabase& db, const QString& headerTable, const QString& linesTable,
                          const QString& noField, const QString& no) {
    TDocSnapshot s;
    auto h =
        OpenBound(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = :NO").arg(headerTable, noField),
                  {{"NO", no}});
    if (h->IsEmpty()) return s;
    s.header = rowOf(*h);
    auto l = OpenBound(
        db,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :NO ORDER BY SQNO").arg(linesTable, noField),
        {{"NO", no}});
    for (l->First(); !l->Eof(); l->Next()) s.lines.push_back(rowOf(*l));
    return s;
}

void ApplyPostings(const CoreContext& ctx, const TPostings& postings) {
    for (const TPosting& p : postings) apply(ctx, p, 1);
}

void RevertPostings(const CoreContext& ctx, const TPostings& postings) {
    for (auto it = postings.rbegin(); it != postings.rend(); ++it) apply(ctx, *it, -1);
}
