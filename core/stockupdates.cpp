// Stock, cost and balance updates as statements on the company connection.
//
// Invariants kept here:
//   - STOCKQTY of a warehouse and goods = its opening quantity + every finished movement; a
//     movement is added in the UPDATE itself, never read, changed and written back.
//   - AMOUNT and NOWMONEY of a partner are rebuilt from the documents by the Recalc routines;
//     AddSellAmount, AddBuyAmount and AddNowMoney move them in between, relative as well.
#include "core/stockupdates.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "core/boundstatement.h"
#include "core/rocdate.h"
#include "core/rounding.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"
#include "platform/text/big5.h"
#include "platform/text/formatfloat.h"

namespace {

// The placeholder codes of special-sale and gift content lines; never a partner's code.
const QString kSpecialSaleContent = QStringLiteral("特賣內容");
const QString kGiftContent = QStringLiteral("贈品內容");

constexpr int kCfGoodsNoBytes = 13;  // HISTORY.CFGOODSNO is alpha 13

// A computed total as the general 15-digit form writes it: sums of amounts carry no noise in
// their last bits into the stored balance.
double general(double v) { return FloatToStr(v).toDouble(); }

QVariant textOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// A moved stock quantity keeps what its movements add up to, as the stock recalculation counts
// it; only the noise of the sum is cleared, at the six decimals a document line keeps. Rounding it
// to the settings' quantity decimals instead dropped a line finer than those (half a piece) and
// made its restore add a whole one.
double movedStock(double qty) { return RoundDec(6, qty); }

// Callers pass BUYDATE or SELLDATE, and that name is pasted into the statement, not bound. The row
// gets today's date and the amount is added in place, so a NULL AMOUNT counts as 0. An unknown
// partner id matches no row and changes nothing.
void addAmount(const CoreContext& ctx, const QString& dateField, int cusfacId, double amount) {
    ExecBound(*ctx.database,
              QStringLiteral("UPDATE CUSFAC SET %1 = :DATE, AMOUNT = COALESCE(AMOUNT, 0) + :AMOUNT "
                             "WHERE CUSFACID = :CUSFACID")
                  .arg(dateField),
              {{QStringLiteral("DATE"), DateStrToRoc(ctx.today())},
               {QStringLiteral("AMOUNT"), amount},
               {QStringLiteral("CUSFACID"), cusfacId}});
}

// The four statements for one side of the ledger, each a scalar subquery bound on :CUSFACID;
// recalcPartner nests all four into a single SELECT.
struct PartnerSums {
    const char* documents;  // the slips (receivings)
    const char* returns;
    const char* settled;  // receipt (payment) lines through their voucher header
    const char* refunds;
};

// The customer side: slips from OUTDATA, returns from OUTDATB, settled and refund lines from
// GMONEYG and GMONEYP, the last two tied to the partner through their GMONEY header.
const PartnerSums kCustomerSums = {
    "SELECT SUM(TMONEY) FROM OUTDATA WHERE CUSFACID = :CUSFACID",
    "SELECT SUM(TMONEY) FROM OUTDATB WHERE CUSFACID = :CUSFACID",
    "SELECT SUM(GG.MONEYA) FROM GMONEY G JOIN GMONEYG GG ON G.GETMONEYNO = GG.GETMONEYNO "
    "WHERE G.CUSFACID = :CUSFACID",
    "SELECT SUM(GP.MONEYA) FROM GMONEY G JOIN GMONEYP GP ON G.GETMONEYNO = GP.GETMONEYNO "
    "WHERE G.CUSFACID = :CUSFACID",
};

// The vendor side: INDATA, INDATAB, and PMONEYG and PMONEYP through their PMONEY header.
const PartnerSums kVendorSums = {
    "SELECT SUM(TMONEY) FROM INDATA WHERE CUSFACID = :CUSFACID",
    "SELECT SUM(TMONEY) FROM INDATAB WHERE CUSFACID = :CUSFACID",
    "SELECT SUM(PG.MONEYA) FROM PMONEY P JOIN PMONEYG PG ON P.PAYMONEYNO = PG.PAYMONEYNO "
    "WHERE P.CUSFACID = :CUSFACID",
    "SELECT SUM(PP.MONEYA) FROM PMONEY P JOIN PMONEYP PP ON P.PAYMONEYNO = PP.PAYMONEYNO "
    "WHERE P.CUSFACID = :CUSFACID",
};

// AMOUNT becomes the slip total alone. NOWMONEY becomes slips − returns − settled + refunds.
// Example: slips 1000, returns 100, settled 600, refunds 50 give AMOUNT 1000 and NOWMONEY 350.
void recalcPartner(const CoreContext& ctx, const PartnerSums& sums, int cusfacId) {
    TDatabase& db = *ctx.database;
    const BoundParams id = {{QStringLiteral("CUSFACID"), cusfacId}};
    // The sums and the write in one transaction: a document saved by another workstation in
    // between is either in both or in neither.
    WithTransaction(db, [&] {
        // The four sums in one statement (an empty sum is 0).
        const auto row =
            RowBound(db,
                     QStringLiteral("SELECT (%1), (%2), (%3), (%4)")
                         .arg(QString::fromUtf8(sums.documents), QString::fromUtf8(sums.returns),
                              QString::fromUtf8(sums.settled), QString::fromUtf8(sums.refunds)),
                     id);
        // If no row comes back, all four sums count as 0, as a NULL sum does.
        const auto sum = [&](int i) { return row ? row->at(i).toDouble() : 0.0; };
        const double s = sum(0), r = sum(1), g = sum(2), p = sum(3);
        // Both values pass through general(), so a difference like 0.1 + 0.2 is stored as 0.3
        // rather than 0.30000000000000004.
        ExecBound(db,
                  QStringLiteral("UPDATE CUSFAC SET AMOUNT = :AMOUNT, NOWMONEY = :NOWMONEY "
                                 "WHERE CUSFACID = :CUSFACID"),
                  {{QStringLiteral("AMOUNT"), general(s)},
                   {QStringLiteral("NOWMONEY"), general(s - r - g + p)},
                   {QStringLiteral("CUSFACID"), cusfacId}});
    });
}

// Information only: the movement stands either way; equality warns neither. Told once the write
// commits (see TDatabase::AfterCommit).
void tellStockLevel(const CoreContext& ctx, const QString& goodsName, double qty, double safe,
                    double max) {
    QStringList texts;
    // A safe level of 0 means none is set. With safe 10, a quantity of 9.5 warns but exactly 10
    // does not.
    if (safe > 0 && safe > qty)
        texts << QStringLiteral("警告!") + goodsName + QStringLiteral("低於安全存量!");
    // A maximum of 0 means no maximum is set.
    if (max > 0 && max < qty)
        texts << QStringLiteral("警告!") + goodsName + QStringLiteral("高於最高存量!");
    if (texts.isEmpty() || !ctx.prompts) return;
    // The callback outlives this call, so it keeps its own copies of the prompts pointer and the
    // texts.
    ctx.database->AfterCommit([prompts = ctx.prompts, texts] {
        for (const QString& text : texts) prompts->Tell(text, kProductName);
    });
}

// The same by goods id: its name is read only for a warning.
void tellStockLevel(const CoreContext& ctx, int goodsId, double qty, double safe, double max) {
    // The same tests are made here first, so GOODS is read only when a warning will actually be
    // shown.
    const bool below = safe > 0 && safe > qty, above = max > 0 && max < qty;
    if ((!below && !above) || !ctx.prompts) return;
    const auto goods =
        RowBound(*ctx.database, QStringLiteral("SELECT GOODSNAME FROM GOODS WHERE GOODSID = :G"),
                 {{QStringLiteral("G"), goodsId}});
    // If the goods row is gone, the warning still shows, with an empty name.
    tellStockLevel(ctx, goods ? goods->at(0).toString() : QString(), qty, safe, max);
}

}  // namespace

// The quantity is added as a signed movement, so a negative qty takes stock out. An existing row
// is moved, its noise rounded away, and its levels checked once the transaction ends. A missing
// row is appended holding qty.
void AddStockQty(const CoreContext& ctx, int storeId, int goodsId, double qty) {
    TDatabase& db = *ctx.database;
    QString goodsName;
    {
        const auto goods = RowBound(
            db, QStringLiteral("SELECT GOODSTYPE, GOODSNAME FROM GOODS WHERE GOODSID = :GOODSID"),
            {{QStringLiteral("GOODSID"), goodsId}});
        // An unknown goods id writes no stock and warns nothing.
        if (!goods) return;
        // Gift packages and special-sale goods keep no stock of their own.
        const QString type = goods->at(0).toString();
        if (type != "N" && type != "B") return;
        goodsName = goods->at(1).toString();
    }
    const BoundParams key = {{QStringLiteral("STOREID"), storeId},
                             {QStringLiteral("GOODSID"), goodsId}};
    // Set when this call created the row; such a row is neither rounded nor checked.
    bool appended = false;
    double stockQty = 0, stockSafe = 0, stockMax = 0;
    WithTransaction(db, [&] {
        BoundParams move = key;
        move.emplace_back(QStringLiteral("QTY"), qty);
        // The UPDATE takes the write lock first, so the append below cannot race another
        // workstation's append of the same row.
        const int changed =
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STOCKQTY = COALESCE(STOCKQTY, 0) + :QTY "
                                     "WHERE STOREID = :STOREID AND GOODSID = :GOODSID"),
                      move);
        // No row exists yet for this warehouse and goods. A first receipt of 5 therefore appends a
        // row holding 5.
        if (changed == 0) {
            ExecBound(db,
                      QStringLiteral("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) "
                                     "VALUES (:STOREID, :GOODSID, :QTY)"),
                      move);
            appended = true;
            // This leaves only the transaction lambda; the appended flag then stops AddStockQty
            // right after the commit.
            return;
        }
        // Read back inside the same transaction, so the quantity seen includes this movement.
        const auto row = RowBound(db,
                                  QStringLiteral("SELECT STOCKQTY, STOCKSAFE, STOCKMAX FROM STOCK "
                                                 "WHERE STOREID = :STOREID AND GOODSID = :GOODSID"),
                                  key);
        // With no row read, all three values stay 0 and no warning is raised.
        if (!row) return;
        stockQty = row->at(0).toDouble();
        stockSafe = row->at(1).toDouble();
        stockMax = row->at(2).toDouble();
        // A column that summed to 0.30000000000000004 becomes 0.3 and is written back.
        const double rounded = movedStock(stockQty);
        // The second write happens only when rounding changed the value.
        if (rounded != stockQty) {
            BoundParams set = key;
            set.emplace_back(QStringLiteral("QTY"), rounded);
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STOCKQTY = :QTY "
                                     "WHERE STOREID = :STOREID AND GOODSID = :GOODSID"),
                      set);
            stockQty = rounded;
        }
    });
    if (appended) return;
    tellStockLevel(ctx, goodsName, stockQty, stockSafe, stockMax);
}

namespace {

// The moves of goods that keep stock, from rows (store, goods, qty[, dated, date]) bound as
// values: gift packages and special-sale goods keep none.
QString stockMoves(int rows, bool dated) {
    // Columns 1–3 are store, goods and qty. With dated, a 1/0 flag and the date text follow. The
    // join on GOODS drops the rows of goods types other than N and B.
    const QString real = QStringLiteral("REAL");
    QStringList types{real, real, real};
    if (dated) types << real << QStringLiteral("TEXT");
    return QStringLiteral(
               "SELECT v.column1 AS STOREID, v.column2 AS GOODSID, v.column3 AS QTY%1 FROM %2 "
               "JOIN GOODS g ON g.GOODSID = v.column2 WHERE g.GOODSTYPE IN ('N', 'B')")
        .arg(dated ? QStringLiteral(", v.column4 AS DATED, v.column5 AS D") : QString(),
             ValuesRows(rows, types, QStringLiteral("v")));
}

}  // namespace

// Moves for the same pair are summed first and applied in chunks, each chunk an UPDATE…FROM over
// VALUES followed by an INSERT of any missing rows. Only rows that existed are rounded and
// checked. Returns false when dates were asked for and some dated pair had no row to date.
bool AddStockQtys(const CoreContext& ctx, const std::vector<TStockMove>& moves,
                  const TStockDates* dates) {
    // With no moves, the only failure is a date that was asked for: one entry in byPair gives
    // false.
    if (moves.empty()) return dates == nullptr || dates->byPair.empty();
    TDatabase& db = *ctx.database;
    std::map<std::pair<int, int>, double> summed;
    // The map merges duplicates and keeps the pairs in key order. Moves of +3 and −1 for store 1,
    // goods 7 become a single row of +2.
    for (const TStockMove& m : moves) summed[{m.storeId, m.goodsId}] += m.qty;
    // The pairs in statements of at most kValuesRowsAtOnce rows each.
    std::vector<std::vector<std::pair<std::pair<int, int>, double>>> chunks;
    for (const auto& entry : summed) {
        if (chunks.empty() || chunks.back().size() >= static_cast<size_t>(kValuesRowsAtOnce))
            chunks.emplace_back();
        chunks.back().push_back(entry);
    }
    using zelvar::db::LightStatement;
    // One row returned by the UPDATE: the pair's quantity after the move and its levels.
    struct Held {
        int storeId, goodsId;
        double qty, safe, max;
    };
    std::vector<Held> held;
    // Pairs whose row existed and was moved. Both the append test and the return value use this
    // set.
    std::set<std::pair<int, int>> moved;
    // Fills the moves SELECT into %1 and binds the values by position, in stockMoves' column
    // order. Returns the rows from the statement's RETURNING clause.
    const auto runMoves = [&](const QString& sql, const auto& chunk, bool dated,
                              const QStringList& writes) {
        LightStatement s(db, sql.arg(stockMoves(static_cast<int>(chunk.size()), dated)),
                         LightStatement::Native{QStringLiteral("STOCK"), writes});
        std::vector<QVariant> values;
        values.reserve(chunk.size() * (dated ? 5 : 3));
        for (const auto& [key, qty] : chunk) {
            values.emplace_back(key.first);
            values.emplace_back(key.second);
            values.emplace_back(qty);
            if (!dated) continue;
            // A pair with an entry gets DATED 1, even when the entry's date is null, so a null
            // date clears the field. A pair without an entry keeps its field.
            const auto date = dates->byPair.find(key);
            const bool has = date != dates->byPair.end();
            values.emplace_back(has ? 1 : 0);
            values.emplace_back(has && !date->second.isNull() ? QVariant(date->second)
                                                              : QVariant());
        }
        s.bindUnnamed(std::move(values));
        s.exec();
        return s.returnedRows();
    };
    WithTransaction(db, [&] {
        // The UPDATE takes the write lock first, so the append below cannot race another
        // workstation's append of the same row. It returns the rows it moved: those that were
        // there before (appended ones are neither rounded nor checked).
        const QString dating =
            dates
                ? QStringLiteral(", \"%1\" = CASE WHEN m.DATED = 1 THEN m.D ELSE STOCK.\"%1\" END")
                      .arg(dates->field)
                : QString();
        for (const auto& chunk : chunks) {
            // Counts how many of this chunk's pairs the UPDATE found.
            const size_t before = moved.size();
            // %2 is filled by replace rather than arg: arg would fill the lowest placeholder, %1,
            // which runMoves still needs for the moves SELECT.
            for (const QVariantList& r :
                 runMoves(QStringLiteral(
                              "UPDATE STOCK SET STOCKQTY = COALESCE(STOCKQTY, 0) + m.QTY%2 FROM "
                              "(%1) AS m WHERE STOCK.STOREID = m.STOREID AND STOCK.GOODSID = "
                              "m.GOODSID RETURNING STOCK.STOREID, STOCK.GOODSID, STOCK.STOCKQTY, "
                              "STOCK.STOCKSAFE, STOCK.STOCKMAX")
                              .replace(QStringLiteral("%2"), dating),
                          chunk, dates != nullptr,
                          dates ? QStringList{QStringLiteral("STOCKQTY"), dates->field}
                                : QStringList{QStringLiteral("STOCKQTY")})) {
                // Pairs of goods that keep no stock never come back, because the join filtered
                // them out.
                held.push_back({r[0].toInt(), r[1].toInt(), r[2].toDouble(), r[3].toDouble(),
                                r[4].toDouble()});
                moved.insert({held.back().storeId, held.back().goodsId});
            }
            // Every pair moved: none is missing, nothing to append.
            if (moved.size() - before < chunk.size())
                runMoves(QStringLiteral("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY) SELECT "
                                        "m.STOREID, m.GOODSID, m.QTY FROM (%1) AS m WHERE NOT "
                                        "EXISTS (SELECT 1 FROM STOCK s WHERE s.STOREID = "
                                        "m.STOREID AND s.GOODSID = m.GOODSID)"),
                         chunk, false,
                         {QStringLiteral("STOREID"), QStringLiteral("GOODSID"),
                          QStringLiteral("STOCKQTY")});
        }
        // The returned rows come in whatever order the database chose. Sorting them by store and
        // goods fixes the order of the rounding writes and the warnings.
        std::stable_sort(held.begin(), held.end(), [](const Held& a, const Held& b) {
            return std::tie(a.storeId, a.goodsId) < std::tie(b.storeId, b.goodsId);
        });
        // The same six-decimal cleanup that AddStockQty applies, one UPDATE per changed row.
        for (Held& h : held) {
            const double rounded = movedStock(h.qty);
            if (rounded == h.qty) continue;
            ExecBound(db,
                      QStringLiteral("UPDATE STOCK SET STOCKQTY = :QTY "
                                     "WHERE STOREID = :STOREID AND GOODSID = :GOODSID"),
                      {{QStringLiteral("QTY"), rounded},
                       {QStringLiteral("STOREID"), h.storeId},
                       {QStringLiteral("GOODSID"), h.goodsId}});
            h.qty = rounded;
        }
    });
    // Warnings are raised after the transaction; each warned goods costs one extra name lookup.
    for (const Held& h : held) tellStockLevel(ctx, h.goodsId, h.qty, h.safe, h.max);
    if (!dates) return true;
    for (const auto& entry : dates->byPair)
        if (!moved.count(entry.first)) return false;
    return true;
}

// The ids go into one JSON array text bound to :IDS and unpacked by json_each, so {3, 5} is bound
// as "[3,5]" and any count fits one statement. Returns the ids that exist and are of type N or B;
// an empty set returns at once without a query.
std::set<int> GoodsKeepingStock(const CoreContext& ctx, const std::set<int>& goodsIds) {
    std::set<int> out;
    if (goodsIds.empty()) return out;
    QStringList ids;
    for (int id : goodsIds) ids << QString::number(id);
    zelvar::db::LightStatement q(
        *ctx.database,
        QStringLiteral("SELECT GOODSID FROM GOODS WHERE GOODSID IN (SELECT CAST(value AS REAL) "
                       "FROM json_each(:IDS)) AND GOODSTYPE IN ('N', 'B')"),
        zelvar::db::LightStatement::Native{});
    q.bind(QStringLiteral("IDS"), QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']'));
    while (q.next()) out.insert(static_cast<int>(q.int64(0)));
    return out;
}

// Reads the stored quantity as is, with no rounding and no goods-type filter.
double GetStockQty(const CoreContext& ctx, int storeId, int goodsId) {
    return ScalarBound(
        *ctx.database,
        QStringLiteral("SELECT STOCKQTY FROM STOCK "
                       "WHERE STOREID = :STOREID AND GOODSID = :GOODSID"),
        {{QStringLiteral("STOREID"), storeId}, {QStringLiteral("GOODSID"), goodsId}});
}

// Wraps the batch form with a single receipt, fields in the order goodsId, unitId, price, qty,
// laterStock.
void UpdateGoodsCost(const CoreContext& ctx, int goodsId, int unitId, double price, double qty,
                     double laterStock) {
    UpdateGoodsCosts(ctx, {{goodsId, unitId, price, qty, laterStock}});
}

// Both the stock after the receipt and the stock before it must be positive. After 10 with qty 4
// (before 6) gives true; after 4 with qty 4 (before 0) gives false.
bool WeighsIntoAverage(double stockAfter, double qty) {
    return stockAfter > 0 && stockAfter - qty > 0;
}

void UpdateGoodsCosts(const CoreContext& ctx, const std::vector<TGoodsReceipt>& receipts) {
    if (receipts.empty()) return;
    TDatabase& db = *ctx.database;
    const QString costType = ReadCostType(db);
    // The weighted-average and latest-cost types change GOODSCOST; any other type returns
    // untouched.
    const bool weighted = costType == kWeightedAverageCost;
    if (!weighted && costType != kLatestCost) return;  // fixed cost: untouched
    struct Goods {
        double cost, unit12, unit23, total;
        bool keepsStock, changed = false;
    };
    std::map<int, Goods> goods;
    std::vector<QVariant> ids;
    for (const TGoodsReceipt& r : receipts)
        if (goods.emplace(r.goodsId, Goods{}).second) ids.emplace_back(r.goodsId);
    using zelvar::db::LightStatement;
    WithTransaction(db, [&] {
        // The goods with their stock over every warehouse, the receipts included.
        std::map<int, Goods> found;
        // The goods are read in chunks of at most kValuesRowsAtOnce ids. Each row comes with its
        // stock summed over every warehouse and a flag for types N and B.
        for (size_t from = 0; from < ids.size(); from += kValuesRowsAtOnce) {
            const size_t to = std::min(ids.size(), from + kValuesRowsAtOnce);
            LightStatement read(
                db,
                QStringLiteral(
                    "SELECT g.GOODSID, g.GOODSCOST, g.UNIT12, g.UNIT23, (SELECT SUM(s.STOCKQTY) "
                    "FROM STOCK s WHERE s.GOODSID = g.GOODSID), CASE WHEN g.GOODSTYPE IN ('N', "
                    "'B') THEN 1 ELSE 0 END FROM GOODS g WHERE g.GOODSID IN (SELECT v.column1 "
                    "FROM %1)")
                    .arg(ValuesRows(static_cast<int>(to - from), {QStringLiteral("REAL")},
                                    QStringLiteral("v"))),
                LightStatement::Native{});
            read.bindUnnamed({ids.begin() + static_cast<std::ptrdiff_t>(from),
                              ids.begin() + static_cast<std::ptrdiff_t>(to)});
            // GOODSID was bound as REAL, so it is read back as a real and cast to int.
            while (read.next())
                found.emplace(static_cast<int>(read.real(0)),
                              Goods{read.real(1), read.real(2), read.real(3), read.real(4),
                                    read.int64(5) != 0});
        }
        // Receipts are applied in order, so a second receipt of the same goods weighs against the
        // cost the first one left.
        for (const TGoodsReceipt& r : receipts) {
            const auto g = found.find(r.goodsId);
            if (g == found.end()) continue;
            Goods& x = g->second;
            // GOODSCOST is per middle unit.
            double middlePrice = r.price;
            // Unit 1 at 120 with UNIT12 12 gives 10. Unit 3 at 2 with UNIT23 6 gives 12. Unit 2,
            // or a UNIT12 of 0, keeps the price as it is.
            if (r.unitId == 1 && x.unit12 != 0)
                middlePrice = RoundMoney(ctx, r.price / x.unit12);
            else if (r.unitId == 3)
                middlePrice = RoundMoney(ctx, r.price * x.unit23);
            // For goods that keep stock, the summed stock less laterStock: 50 with laterStock 5
            // gives 45. Other goods use the sum alone.
            const double total = x.total - (x.keepsStock ? r.laterStock : 0);
            // With total 10, qty 4, cost 5 and price 8, the new cost is (6 × 5 + 4 × 8) / 10 =
            // 6.2. Latest cost, or a stock that was not positive before, takes the middle price.
            x.cost = weighted && WeighsIntoAverage(total, r.qty)
                         ? RoundDec(6, ((total - r.qty) * x.cost + r.qty * middlePrice) / total)
                         : middlePrice;
            // Only goods that some receipt touched are written; ids missing from GOODS are never
            // marked.
            x.changed = true;
        }
        std::vector<QVariant> costs;
        int rows = 0;
        // Flushes the (id, cost) pairs collected so far as one UPDATE…FROM VALUES, then empties
        // the buffer for the next chunk. With no rows it does nothing.
        const auto write = [&] {
            if (rows == 0) return;
            LightStatement set(
                db,
                QStringLiteral("UPDATE GOODS SET GOODSCOST = m.column2 FROM %1 WHERE "
                               "GOODS.GOODSID = m.column1")
                    .arg(ValuesRows(rows, {QStringLiteral("REAL"), QStringLiteral("REAL")},
                                    QStringLiteral("m"))),
                LightStatement::Native{QStringLiteral("GOODS"), {QStringLiteral("GOODSCOST")}});
            set.bindUnnamed(std::move(costs));
            set.exec();
            costs.clear();
            rows = 0;
        };
        for (const auto& [id, x] : found) {
            if (!x.changed) continue;
            costs.emplace_back(id);
            costs.emplace_back(x.cost);
            // A full chunk is written at once; the call after the loop writes the remainder.
            if (++rows == kValuesRowsAtOnce) write();
        }
        write();
    });
}

// Adds to AMOUNT relatively and stamps BUYDATE with today.
void AddBuyAmount(const CoreContext& ctx, int cusfacId, double amount) {
    addAmount(ctx, QStringLiteral("BUYDATE"), cusfacId, amount);
}

// Adds to AMOUNT relatively and stamps SELLDATE with today.
void AddSellAmount(const CoreContext& ctx, int cusfacId, double amount) {
    addAmount(ctx, QStringLiteral("SELLDATE"), cusfacId, amount);
}

// Adds to NOWMONEY in place, then reads the partner back in the same transaction. The credit check
// compares the balance after the change.
void AddNowMoney(const CoreContext& ctx, int cusfacId, double amount) {
    TDatabase& db = *ctx.database;
    const BoundParams id = {{QStringLiteral("CUSFACID"), cusfacId}};
    QString no, corp;
    double maxMoney = 0, nowMoney = 0;
    bool found = false;
    WithTransaction(db, [&] {
        BoundParams add = id;
        add.emplace_back(QStringLiteral("AMOUNT"), amount);
        // An unknown partner matches no row: found stays false and no warning is given.
        if (ExecBound(db,
                      QStringLiteral("UPDATE CUSFAC SET NOWMONEY = COALESCE(NOWMONEY, 0) + :AMOUNT "
                                     "WHERE CUSFACID = :CUSFACID"),
                      add) == 0)
            return;
        auto row = OpenBound(db,
                             QStringLiteral("SELECT CUSFACNO, CORP, MAXMONEY, NOWMONEY FROM CUSFAC "
                                            "WHERE CUSFACID = :CUSFACID"),
                             id);
        found = true;
        no = row->FieldByName("CUSFACNO")->AsString();
        corp = row->FieldByName("CORP")->AsString();
        maxMoney = row->FieldByName("MAXMONEY")->AsFloat();
        nowMoney = row->FieldByName("NOWMONEY")->AsFloat();
    });
    // A limit of 0 is a limit too: any positive balance is above it.
    if (found && nowMoney > maxMoney)
        ctx.tell(QStringLiteral("警告!已使用額度大於信用額度!\r客戶編號:") + no + "\r" +
                 QStringLiteral("客戶名稱:") + corp + "\r" + QStringLiteral("信用額度:") +
                 FloatToStr(maxMoney) + "\r" + QStringLiteral("已使用額度:") +
                 FloatToStr(nowMoney));
}

void RecalcCusAmount(const CoreContext& ctx, int cusfacId) {
    recalcPartner(ctx, kCustomerSums, cusfacId);
}

void RecalcFacAmount(const CoreContext& ctx, int cusfacId) {
    recalcPartner(ctx, kVendorSums, cusfacId);
}

// Text ids are trimmed before parsing: " 42 " recalculates partner 42, while "" or "A1"
// recalculates nothing.
void RecalcCusAmount(const CoreContext& ctx, const QString& cusfacId) {
    bool ok = false;
    const int id = cusfacId.trimmed().toInt(&ok);
    if (ok) RecalcCusAmount(ctx, id);
}

void RecalcFacAmount(const CoreContext& ctx, const QString& cusfacId) {
    bool ok = false;
    const int id = cusfacId.trimmed().toInt(&ok);
    if (ok) RecalcFacAmount(ctx, id);
}

// For each line of the borrow document, RETURNQTY becomes borrowed − received − returned. Received
// counts INDATAS rows of type 'L'; returned counts BORROWRS rows. Borrowed 10, received 3,
// returned 2 stores 5.
void UpdateBorrowReturnQty(const CoreContext& ctx, const QString& borrowNo) {
    TDatabase& db = *ctx.database;
    struct Line {
        QVariant storeId, goodsId;
        QString subNo;
    };
    WithTransaction(db, [&] {
        std::vector<Line> lines;
        {
            // All lines are read before any update, and the cursor closes at the end of this
            // block.
            auto q = OpenBound(
                db,
                QStringLiteral("SELECT STOREID, GOODSID, SUBNO FROM BORROWS WHERE BORROWNO = :NO"),
                {{QStringLiteral("NO"), borrowNo}});
            for (q->First(); !q->Eof(); q->Next())
                lines.push_back({q->FieldByName("STOREID")->AsVariant(),
                                 q->FieldByName("GOODSID")->AsVariant(),
                                 q->FieldByName("SUBNO")->AsString()});
        }
        // A blank line mark is stored as NULL; it still names its own line.
        const QString sameLine = QStringLiteral(
            " AND STOREID = :STOREID AND GOODSID = :GOODSID AND COALESCE(SUBNO, '') = :SUBNO");
        // Lines that share warehouse, goods and mark share one sum, so each of them receives the
        // same value.
        for (const Line& line : lines) {
            const BoundParams p = {{QStringLiteral("NO"), borrowNo},
                                   {QStringLiteral("STOREID"), line.storeId},
                                   {QStringLiteral("GOODSID"), line.goodsId},
                                   {QStringLiteral("SUBNO"), line.subNo}};
            const double received = ScalarBound(
                db,
                QStringLiteral(
                    "SELECT SUM(QTY) FROM INDATAS WHERE INPUTTYPE = 'L' AND INPUTNO = :NO") +
                    sameLine,
                p);
            const double returned = ScalarBound(
                db, QStringLiteral("SELECT SUM(QTY) FROM BORROWRS WHERE INPUTNO = :NO") + sameLine,
                p);
            const double borrowed = ScalarBound(
                db, QStringLiteral("SELECT SUM(QTY) FROM BORROWS WHERE BORROWNO = :NO") + sameLine,
                p);
            BoundParams set = p;
            // Written through general(), so 10 − 3 − 2 is stored without binary noise.
            set.emplace_back(QStringLiteral("OPEN"), general(borrowed - received - returned));
            ExecBound(db,
                      QStringLiteral("UPDATE BORROWS SET RETURNQTY = :OPEN WHERE BORROWNO = :NO") +
                          sameLine,
                      set);
        }
    });
}

// Saves the partner's own code for the goods. If rows exist, every row of the pair is updated;
// otherwise one row is inserted. The placeholder content codes are never saved, and an empty code
// is stored as NULL.
void SaveCfGoodsNo(const CoreContext& ctx, int cusfacId, int goodsId, const QString& cfGoodsNo) {
    if (cfGoodsNo == kSpecialSaleContent || cfGoodsNo == kGiftContent) return;
    TDatabase& db = *ctx.database;
    // The field holds 13 bytes; a longer code is cut as a field assignment cuts it.
    const BoundParams p = {
        {QStringLiteral("CUSFACID"), cusfacId},
        {QStringLiteral("GOODSID"), goodsId},
        {QStringLiteral("CODE"), textOrNull(big5::cut(cfGoodsNo, kCfGoodsNoBytes))}};
    WithTransaction(db, [&] {
        // The update and the fallback insert run in one transaction.
        if (ExecBound(db,
                      QStringLiteral("UPDATE HISTORY SET CFGOODSNO = :CODE "
                                     "WHERE CUSFACID = :CUSFACID AND GOODSID = :GOODSID"),
                      p) == 0)
            ExecBound(db,
                      QStringLiteral("INSERT INTO HISTORY (CUSFACID, GOODSID, CFGOODSNO) "
                                     "VALUES (:CUSFACID, :GOODSID, :CODE)"),
                      p);
    });
}

// When several rows exist, the code comes from the lowest SQNO. No row, or a NULL code, gives an
// empty string.
QString GetCfGoodsNo(const CoreContext& ctx, int cusfacId, int goodsId) {
    // Read for every typed line: the light statement, one row.
    const auto row =
        RowBound(*ctx.database,
                 QStringLiteral("SELECT CFGOODSNO FROM HISTORY "
                                "WHERE CUSFACID = :CUSFACID AND GOODSID = :GOODSID ORDER BY SQNO"),
                 {{QStringLiteral("CUSFACID"), cusfacId}, {QStringLiteral("GOODSID"), goodsId}});
    return row ? row->at(0).toString() : QString();
}

int FindGoodsByCfNo(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo) {
    // An empty code returns -1 without a query; blank codes are stored as NULL and would never
    // match anyway.
    if (cfGoodsNo.isEmpty()) return -1;
    auto q =
        OpenBound(*ctx.database,
                  QStringLiteral("SELECT GOODSID FROM HISTORY "
                                 "WHERE CUSFACID = :CUSFACID AND CFGOODSNO = :CODE ORDER BY SQNO"),
                  {{QStringLiteral("CUSFACID"), cusfacId}, {QStringLiteral("CODE"), cfGoodsNo}});
    // The first match by SQNO wins; -1 when none matches.
    return q->IsEmpty() ? -1 : q->FieldByName("GOODSID")->AsInteger();
}

void StopExpiredGoods(const CoreContext& ctx) {
    // Dates are stored padded (YYY/MM/DD), so text order is date order. Ordinary goods never stop
    // by date; a stopped package stays stopped.
    ExecBound(*ctx.database,
              QStringLiteral("UPDATE GOODS SET STOPMARK = 'True' "
                             "WHERE OVERDATE IS NOT NULL AND OVERDATE <> '' AND OVERDATE < :TODAY "
                             "AND COALESCE(GOODSTYPE, '') <> 'N'"),
              {{QStringLiteral("TODAY"), RocToday(ctx.today())}});
}
