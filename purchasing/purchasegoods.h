// What a purchase document (receiving, purchase order, inquiry) fills in by itself: the goods a
// line takes by what the user typed, and the buying company of a new header.
#pragma once

#include <QString>

struct CoreContext;
class TDatabase;
class TTable;

// The goods of a number; -1 when none (stopped goods too, when the settings refuse them).
int FindPurchaseGoodsNo(const CoreContext& ctx, const QString& goodsNo);
// The goods a vendor's own code names, when an ordinary goods; -1 otherwise (stopped goods too,
// when the settings refuse them).
int FindPurchaseGoodsByVendorCode(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo);
// A new receiving's or order's header from the signed-in company: delivery address, invoice
// name, address and number, and the buyer (BUYNAME1).
void FillBuyingCompany(TDatabase& db, TTable& header);
