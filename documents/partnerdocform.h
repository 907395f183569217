// PartnerDocForm: what the document forms of one partner side (the vendor's: purchasing; the
// customer's: sales) share on top of TDocForm: their own rules by type, the partner picker, the
// partner typed in and the goods the rules fill into a line. `Side` states what differs between
// the two sides: how its rules find goods by the partner's own code, and which picker it opens.
// The purchasing and sales frames derive from it and add only what is their own.
#pragma once

#include <QString>
#include <memory>

#include "core/mainglobals.h"
#include "documents/docform.h"

template <class KindRules, class Side>
class PartnerDocForm : public TDocForm {
  public:
    PartnerDocForm(QWidget* parent, TDocFormNames names)
        : TDocForm(parent, std::make_unique<KindRules>(ProgramContext()), std::move(names)) {}

    KindRules& Rules() { return static_cast<KindRules&>(docRules()); }

  protected:
    // Goods by number or by the partner's own code; a kind whose lines name their warehouse looks
    // in the line's warehouse only.
    int FindLineGoods(const QString& column, const QString& code) override {
        const bool partnerCode = column == QStringLiteral("CFGOODSNO");
        if constexpr (requires(KindRules & r) { r.FindGoodsNo(code, 0); }) {
            const int storeId = LineStore();
            return partnerCode ? Side::FindByPartnerCode(Rules(), code, storeId)
                               : Rules().FindGoodsNo(code, storeId);
        } else {
            return partnerCode ? Side::FindByPartnerCode(Rules(), code) : Rules().FindGoodsNo(code);
        }
    }
    void FillLine(int goodsId) override { Rules().FillGoodsLine(goodsId); }
    bool PartnerEntered(const QString& cusfacNo) override {
        return Rules().PartnerEntered(cusfacNo);
    }
    TCHCUSFACFORM* NewPartnerPicker() override { return Side::NewPicker(); }
};
