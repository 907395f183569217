// TRECOUNTFORM: the stock count form ("盤點單"): header, fill ranges, counted lines, completion
// and the count list print.
#pragma once

#include "stock/count/recountrules.h"
#include "stock/slips/stockslipform.h"

class TRECOUNTFORM : public TStockSlipForm {
    Q_OBJECT
  public:
    explicit TRECOUNTFORM(QWidget* parent = nullptr);

    QPushButton* FillButton = nullptr;      // 代入盤點明細
    QPushButton* CompleteButton = nullptr;  // 盤點完成
    QPushButton* AdjustButton = nullptr;    // 數量調整單
    QPushButton* PrintButton = nullptr;     // 印列盤點單
    QPushButton* ListButton = nullptr;      // 盤點報表列印條件
    QPushButton* TypeFromButton = nullptr;
    QPushButton* TypeToButton = nullptr;
    QPushButton* PlaceFromButton = nullptr;
    QPushButton* PlaceToButton = nullptr;
    QLabel* TypeFromName = nullptr;
    QLabel* TypeToName = nullptr;
    QLabel* PlaceFromName = nullptr;
    QLabel* PlaceToName = nullptr;

    TRecountRules& CountRules() { return static_cast<TRecountRules&>(Rules()); }
    void UpdateState() override;
    void PrintClick();
    // The paper kind the print uses; unset asks with the paper dialog.
    std::function<QString()> choosePaper;

  private:
    void pickRange(const char* field, bool type);
};
