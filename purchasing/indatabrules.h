// The purchase return's rules on top of the shared document rules: goods sent back to a vendor,
// free or against one receiving. Finishing lowers the stock of every line; a return that names a
// receiving takes its lines only from it (the copy-in), never more of a goods than it brought
// in, and keeps the receiving's returned quantities (Qtyt3).
#pragma once

#include "documents/docrules.h"
#include "documents/purchasegoodsline.h"

class TIndatabRules : public TDocRules {
  public:
    explicit TIndatabRules(const CoreContext& ctx);

    // A vendor chosen in the picker: its number, terms and refund term replace the header's.
    void PartnerChosen(const QVariant& cusfacId) { partner_.Apply(cusfacId, true); }
    // The goods id of a goods number stocked in the warehouse (stopped goods excluded when the
    // settings say so); -1 if none.
    int FindGoodsNo(const QString& goodsNo, int storeId);
    // The goods the header's vendor knows by this code, stocked in the warehouse; -1 if none.
    int FindGoodsByVendorCode(const QString& cfGoodsNo, int storeId);
    // Fills the current line from a goods row: numbers, names, the unit name and the price
    // suggestions (PRICEU by SYSTEMS.InPiKind), the vendor's own code last.
    void FillGoodsLine(int goodsId);

    // "代入進貨單" into the header being edited: the receiving's header, then one line per
    // receiving line not yet returned in full, of the quantity still returnable. An unknown
    // receiving is refused; one with nothing left to return cancels this return.
    void CopyIn(const QString& receivingNo);

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    TPostings Postings(const TDocSnapshot& doc) const override;
    void AfterSaveRecalc() override;
    void AfterDeleteRecalc(const QString& kind, const QString& sourceNo,
                           const QVariant& partnerId) override;
    void HeaderDeleteConfirmed() override;
    void LineSaveChecks(bool inserting) override;
    void LineSourceLink() override;
    // The return has no source kinds: the receiving number stands for both.
    QString SourceKindField() const override { return QStringLiteral("INNO"); }
    QString SourceNoField() const override { return QStringLiteral("INNO"); }

  private:
    // After a typed line change: more of its goods returned than the receiving brought in
    // cancels the whole return.
    void lineSaved();
    bool overReturned(const QVariant& goodsId) const;
    QString receivingNo() const { return headerString(QStringLiteral("INNO")).trimmed(); }

    QString storedReceivingNo_;  // the receiving the stored return named (its Qtyt3 follow too)
    PurchaseGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};

// Qtyt3 of a receiving's lines from every return that names it: the returned total of a goods
// fills its lines in line order, each up to its quantity. Inside the caller's write.
void RecalcSourceReturnedQty(TDatabase& db, const QString& receivingNo);
