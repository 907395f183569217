// TMOVEAFORM: the warehouse transfer slip form ("調撥單").
#pragma once

#include "stock/slips/movearules.h"
#include "stock/slips/stockslipform.h"

class TMOVEAFORM : public TStockSlipForm {
    Q_OBJECT
  public:
    explicit TMOVEAFORM(QWidget* parent = nullptr);

    DBLookupComboBox* SourceBox = nullptr;  // 貨源之倉庫
    DBLookupComboBox* TargetBox = nullptr;  // 儲存之倉庫
    QPushButton* PrintButton = nullptr;     // 列　　印
};
