// The lend-out form (LENDFORM, "借出單") and the return-in form (LENDRFORM, "還入單").
#pragma once

#include "stock/borrowlend/borrowlendform.h"
#include "stock/borrowlend/lendrules.h"

class TLENDFORM : public TBorrowLendForm {
    Q_OBJECT
  public:
    explicit TLENDFORM(QWidget* parent = nullptr);
    void UpdateState() override;

    QPushButton* SalesButton = nullptr;        // 銷貨單
    QPushButton* ReturnButton = nullptr;       // 還入單
    QPushButton* QueryReturnButton = nullptr;  // 還貨查詢
    QPushButton* PrintButton = nullptr;        // 列印

  private:
    // The buttons to the neighbour forms follow the user's rows for those forms.
    void applyNeighbourRights();
};

class TLENDRFORM : public TBorrowLendForm {
    Q_OBJECT
  public:
    explicit TLENDRFORM(QWidget* parent = nullptr);
    TLendrRules& ReturnRules() { return static_cast<TLendrRules&>(Rules()); }
    void UpdateState() override;
    // "代入借出單".
    void CopyClick();

    QPushButton* CopyButton = nullptr;
    TDBEditW* LendNoEdit = nullptr;
};
