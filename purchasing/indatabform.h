// TINDATABFORM: the purchase return form (進退單): the header in bound edits, its lines in the
// grid, the copy-in from a receiving, the jump to it, finish and restore. The rules live in
// TIndatabRules and what every document form shares in TDocForm.
#pragma once

#include <QLineEdit>
#include <QPushButton>

#include "documents/docform.h"
#include "purchasing/indatabrules.h"

class TINDATABFORM : public TDocForm {
    Q_OBJECT
  public:
    explicit TINDATABFORM(QWidget* parent = nullptr);
    ~TINDATABFORM() override;

    TIndatabRules& Rules() { return static_cast<TIndatabRules&>(docRules()); }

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
    int FindLineGoods(const QString& column, const QString& code) override;
    int LineStore() const override;
    void FillLine(int goodsId) override;
    bool PartnerEntered(const QString& cusfacNo) override;
    TCHCUSFACFORM* NewPartnerPicker() override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
    int lineStore() const;
};
