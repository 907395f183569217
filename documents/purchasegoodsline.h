// The goods line of a purchase document (a receiving, a purchase return, an inquiry, a purchase
// order): what a chosen goods fills in the line, and the three price suggestions.
//
// Invariant: every suggestion is a price of the line's own unit (a history price kept in another
// unit is brought to it), so that the price taken never mixes units.
#pragma once

#include <array>

#include "core/corecontext.h"
#include "documents/pricememory.h"
#include "platform/db/dataset/table.h"

class PurchaseGoodsLine {
  public:
    PurchaseGoodsLine(const CoreContext& ctx, TTable& header, TTable& lines,
                      const PriceMemory& prices)
        : ctx_(ctx), header_(header), lines_(lines), prices_(prices) {}

    // Fills the current line from the goods row: numbers, names, the partner's own code, the unit
    // name of the line's unit and the suggestions in `suggestions` (the partner's history,
    // wholesale, the latest purchase of anyone); PRICEU takes the one SYSTEMS.InPiKind names.
    // Nothing for an unknown goods.
    void Fill(int goodsId, std::array<float, 3>& suggestions);

  private:
    const CoreContext& ctx_;
    TTable& header_;
    TTable& lines_;
    const PriceMemory& prices_;
};
