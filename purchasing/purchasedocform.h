// PurchaseDocForm: what the purchasing document forms (the receiving, the purchase return, the
// purchase order and the purchase inquiry) share on top of TDocForm: their own rules by type, the
// vendor picker, the vendor typed in and the goods the rules fill into a line. A member lays out
// its widgets and states the picked vendor's fields its rules take.
#pragma once

#include <memory>

#include "basicdata/tchcusfacform.h"
#include "core/mainglobals.h"
#include "documents/docform.h"

template <class KindRules>
class PurchaseDocForm : public TDocForm {
  public:
    PurchaseDocForm(QWidget* parent, TDocFormNames names)
        : TDocForm(parent, std::make_unique<KindRules>(ProgramContext()), std::move(names)) {}

    KindRules& Rules() { return static_cast<KindRules&>(docRules()); }

  protected:
    // Goods by number or by the vendor's own code (only goods this vendor knows by it); a kind
    // whose lines name their warehouse looks in the line's warehouse only.
    int FindLineGoods(const QString& column, const QString& code) override {
        const bool vendorCode = column == QStringLiteral("CFGOODSNO");
        if constexpr (requires(KindRules & r) { r.FindGoodsNo(code, 0); }) {
            const int storeId = LineStore();
            return vendorCode ? Rules().FindGoodsByVendorCode(code, storeId)
                              : Rules().FindGoodsNo(code, storeId);
        } else {
            return vendorCode ? Rules().FindGoodsByVendorCode(code) : Rules().FindGoodsNo(code);
        }
    }
    void FillLine(int goodsId) override { Rules().FillGoodsLine(goodsId); }
    bool PartnerEntered(const QString& cusfacNo) override {
        return Rules().PartnerEntered(cusfacNo);
    }
    TCHCUSFACFORM* NewPartnerPicker() override {
        return CreateForm<TCHCUSFACFORM>(PartnerKind::Vendor());
    }
};
