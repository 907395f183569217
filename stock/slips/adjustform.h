// TADJUSTFORM: the quantity adjustment form ("數量調整單"). The form is unlocked exactly while its
// slip is being typed: a new slip, or a restored one (stored "N") which opens that way.
#pragma once

#include <QProgressBar>

#include "stock/slips/adjustrules.h"
#include "stock/slips/stockslipform.h"

class TADJUSTFORM : public TStockSlipForm {
    Q_OBJECT
  public:
    explicit TADJUSTFORM(QWidget* parent = nullptr);

    TDBEditW* CountNoEdit = nullptr;     // 盤點單號
    QPushButton* LoadButton = nullptr;   // 代入盤點單
    QPushButton* CountButton = nullptr;  // 盤點單
    QWidget* ProgressPanel = nullptr;    // 代入盤點單進度, shown while a count is loaded
    QProgressBar* ProgressBar1 = nullptr;

    TAdjustRules& AdjustRules() { return static_cast<TAdjustRules&>(Rules()); }
    void UpdateState() override;
    void LoadClick();
    void OpenCountForm(const QString& countNo);

  private:
    bool reopening_ = false;
};
