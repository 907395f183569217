// TOUTDATAFORM: the sales slip form (銷貨單): the header in bound edits, its lines in the grid, the
// navigator bars, the customer and goods pickers, the price and unit menus, finish and restore,
// the tax-inclusive price box, the settlement buttons and the close guard. The rules live in
// TOutdataRules and what every document form shares in TDocForm; this file only lays out the
// slip's widgets and wires its own handlers.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatarules.h"
#include "sales/salesdocform.h"
#include "sales/saleslists.h"

class TOUTDATAFORM : public SalesDocForm<TOutdataRules> {
    Q_OBJECT
  public:
    explicit TOUTDATAFORM(QWidget* parent = nullptr);
    ~TOUTDATAFORM() override;

    TDBEditW* DBEditW2 = nullptr;                   // OUTDATE
    TDBEditW* DBEditW13 = nullptr;                  // TAX
    DBComboBox* DBComboBox1 = nullptr;              // SALETYPE
    DBLookupComboBox* DBLookupComboBox1 = nullptr;  // SALESID
    QPushButton* bbtnOutFinish = nullptr;           // 還原
    QPushButton* bnCopyOut = nullptr;               // 銷單複製
    QCheckBox* CKBNoTaxPrice = nullptr;             // 計算未含稅單價
    QMenu* pmPrice = nullptr;

    void FormCreate();
    void FormActivate() override;
    void SetReadOnlyMode(bool readOnly) override;
    void SpeedButton2Click() override;
    void pmPricePopup();
    void Table2UNITIDChange() override;
    void CKBNoTaxPriceClick();
    void DBEditW13Enter();
    void DBEditW13Exit();
    void DBEditW1DblClick();
    void bbtnOutFinishClick();
    void BitBtn2Click();
    void BitBtn3Click();  // 代入借出單
    void BitBtn4Click();
    void bnCopyOutClick();  // 銷單複製
    void bnQryGetMClick();
    void bnCntOKMClick();

  protected:
    double PriceSlot(int slot) override;
    int LineStore() const override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);

    SalesLists lists_;
};
