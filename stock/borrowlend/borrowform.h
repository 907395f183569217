// The borrow-in form (BORROWFORM, "借入單") and the return-out form (BORROWRFORM, "還出單").
#pragma once

#include "stock/borrowlend/borrowlendform.h"

class TBORROWFORM : public TBorrowLendForm {
    Q_OBJECT
  public:
    explicit TBORROWFORM(QWidget* parent = nullptr);
    void UpdateState() override;

    QPushButton* InButton = nullptr;           // 進貨單
    QPushButton* ReturnButton = nullptr;       // 還出單
    QPushButton* RestoreButton = nullptr;      // 還    原
    QPushButton* QueryReturnButton = nullptr;  // 還貨查詢

  private:
    // The buttons to the neighbour forms follow the user's rows for those forms.
    void applyNeighbourRights();
};

class TBORROWRFORM : public TBorrowLendForm {
    Q_OBJECT
  public:
    explicit TBORROWRFORM(QWidget* parent = nullptr);
    TBorrowrRules& ReturnRules() { return static_cast<TBorrowrRules&>(Rules()); }
    void UpdateState() override;
    // "代入借入單".
    void CopyClick();

    QPushButton* CopyButton = nullptr;
    QPushButton* RestoreButton = nullptr;
    TDBEditW* BorrowNoEdit = nullptr;
};
