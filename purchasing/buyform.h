// TBUYFORM: the purchase order form (採購單): the header in bound edits, its lines with their open
// quantities and cancel marks, the copy-in of the inquiry on screen, the way on to the receiving,
// restore and the close guard. The rules live in TBuyRules; what every document form shares in
// TDocForm.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "purchasing/buyrules.h"
#include "purchasing/purchasedocform.h"

class TBUYFORM : public PurchaseDocForm<TBuyRules> {
    Q_OBJECT
  public:
    explicit TBUYFORM(QWidget* parent = nullptr);
    ~TBUYFORM() override;

    QLineEdit* TotalM = nullptr;        // 總金額
    QPushButton* bbtnFinish = nullptr;  // 還   原
    QPushButton* BitBtn7 = nullptr;     // 進貨單

    void FormCreate();
    void SpeedButton2Click() override;
    void bbtnFinishClick();
    void BitBtn2Click();  // 代入詢價單
    void BitBtn4Click();  // 執行查詢
    void BitBtn7Click();  // 進貨單
    void DBGRIDW1DblClick();

  protected:
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
};

// True when the user holds any permission row for the menu caption.
bool HoldsAnyRight(const QString& caption);
