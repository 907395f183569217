// A quotation beside a sales slip on the slip's installation (customers C001 and C002, goods G11
// and G10, gift package P30), with its own rules.
#pragma once

#include "sales/quoterules.h"
#include "salesslipfixture.h"

class QuoteFixture : public SalesSlipFixture {
  protected:
    void SetUp() override {
        SalesSlipFixture::SetUp();
        quote_ = std::make_unique<TQuoteRules>(ctx_);
        quote_->Open(LoginUserID, LoginCompID);
    }
    void TearDown() override {
        quote_.reset();
        SalesSlipFixture::TearDown();
    }
    TTable& qhead() { return quote_->Table1; }
    TTable& qrows() { return quote_->Table2; }
    void newQuote(const QString& customer = QStringLiteral("C001")) {
        qhead().Append();
        qhead().SetFieldValue("CUSFACNO", customer);
        quote_->PartnerEntered(customer);
    }
    // A line filled as the form fills it; a package is stored with its contents as filled.
    void addQuoteLine(int goodsId, double qty, double price) {
        qrows().Append();
        quote_->FillGoodsLine(goodsId);
        if (!quote_->LineEditing()) return;
        qrows().SetFieldValue("TMP_QTYU", qty);
        qrows().SetFieldValue("TMP_PRICEU", price);
        qrows().Post();
    }
    bool told(const QString& text) const {
        return boxes_->Texts().contains(text) || coreMessages_.contains(text);
    }
    std::unique_ptr<TQuoteRules> quote_;
};
