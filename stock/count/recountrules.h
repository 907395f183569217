// The stock count's rules: the lines are filled from the stock rows of a warehouse within ranges
// of goods type, storage place, goods number and name, each keeping the book quantity of that
// moment; counted quantities are typed into them; "盤點完成" stamps the count date and counted
// quantity on each goods' stock row. A count never changes a stock quantity: an adjustment that
// loads the finished count books the differences.
//
// States: open (FINISHDATE empty: filled, typed, saved, deleted) -> finished (read-only; held
// once an adjustment names it).
#pragma once

#include "stock/slips/stockslip.h"

class TRecountRules : public TStockSlipRules {
  public:
    explicit TRecountRules(const CoreContext& ctx);

    bool Finished() const override;
    bool CanClose() const override;
    // "代入盤點明細" into the count being typed: every line replaced by the stock rows of ordinary
    // and assembled goods within the header's ranges (an empty range is no condition).
    void Fill();
    // "盤點完成": the count is saved if typed, then FINISHDATE and the stock rows' last count are
    // written in one write.
    void Complete();

  protected:
    void Opened() override;
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void DeleteQuestion() override;
    // A finished count may go until an adjustment names it.
    bool DeleteAllowed() const override { return true; }
    void LineSaveChecks(bool) override {}
    void LineBeforeDelete() override;
    TPostings Postings(const TDocSnapshot&) const override { return {}; }
};

// The statement of the fill for the header's ranges, with its values bound.
QString RecountFillSql(const QVariantMap& header, BoundParams& params);
