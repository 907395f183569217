// The warehouse transfer slip's rules: goods move from the source warehouse to the target one
// when the slip is finished, and back when it is restored.
#pragma once

#include "stock/slips/stockslip.h"

class TMoveaRules : public TStockSlipRules {
  public:
    explicit TMoveaRules(const CoreContext& ctx);

  protected:
    void NewHeaderDefaults() override;
    void LineSaveChecks(bool inserting) override;
    TPostings Postings(const TDocSnapshot& doc) const override;
};
