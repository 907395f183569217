// SalesDocForm: what the sales document forms (the sales slip, the sales return, the sales order
// and the quotation) share on top of TDocForm: their own rules by type, the customer picker, the
// customer typed in and the goods the rules fill into a line. A member lays out its widgets and
// states the picked customer's fields its rules take.
#pragma once

#include <QLineEdit>
#include <functional>
#include <memory>

#include "basicdata/tchcusfac1form.h"
#include "core/mainglobals.h"
#include "documents/docform.h"
#include "platform/db/field.h"

template <class KindRules>
class SalesDocForm : public TDocForm {
  public:
    SalesDocForm(QWidget* parent, TDocFormNames names)
        : TDocForm(parent, std::make_unique<KindRules>(ProgramContext()), std::move(names)) {}

    KindRules& Rules() { return static_cast<KindRules&>(docRules()); }

  protected:
    // Each header change shows the total (the edit of a calculated field hears only of its own
    // field: the total follows the fields it is worked out from here), the customer's name, what
    // `alsoShow` shows and the line buttons; each line change the line buttons. The line fields
    // are made anew at every opening of the lines: the unit handler goes on each time.
    void followRules(QLineEdit* total, std::function<void()> alsoShow = {}) {
        Rules().DataSource1.OnDataChange = [this, total, alsoShow](TDataSource*, TField* field) {
            if (field && Table1().FindField(QStringLiteral("TOTALM")))
                total->setText(Table1().FieldByName(QStringLiteral("TOTALM"))->DisplayText());
            showPartnerName();
            if (alsoShow) alsoShow();
            updateLineButtons();
        };
        Rules().DataSource2.OnDataChange = [this](TDataSource*, TField*) { updateLineButtons(); };
        auto previousAfterOpen = Table2().AfterOpen;
        Table2().AfterOpen = [this, previousAfterOpen](TDataSet* ds) {
            if (previousAfterOpen) previousAfterOpen(ds);
            bindLineFields();
        };
    }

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
