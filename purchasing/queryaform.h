// TQUERYAFORM: the purchase inquiry form (詢價單): the header, the asked side of the lines above
// and the vendor's reply below, the way on to the purchase order, restore and the close guard.
// The rules live in TQueryaRules; what every document form shares in TDocForm.
#pragma once

#include <QPushButton>

#include "purchasing/purchasedocform.h"
#include "purchasing/queryarules.h"

class TQUERYAFORM : public PurchaseDocForm<TQueryaRules> {
    Q_OBJECT
  public:
    explicit TQUERYAFORM(QWidget* parent = nullptr);
    ~TQUERYAFORM() override;

    TDBGRIDW* DBGRIDW2 = nullptr;       // the reply
    QPushButton* bbtnFinish = nullptr;  // 還   原
    QPushButton* BitBtn7 = nullptr;     // 採購單

    void FormCreate();
    void SpeedButton2Click() override {}
    void bbtnFinishClick();
    void BitBtn4Click();  // 執行查詢
    void BitBtn7Click();  // 採購單

  protected:
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
};
