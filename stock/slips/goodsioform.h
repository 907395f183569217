// TGOODSIOFORM: the other goods in and out form ("其他收發").
#pragma once

#include "stock/slips/goodsiorules.h"
#include "stock/slips/stockslipform.h"

class TGOODSIOFORM : public TStockSlipForm {
    Q_OBJECT
  public:
    explicit TGOODSIOFORM(QWidget* parent = nullptr);

    QPushButton* ReasonButton = nullptr;  // "..." beside 收發原因
    void ReasonButtonClick();
    void UpdateState() override;

  private:
    TTable phrases_;
};
