// The borrow-in form (BORROWFORM, "借入單") and the return-out form (BORROWRFORM, "還出單").
#pragma once

#include <QLabel>

#include "stock/borrowlendform.h"

class DBLookupComboBox;

class TBORROWFORM : public TBorrowLendForm {
    Q_OBJECT
  public:
    explicit TBORROWFORM(QWidget* parent = nullptr);
    void UpdateState() override;

    QPushButton* InButton = nullptr;       // 進貨單
    QPushButton* ReturnButton = nullptr;   // 還出單
    QPushButton* RestoreButton = nullptr;  // 還    原
    QPushButton* QueryReturnButton = nullptr;  // 還貨查詢
    QLabel* PartnerName = nullptr;

  private:
    // The buttons to the neighbour forms follow the user's rows for those forms.
    void applyNeighbourRights();
    TTable sales_;
    TDataSource salesSource_{&sales_};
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

// The partner's name of a header's CUSFACID, for the label beside its number.
QString PartnerCorp(const QVariant& cusfacId);
// A drop-down of the salespeople (SALES.NAMEA by SALESID) for a header field.
DBLookupComboBox* SalesLookup(QWidget* parent, TDataSource* header, TTable& sales,
                              TDataSource* salesSource);
