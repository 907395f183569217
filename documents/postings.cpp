// Applying and reverting the postings of a document, grouped: the stock of every warehouse and
// goods in a few statements, the dates per column in one, the partner amounts once per partner;
// only what depends on the order (a weighted cost, a backlog's own statement) runs per posting.
#include "documents/postings.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "core/boundstatement.h"
#include "core/rounding.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"

using zelvar::db::LightStatement;

namespace {

// A weighted average cost that took a receipt of qty at price (small unit) in: the cost before
// it, weighed over the stock without it. Runs while the stock still holds the receipt; laterStock
// is stock already in the table that came after it.
void takeOutOfGoodsCost(const CoreContext& ctx, int goodsId, double price, double qty,
                        double laterStock) {
    TDatabase& db = *ctx.database;
    if (ReadCostType(db) != kWeightedAverageCost) return;
    const BoundParams id = {{QStringLiteral("G"), goodsId}};
    const double total =
        ScalarBound(db, QStringLiteral("SELECT SUM(STOCKQTY) FROM STOCK WHERE GOODSID = :G"), id) -
        laterStock;
    // A receipt that was not weighed set the cost to its price: what came before is not known.
    if (!WeighsIntoAverage(total, qty)) return;
    const double left = total - qty;
    const auto goods =
        RowBound(db, QStringLiteral("SELECT GOODSCOST, UNIT23 FROM GOODS WHERE GOODSID = :G"), id);
    if (!goods) return;
    const double cost = goods->at(0).toDouble();
    const double middlePrice = RoundMoney(ctx, price * goods->at(1).toDouble());
    const double before = RoundDec(6, (total * cost - qty * middlePrice) / left);
    ExecBound(db, QStringLiteral("UPDATE GOODS SET GOODSCOST = :C WHERE GOODSID = :G"),
              {{"C", before}, {"G", goodsId}});
}

// The postings in the order they take effect: as listed when applied, last first when reverted.
std::vector<const TPosting*> inOrder(const TPostings& postings, double sign) {
    std::vector<const TPosting*> out;
    out.reserve(postings.size());
    for (const TPosting& p : postings) out.push_back(&p);
    if (sign < 0) std::reverse(out.begin(), out.end());
    return out;
}

// Applies the postings (sign 1) or their inverse (sign -1). Stock moves commute with each other,
// partner amounts and dates likewise, so each kind runs grouped; a weighted cost is worked out at
// its own place in the order: the stock it weighs is the grouped result less the moves of its
// goods that come after it. Dates are set by finishing only.
void post(const CoreContext& ctx, const TPostings& postings, double sign) {
    TDatabase& db = *ctx.database;
    const std::vector<const TPosting*> order = inOrder(postings, sign);

    std::map<int, double> sells, buys;
    for (const TPosting* p : order) {
        if (p->kind == TPosting::SellAmount) sells[p->cusfacId] += sign * p->amount;
        if (p->kind == TPosting::BuyAmount) buys[p->cusfacId] += sign * p->amount;
    }
    for (const auto& [cusfacId, amount] : sells) AddSellAmount(ctx, cusfacId, amount);
    for (const auto& [cusfacId, amount] : buys) AddBuyAmount(ctx, cusfacId, amount);

    std::vector<TStockMove> moves;
    std::set<int> costed;
    for (const TPosting* p : order) {
        if (p->kind == TPosting::StockQty)
            moves.push_back({p->storeId, p->goodsId, sign * p->qty});
        else if (p->kind == TPosting::GoodsCost)
            costed.insert(p->goodsId);
    }
    // The last date of each column, warehouse and goods; dates are set by finishing only.
    std::map<QString, TStockDates> dates;
    if (sign > 0)
        for (const TPosting* p : order)
            if (p->kind == TPosting::StockDate) {
                TStockDates& d = dates[p->dateField];
                d.field = p->dateField;
                d.byPair[{p->storeId, p->goodsId}] = p->date;
            }
    // The first column is set by the stock move itself, on the rows it moves; any date it left
    // (a row appended, goods that keep no stock, another column) is set on its own below.
    std::set<QString> dated;
    if (AddStockQtys(ctx, moves, dates.empty() ? nullptr : &dates.begin()->second))
        if (!dates.empty()) dated.insert(dates.begin()->first);

    for (const auto& [field, d] : dates) {
        if (dated.count(field)) continue;
        for (auto row = d.byPair.begin(); row != d.byPair.end();) {
            std::vector<QVariant> values;
            int rows = 0;
            for (; row != d.byPair.end() && rows < kValuesRowsAtOnce; ++row, ++rows) {
                values.emplace_back(row->first.first);
                values.emplace_back(row->first.second);
                values.emplace_back(row->second.isNull() ? QVariant() : QVariant(row->second));
            }
            LightStatement set(
                db,
                QStringLiteral("UPDATE STOCK SET \"%1\" = m.column3 FROM %2 WHERE "
                               "STOCK.STOREID = m.column1 AND STOCK.GOODSID = "
                               "m.column2")
                    .arg(field, ValuesRows(rows,
                                           {QStringLiteral("REAL"), QStringLiteral("REAL"),
                                            QStringLiteral("TEXT")},
                                           QStringLiteral("m"))),
                LightStatement::Native{QStringLiteral("STOCK"), {field}});
            set.bindUnnamed(std::move(values));
            set.exec();
        }
    }

    // A weighted cost weighs the stock less the moves of its goods that come after it; finishing
    // works every receipt out in one go, restoring takes each out at its place.
    const std::set<int> keeping = sign > 0 ? std::set<int>{} : GoodsKeepingStock(ctx, costed);
    std::vector<TGoodsReceipt> receipts;
    for (size_t i = 0; i < order.size(); ++i) {
        const TPosting& p = *order[i];
        if (p.kind == TPosting::GoodsCost) {
            double later = 0;
            if (sign > 0 || keeping.count(p.goodsId))
                for (size_t j = i + 1; j < order.size(); ++j)
                    if (order[j]->kind == TPosting::StockQty && order[j]->goodsId == p.goodsId)
                        later += sign * order[j]->qty;
            // The cost update is told the price is per small unit (it keeps the middle unit's).
            if (sign > 0)
                receipts.push_back({p.goodsId, 3, p.price, p.qty, later});
            else
                takeOutOfGoodsCost(ctx, p.goodsId, p.price, p.qty, later);
        } else if (p.kind == TPosting::Backlog) {
            BoundParams params = p.key;
            params.emplace_back(QStringLiteral("Q"), sign * p.qty);
            ExecBound(db, p.sql, params);
        }
    }
    UpdateGoodsCosts(ctx, receipts);
}

}  // namespace

TDocSnapshot ReadSnapshot(TDatabase& db, const QString& headerTable, const QString& linesTable,
                          const QString& noField, const QString& no) {
    TDocSnapshot s;
    // Read in place (no dataset): values as the tables' fields keep them.
    // The column names once per statement, not per row, in name order: each row's map is a
    // copy of an empty one with them (copied whole, no names compared) filled in that order.
    std::vector<std::pair<QString, int>> names;
    QVariantMap empty;
    const auto rowOf = [&names, &empty](LightStatement& q) {
        if (names.empty()) {
            for (int i = 0; i < q.columnCount(); ++i)
                names.emplace_back(q.columnName(i).toUpper(), i);
            std::sort(names.begin(), names.end());
            // A name twice keeps its last column, as an insert by name would.
            std::vector<std::pair<QString, int>> unique;
            for (const auto& n : names)
                if (!unique.empty() && unique.back().first == n.first)
                    unique.back() = n;
                else
                    unique.push_back(n);
            names.swap(unique);
            empty.clear();
            for (const auto& n : names) empty.insert(empty.cend(), n.first, QVariant());
        }
        QVariantMap row = empty;
        auto it = row.begin();
        for (const auto& n : names) (it++).value() = q.typedValue(n.second);
        return row;
    };
    // The lines go with the header's read: one round trip on a server.
    LightStatement l(
        db,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :NO ORDER BY SQNO").arg(linesTable, noField));
    l.bind(QStringLiteral("NO"), no);
    l.readAlongNextRead();
    LightStatement h(db,
                     QStringLiteral("SELECT * FROM %1 WHERE %2 = :NO").arg(headerTable, noField));
    h.bind(QStringLiteral("NO"), no);
    if (!h.next()) return s;
    s.header = rowOf(h);
    names.clear();
    while (l.next()) s.lines.push_back(rowOf(l));
    return s;
}

void ApplyPostings(const CoreContext& ctx, const TPostings& postings) { post(ctx, postings, 1); }

void RevertPostings(const CoreContext& ctx, const TPostings& postings) { post(ctx, postings, -1); }
