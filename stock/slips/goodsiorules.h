// Other goods in and out: each line receives (positive quantity) into or issues (negative) from
// its own warehouse when the slip is finished; restoring reverses it. The slip's reason is kept
// in the phrase list PHRASE02 with the date it was last used.
#pragma once

#include "stock/slips/stockslip.h"

class TGoodsioRules : public TStockSlipRules {
  public:
    explicit TGoodsioRules(const CoreContext& ctx);

  protected:
    void LineNewDefaults() override;
    // A finished slip's header may still be edited; its lines may not.
    bool HeaderEditAllowed() const override { return true; }
    void LineSaveChecks(bool inserting) override;
    void AfterSaveWrite() override;
    TPostings Postings(const TDocSnapshot& doc) const override;
};
