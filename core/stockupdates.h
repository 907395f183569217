// The shared stock, cost and balance updates that finishing and restoring documents run: warehouse
// stock, goods cost, partner totals and balances, open borrow quantities, the partner's own goods
// codes, and the start-up stop of expired packages.
//
// Every change is a statement on the company connection, so it belongs to the caller's open
// transaction and is undone with it. Quantities and amounts are added in the statement itself
// (STOCKQTY = STOCKQTY + :QTY), so two workstations moving one row never lose a movement.
#pragma once

#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/corecontext.h"

// Adds qty (negative to take out) to the stock of a warehouse. Only ordinary ("N") and assembled
// ("B") goods keep stock. A missing stock row is appended holding qty as given, without warnings;
// otherwise the new quantity (kept to the six decimals of a document line, whatever the quantity
// decimals of the settings, so that a restore gives back exactly what a finish took) is checked
// against the safety and maximum stock, each warning told through ctx.tell.
void AddStockQty(const CoreContext& ctx, int storeId, int goodsId, double qty);

// AddStockQty for many pairs at once, in a handful of statements whatever their number: the moves
// of one pair are summed, and each pair ends as AddStockQty would leave it after all of its
// moves (appended, or moved and checked against its safety and maximum stock).
struct TStockMove {
    int storeId;
    int goodsId;
    double qty;
};
// With dates, the moved row of each pair dates names also takes its date in that column (a null
// text clears it), in the same statement; true when every pair dates names was so dated (not one
// appended, nor one of goods that keep no stock: those are left to the caller).
struct TStockDates {
    QString field;  // "OUTDATE"
    std::map<std::pair<int, int>, QString> byPair;
};
bool AddStockQtys(const CoreContext& ctx, const std::vector<TStockMove>& moves,
                  const TStockDates* dates = nullptr);
// The goods of ids that keep stock (GOODSTYPE "N" or "B"), in one statement.
std::set<int> GoodsKeepingStock(const CoreContext& ctx, const std::set<int>& goodsIds);

// STOCKQTY of the pair, 0 when there is no row.
double GetStockQty(const CoreContext& ctx, int storeId, int goodsId);

// Brings GOODSCOST (per middle unit) up to date after a receipt of qty (small units) at price per
// unit unitId (1 large, 2 middle, 3 small), by the settings' cost method. Called after the stock
// was raised. laterStock: stock already in the table that came after the receipt (moves applied
// together with it), left out of the weighing.
void UpdateGoodsCost(const CoreContext& ctx, int goodsId, int unitId, double price, double qty,
                     double laterStock = 0);

// Whether a moving average weighs a receipt of qty against the stock it found: only when there
// was stock before it (stockAfter - qty above 0) and some is left after it. Goods sold before
// their delivery note is booked stand below zero, and weighing against that stock gives a cost
// far from any price paid; such a receipt's price is the new cost. Finishing, restoring and the
// cost recalculation all ask this, so a recalculation ends where the postings did.
bool WeighsIntoAverage(double stockAfter, double qty);

// UpdateGoodsCost for receipts in their order, in a few statements whatever their number: the
// goods and their stock read once, each goods' cost written once, as the receipts one by one
// would leave it. A receipt's laterStock counts only for goods that keep stock (GOODSTYPE "N" or
// "B"): other goods have no moves in the table.
struct TGoodsReceipt {
    int goodsId;
    int unitId;
    double price;
    double qty;
    double laterStock;
};
void UpdateGoodsCosts(const CoreContext& ctx, const std::vector<TGoodsReceipt>& receipts);

// Last purchase (BUYDATE) or sales (SELLDATE) date := today, and AMOUNT += amount.
void AddBuyAmount(const CoreContext& ctx, int cusfacId, double amount);
void AddSellAmount(const CoreContext& ctx, int cusfacId, double amount);

// NOWMONEY += amount; warns when the balance is then above the credit limit MAXMONEY.
void AddNowMoney(const CoreContext& ctx, int cusfacId, double amount);

// AMOUNT := sum of the partner's slips (receivings); NOWMONEY := slips - returns - settled
// receipts (payments) + settled refunds, over every document of the partner. An id that is not a
// number recomputes nothing.
void RecalcCusAmount(const CoreContext& ctx, int cusfacId);
void RecalcCusAmount(const CoreContext& ctx, const QString& cusfacId);
void RecalcFacAmount(const CoreContext& ctx, int cusfacId);
void RecalcFacAmount(const CoreContext& ctx, const QString& cusfacId);

// RETURNQTY of every line of a borrowing := borrowed - received into receivings - returned.
void UpdateBorrowReturnQty(const CoreContext& ctx, const QString& borrowNo);

// The partner's own code of a goods item, kept in its HISTORY row.
void SaveCfGoodsNo(const CoreContext& ctx, int cusfacId, int goodsId, const QString& cfGoodsNo);
QString GetCfGoodsNo(const CoreContext& ctx, int cusfacId, int goodsId);
// The goods id whose partner code is cfGoodsNo; -1 for an empty code or none.
int FindGoodsByCfNo(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo);

// Marks special-sale and gift goods (any type but "N") whose end date lies before today as
// stopped. Goods without an end date and ordinary goods are never stopped by date.
void StopExpiredGoods(const CoreContext& ctx);
