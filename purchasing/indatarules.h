// The receiving's own rules on top of the shared document rules: its save checks and the
// vendor's credit question, what finishing and restoring move (stock, stock date, goods cost, the
// vendor's purchase amount), the price history of every line, the returned quantities of its
// lines, the purchase-order backlog and borrow balances it keeps, the vendor entry and the price
// suggestions of a goods line.
#pragma once

#include "documents/docrules.h"
#include "documents/purchasegoodsline.h"

class TIndataRules : public TDocRules {
  public:
    explicit TIndataRules(const CoreContext& ctx);

    // The vendor entry (PartnerEntered) fills CUSFACID, NAME1 (when empty) and the payment term
    // (when empty); the trading terms (RecordTradingTerms) write NAME1 and the payment term back.
    // A vendor chosen in the picker.
    void PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo, const QString& name1,
                       const QString& getWay, const QVariant& getDay);

    // Fills the current line from a goods row: numbers, names, the vendor's own code, the unit
    // name of the line's unit and the price suggestions; PRICEU takes the suggestion that
    // SYSTEMS.InPiKind names.
    void FillGoodsLine(int goodsId);
    // The goods id of a goods number (stopped goods excluded when the settings say so); -1 if none.
    int FindGoodsNo(const QString& goodsNo);
    // The ordinary goods the header's vendor knows by this code of its own; -1 if none.
    int FindGoodsByVendorCode(const QString& cfGoodsNo);

    // "代入採購單" into the header being typed: the order's vendor, terms and amounts with kind
    // "O", and each line still open (not marked "*", its open quantity rounded to a whole number
    // above 0) in the small unit at the order's small-unit price, keeping the order's warehouse and
    // line letter. An edited receiving loses its own lines first and is offered again what it took.
    // Refuses an unknown order ("找不到你所輸入的採購單號") and a goods no longer entered.
    void CopyInOrder(const QString& buyNo);
    // "代入借入單": the borrow slip's partner with kind "L", and each of its lines still out (its
    // outstanding quantity rounded to a whole number above 0) in the small unit, keeping the
    // borrow line's warehouse and mark. "找不到你所輸入的借入單單號" for an unknown number.
    void CopyInBorrow(const QString& borrowNo);

    // BUYS.QTYWAIT of every line of one purchase order: ordered minus received.
    void RecalcBuyBacklog(const QString& buyNo);

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    TPostings Postings(const TDocSnapshot& doc) const override;
    void AfterSaveRecalc() override;
    void AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                           const QVariant& partnerId) override;
    void SavedLine(const QVariantMap& line) override;
    void LineSourceLink() override;

  private:
    void recalcSources(const QString& kind, const QString& sourceNo);
    PurchaseGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
