// PurchaseDocForm: what the purchasing document forms (the receiving, the purchase return, the
// purchase order and the purchase inquiry) share on top of TDocForm: their own rules by type, the
// vendor picker, the vendor typed in and the goods the rules fill into a line. A member lays out
// its widgets and states the picked vendor's fields its rules take.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <memory>

#include "basicdata/tchcusfacform.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "documents/docform.h"
#include "platform/ui/newnamed.h"

template <class KindRules>
class PurchaseDocForm : public TDocForm {
  public:
    PurchaseDocForm(QWidget* parent, TDocFormNames names)
        : TDocForm(parent, std::make_unique<KindRules>(ProgramContext()), std::move(names)) {}

    KindRules& Rules() { return static_cast<KindRules&>(docRules()); }

  protected:
    // The footer's read-only "總金額" box. The total follows every header change (tax, discount,
    // the lines' sum), so followRules draws it from the rules rather than from the calculated
    // field's own notifications.
    QLineEdit* addTotalBox(QHBoxLayout* totals) {
        totals->addWidget(new QLabel(QStringLiteral("總金額"), this));
        auto* total = NewNamed<QLineEdit>("TotalM", this);
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
        totals->addWidget(total);
        return total;
    }
    // The warehouse names the lines' warehouse column offers.
    QStringList warehouseNames() {
        QStringList names;
        for (stores_->First(); !stores_->Eof(); stores_->Next())
            names << stores_->FieldValue(QStringLiteral("STORENAME")).toString();
        return names;
    }
    // The header is changed only after 新增 or 編輯, never by typing into it; each change redraws
    // the vendor's name, the total and the line buttons, and the grid follows the header's
    // editing where `gridFollowsHeader`. A line being entered or changed holds back the new-line
    // button.
    void followRules(QLineEdit* total, bool gridFollowsHeader = true) {
        Rules().DataSource1.SetAutoEdit(false);
        Rules().DataSource2.OnStateChange = [this](TDataSource*) { updateLineButtons(); };
        Rules().DataSource1.OnDataChange = [this, total, gridFollowsHeader](TDataSource*, TField*) {
            showPartnerName();
            showTotal(total);
            if (gridFollowsHeader) DBGRIDW1->SetReadOnly(!Rules().HeaderEditing());
            updateLineButtons();
        };
    }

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
