// The goods a purchase line (receiving, purchase order, inquiry) takes by what the user typed.
#pragma once

#include <QString>

struct CoreContext;

// The goods of a number; -1 when none (stopped goods too, when the settings refuse them).
int FindPurchaseGoodsNo(const CoreContext& ctx, const QString& goodsNo);
// The goods a vendor's own code names, when an ordinary goods; -1 otherwise (stopped goods too,
// when the settings refuse them).
int FindPurchaseGoodsByVendorCode(const CoreContext& ctx, int cusfacId, const QString& cfGoodsNo);
