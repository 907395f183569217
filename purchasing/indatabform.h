// TINDATABFORM: the purchase return form (進退單): the header in bound edits, its lines in the
// grid, the copy-in from a receiving, the jump to it, finish and restore. The rules live in
// TIndatabRules and what every document form shares in TDocForm.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "purchasing/indatabrules.h"
#include "purchasing/purchasedocform.h"

class TINDATABFORM : public PurchaseDocForm<TIndatabRules> {
    Q_OBJECT
  public:
    explicit TINDATABFORM(QWidget* parent = nullptr);
    ~TINDATABFORM() override;

    QLineEdit* TotalM = nullptr;           // 總金額
    QPushButton* bbtnInBFinish = nullptr;  // 還原

    void FormCreate();
    void SpeedButton2Click() override;
    void bbtnInBFinishClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void bnCntOKMClick();
    void DBEditW1DblClick();
    void Table2UNITIDChange() override;

  protected:
    int LineStore() const override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
    int lineStore() const;
};
