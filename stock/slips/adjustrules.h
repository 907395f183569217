// The quantity adjustment slip's rules: the stock of one warehouse is set right by each line's
// difference (ADJQTY = NEWQTY - OLDQTY). Lines are typed or loaded from a finished stock count.
// Confirming ("執行調整") is the slip's only save and moves the stock in that one write;
// restoring ("還原調整") reverses the stock and stores SURE "N" at once, and the slip stays open
// until it is confirmed again or deleted. A stored "N" slip is a restored one: it opens for
// editing and is never counted as confirmed.
#pragma once

#include <functional>

#include "stock/slips/stockslip.h"

class TAdjustRules : public TStockSlipRules {
  public:
    explicit TAdjustRules(const CoreContext& ctx);

    // The slip can be changed (a new or restored slip).
    bool Unlocked() const { return HeaderEditing(); }
    void TakeGoods(int goodsId) override;
    // "代入盤點單" into the slip being typed: the count typed in RECOUNTNO, else `openCount` (the
    // count form's current one). One line per counted goods whose count differs from its book
    // quantity; an empty count reads as 0.
    void LoadRecount(const QString& openCount);
    // Told before the load's first count line (done 0) and after each one.
    std::function<void(int done, int total)> LoadProgress;
    // The goods id of a goods number that may be entered (stopped goods refused when the settings
    // say so); -1 if none.
    int FindUsableGoods(const QString& goodsNo) const;

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    bool HeaderEditAllowed() const override { return !Finished(); }
    void DeleteQuestion() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void AfterRestore() override;
    TPostings Postings(const TDocSnapshot& doc) const override;
};

extern const QString kAdjustDeleteQuestion;  // also the count's
