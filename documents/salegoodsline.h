// The goods line of a sales document (a slip, a sales return, a sales order, a quotation): what a
// chosen goods fills in the line up to its price, and the four price suggestions.
//
// Invariant: every suggestion is a price of the line's own unit: retail and member prices are
// kept per small unit, wholesale per middle unit, the history per unit.
#pragma once

#include <QString>
#include <array>

#include "core/corecontext.h"
#include "documents/pricememory.h"
#include "platform/db/dataset/table.h"

class SaleGoodsLine {
  public:
    SaleGoodsLine(const CoreContext& ctx, TTable& header, TTable& lines, const PriceMemory& prices)
        : ctx_(ctx), header_(header), lines_(lines), prices_(prices) {}

    // Fills the current line up to its price: numbers, names, cost, the partner's own code, the
    // unit name, and the suggestions (history, retail, member, wholesale) and the goods type.
    // False when there is no such goods. The kind picks the price.
    bool Fill(int goodsId, std::array<float, 4>& suggestions, QString& type);

  private:
    const CoreContext& ctx_;
    TTable& header_;
    TTable& lines_;
    const PriceMemory& prices_;
};
