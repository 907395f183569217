// SalesDocForm: the customer's side of PartnerDocForm, for the sales document forms (the sales
// slip, the sales return, the sales order and the quotation): goods by the customer's own code,
// the customer picker and the header the rules redraw. A member lays out its widgets and states
// the picked customer's fields its rules take.
#pragma once

#include <QLineEdit>
#include <QStringList>
#include <functional>

#include "basicdata/tchcusfac1form.h"
#include "core/mainglobals.h"
#include "documents/partnerdocform.h"
#include "platform/db/dataset/field.h"

// How the customer's side finds goods and picks its partner.
struct CustomerSide {
    // The line price menu's items, one per price slot of this side's rules.
    static QStringList PriceCaptions() {
        return {QStringLiteral("歷史價   "), QStringLiteral("零售價   "),
                QStringLiteral("會員價   "), QStringLiteral("批發價   ")};
    }
    template <class Rules, class... Store>
    static int FindByPartnerCode(Rules& rules, const QString& code, Store... storeId) {
        return rules.FindGoodsByCfNo(code, storeId...);
    }
    static TCHCUSFACFORM* NewPicker() { return CreateForm<TCHCUSFAC1FORM>(); }
};

template <class KindRules>
class SalesDocForm : public PartnerDocForm<KindRules, CustomerSide> {
    using Frame = PartnerDocForm<KindRules, CustomerSide>;

  public:
    using Frame::Frame;
    using Frame::Rules;

  protected:
    // Each header change shows the total (the edit of a calculated field hears only of its own
    // field: the total follows the fields it is worked out from here), the customer's name, what
    // `alsoShow` shows and the line buttons; each line change the line buttons. The line fields
    // are made anew at every opening of the lines: the unit handler goes on each time.
    void followRules(QLineEdit* total, std::function<void()> alsoShow = {}) {
        Rules().DataSource1.OnDataChange = [this, total, alsoShow](TDataSource*, TField* field) {
            if (field && this->Table1().FindField(QStringLiteral("TOTALM")))
                total->setText(this->Table1().FieldByName(QStringLiteral("TOTALM"))->DisplayText());
            this->showPartnerName();
            if (alsoShow) alsoShow();
            this->updateLineButtons();
        };
        Rules().DataSource2.OnDataChange = [this](TDataSource*, TField*) {
            this->updateLineButtons();
        };
        auto previousAfterOpen = this->Table2().AfterOpen;
        this->Table2().AfterOpen = [this, previousAfterOpen](TDataSet* ds) {
            if (previousAfterOpen) previousAfterOpen(ds);
            this->bindLineFields();
        };
    }
};
