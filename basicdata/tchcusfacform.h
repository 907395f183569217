// TCHCUSFACFORM: the partner picker, a small modal chooser over CUSFAC: number, name, business
// items and trade filters; Enter or a double-click picks the current row of Query1. The vendor
// picker is this class with the vendor kind, the customer picker (TCHCUSFAC1FORM) the customer one.
#pragma once

#include "basicdata/partnerkind.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDBGRIDW;

class TCHCUSFACFORM : public TForm {
    Q_OBJECT
  public:
    explicit TCHCUSFACFORM(const PartnerKind& kind = PartnerKind::Vendor(),
                           QWidget* parent = nullptr);
    ~TCHCUSFACFORM() override;

    void FormCreate();
    // The number typed where the picker was called: in the number box, and its matches listed
    // as the picker opens.
    void Prefill(const QString& number);
    void SearchClick();  // "執行查詢"
    void ClearClick();   // "清除"
    // Enter or a double-click in the grid.
    void Choose();

    QLineEdit* EditW1 = nullptr;
    QLineEdit* EditW2 = nullptr;
    QLineEdit* EditW3 = nullptr;
    QLineEdit* EditW4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* ClearButton = nullptr;
    TDBGRIDW* DBGrid1 = nullptr;
    TQuery Query1;
    TDataSource DataSource1{&Query1};
    // A row was picked; never true while the list holds no row.
    bool Chosen = false;

  private:
    void formShow();
    bool searchOnShow_ = false;
    const PartnerKind& kind_;
};
