// The purchase inquiry's own rules on top of the shared document rules. Each line keeps what was
// asked (TMP_QTYU, TMP_PRICEU) beside the vendor's reply (QTYU, PRICEU); the reply converted to
// the small unit is QTY and PRICE. An inquiry moves nothing; a saved one is read-only until
// restored, and a purchase order copies its reply.
#pragma once

#include <QVariantMap>
#include <vector>

#include "documents/docrules.h"
#include "documents/purchasegoodsline.h"

class TQueryaRules : public TDocRules {
  public:
    explicit TQueryaRules(const CoreContext& ctx);

    // A vendor chosen in the picker: its number and its payment term.
    void PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo, const QString& getWay,
                       const QVariant& getDay);
    // Fills the current line from a goods row; the price suggestion goes to the asked price.
    void FillGoodsLine(int goodsId);
    int FindGoodsNo(const QString& goodsNo);
    int FindGoodsByVendorCode(const QString& cfGoodsNo);

    // The inquiry on screen as a purchase order copies it: the header and the lines in order.
    QVariantMap CurrentHeader() const;
    std::vector<QVariantMap> CurrentLines() const;

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    QString SourceKindField() const override { return QString(); }
    QString SourceNoField() const override { return QString(); }

  private:
    PurchaseGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
