// PurchaseDocForm: the vendor's side of PartnerDocForm, for the purchasing document forms (the
// receiving, the purchase return, the purchase order and the purchase inquiry): goods by the
// vendor's own code, the vendor picker, the total box and the header the rules redraw. A member
// lays out its widgets and states the picked vendor's fields its rules take.
#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include "basicdata/tchcusfacform.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "documents/partnerdocform.h"
#include "platform/ui/newnamed.h"

// How the vendor's side finds goods and picks its partner.
struct VendorSide {
    // The line price menu's items, one per price slot of this side's rules.
    static QStringList PriceCaptions() {
        return {QStringLiteral("歷史價   "), QStringLiteral("批發價   "),
                QStringLiteral("最新價   ")};
    }
    template <class Rules, class... Store>
    static int FindByPartnerCode(Rules& rules, const QString& code, Store... storeId) {
        return rules.FindGoodsByVendorCode(code, storeId...);
    }
    static TCHCUSFACFORM* NewPicker() { return CreateForm<TCHCUSFACFORM>(PartnerKind::Vendor()); }
};

template <class KindRules>
class PurchaseDocForm : public PartnerDocForm<KindRules, VendorSide> {
    using Frame = PartnerDocForm<KindRules, VendorSide>;

  public:
    using Frame::Frame;
    using Frame::Rules;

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
        for (this->stores_->First(); !this->stores_->Eof(); this->stores_->Next())
            names << this->stores_->FieldValue(QStringLiteral("STORENAME")).toString();
        return names;
    }
    // The header is changed only after 新增 or 編輯, never by typing into it; each change redraws
    // the vendor's name, the total and the line buttons, and the grid follows the header's
    // editing where `gridFollowsHeader`. A line being entered or changed holds back the new-line
    // button.
    void followRules(QLineEdit* total, bool gridFollowsHeader = true) {
        Rules().DataSource1.SetAutoEdit(false);
        Rules().DataSource2.OnStateChange = [this](TDataSource*) { this->updateLineButtons(); };
        Rules().DataSource1.OnDataChange = [this, total, gridFollowsHeader](TDataSource*, TField*) {
            this->showPartnerName();
            this->showTotal(total);
            if (gridFollowsHeader) this->DBGRIDW1->SetReadOnly(!Rules().HeaderEditing());
            this->updateLineButtons();
        };
    }
};
