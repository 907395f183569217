// The quotation's rules (報價單) on top of the shared document rules. Each line keeps what was
// quoted (TMP_QTYU, TMP_PRICEU) beside the customer's reply (QTYU, PRICEU); the reply converted to
// the small unit is QTY and PRICE. A special-sale or gift goods brings its content lines, tied to
// their head by SGID. A quotation moves nothing; a saved one is read-only until restored, and a
// sales order copies its reply.
#pragma once

#include <QVariantMap>
#include <array>
#include <vector>

#include "documents/docrules.h"
#include "documents/salegoodsline.h"

class TQuoteRules : public TDocRules {
  public:
    explicit TQuoteRules(const CoreContext& ctx);

    // The four suggestions of the line last filled, in menu order: 0 歷史價, 1 零售價, 2 會員價,
    // 3 批發價.
    std::array<float, 4> SalePrices{};

    // A customer chosen in the picker: its number and its payment term.
    void PartnerChosen(const QVariant& cusfacId, const QString& cusfacNo, const QString& getWay,
                       const QVariant& getDay);
    // The goods by number or by the customer's own code; special-sale and gift goods only while
    // valid today; stopped goods left out when the settings say so. -1 when none.
    int FindGoodsNo(const QString& goodsNo);
    int FindGoodsByCfNo(const QString& cfGoodsNo);
    // Fills the current line from a goods row; the suggestion of SYSTEMS.OutPiKind goes to the
    // quoted price (and the reply of a new line). A package then gets its content lines unless
    // withContents is false (a unit change refills the head only).
    void FillGoodsLine(int goodsId, bool withContents = true);
    // The unit of the line changed: the goods is looked up again and the line refilled.
    void UnitChanged();
    bool IsContentLine() const;

    // The quotation on screen as a sales order copies it: the header and the lines in order.
    QVariantMap CurrentHeader() const;
    std::vector<QVariantMap> CurrentLines() const;

  protected:
    void NewHeaderDefaults() override;
    void HeaderSaveChecks() override;
    void LineNewDefaults() override;
    void LineSaveChecks(bool inserting) override;
    void LineBeforeDelete() override;
    void LineAfterDelete() override;
    QString SourceKindField() const override { return QString(); }
    QString SourceNoField() const override { return QString(); }

  private:
    void appendContentLines(int packageId, const QString& type);
    int findGoods(const QString& condition, const QVariant& key) const;

    QVariant deletedHead_;  // the package whose content lines follow the deleted line
    bool deletingContents_ = false;
    SaleGoodsLine goodsLine_{ctx_, Table1, Table2, prices_};
};
