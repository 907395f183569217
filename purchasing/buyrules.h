// The purchase order's own rules on top of the shared document rules. An order moves nothing when
// it is saved: its one piece of bookkeeping is the open quantity of each line (QTYWAIT), which
// receivings of kind "O" draw down. A saved order is read-only until restored; a line a receiving
// names can no longer be changed or deleted, nor the order once anything was received.
#pragma once

#include <QVariantMap>
#include <vector>

#include "documents/docrules.h"
#include "documents/purchasegoodsline.h"

class TBuyRules : public TDocRules {
  public:
    explicit TBuyRules(const CoreContext& ctx);

    // A vendor chosen in the picker.
    void PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo, const QString& name1,
                       const QString& getWay, const QVariant& getDay);
    // Fills the current line from a goods row as receivings do, with a quantity of 1.
    void FillGoodsLine(int goodsId);
    // The goods id of a goods number (stopped goods excluded when the settings say so); -1 if none.
    int FindGoodsNo(const QString& goodsNo);
    // The ordinary goods the header's vendor knows by this code of its own; -1 if none.
    int FindGoodsByVendorCode(const QString& cfGoodsNo);

    // "代入詢價單" into the header being typed: the inquiry's vendor and terms, a tax of 5 when it
    // wants an invoice, and each of its lines with the vendor's reply quantity and price; an
    // edited order loses its own lines first. The lines keep the inquiry's line letters.
    void CopyInquiry(const QVariantMap& inquiry, const std::vector<QVariantMap>& lines);
    // A double click in "未進貨取消": the mark toggles and the line is saved.
    void ToggleCancelMark();

    // The total by the money rule of the settings.
    double TotalM() const override;

  protected:
    double MoneyA(double linesSum) const override { return linesSum; }
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void LineConvertedChecks() override;
    void LineBeforeDelete() override;
    void HeaderDeleteConfirmed() override;
    void LinesChecksAtSave() override;
    void AfterSaveRecalc() override;
    QString SourceKindField() const override { return QString(); }
    QString SourceNoField() const override { return QString(); }

  private:
    // The receiving that names the current line as stored; empty when none.
    QString receivingOfLine() const;
    PurchaseGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
