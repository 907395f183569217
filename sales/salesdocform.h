// SalesDocForm: what the sales document forms (the sales slip, the sales return, the sales order
// and the quotation) share on top of TDocForm: their own rules by type, the customer picker, the
// customer typed in and the goods the rules fill into a line. A member lays out its widgets and
// states the picked customer's fields its rules take.
#pragma once

#include <memory>

#include "basicdata/tchcusfac1form.h"
#include "core/mainglobals.h"
#include "documents/docform.h"

template <class KindRules>
class SalesDocForm : public TDocForm {
  public:
    SalesDocForm(QWidget* parent, TDocFormNames names)
        : TDocForm(parent, std::make_unique<KindRules>(ProgramContext()), std::move(names)) {}

    KindRules& Rules() { return static_cast<KindRules&>(docRules()); }

  protected:
    // Goods by number or by the customer's own code; a kind whose lines name their warehouse
    // offers only the goods of the line's warehouse.
    int FindLineGoods(const QString& column, const QString& code) override {
        const bool customerCode = column == QStringLiteral("CFGOODSNO");
        if constexpr (requires(KindRules & r) { r.FindGoodsNo(code, 0); }) {
            const int storeId = LineStore();
            return customerCode ? Rules().FindGoodsByCfNo(code, storeId)
                                : Rules().FindGoodsNo(code, storeId);
        } else {
            return customerCode ? Rules().FindGoodsByCfNo(code) : Rules().FindGoodsNo(code);
        }
    }
    void FillLine(int goodsId) override { Rules().FillGoodsLine(goodsId); }
    bool PartnerEntered(const QString& cusfacNo) override {
        return Rules().PartnerEntered(cusfacNo);
    }
    TCHCUSFACFORM* NewPartnerPicker() override { return CreateForm<TCHCUSFAC1FORM>(); }
};
