// TQUERYAFORM: the purchase inquiry form (詢價單): the asking and the vendor's reply as every
// inquiry-shaped form lays them out (AskReplyForm), with its own texts, columns and the billing
// choice beside the reply's terms. The rules live in TQueryaRules.
#pragma once

#include "documents/askreplyform.h"
#include "purchasing/purchasedocform.h"
#include "purchasing/queryarules.h"

class TQUERYAFORM : public AskReplyForm<PurchaseDocForm<TQueryaRules>> {
    Q_OBJECT
  public:
    explicit TQUERYAFORM(QWidget* parent = nullptr);
    ~TQUERYAFORM() override;

  protected:
    TForm* newOrderForm() override;
};
