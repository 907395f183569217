// TOUTDATBFORM: the sales return form (銷退單): the header in bound edits (the customer's
// delivery address, tax id and invoice address shown as they stand on the customer), its lines in
// the grid, "代入銷貨單", finish and restore, "已沖金額重算" and the close guard. The rules live in
// TOutdatbRules and what every document form shares in TDocForm.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "sales/outdatbrules.h"
#include "sales/salesdocform.h"
#include "sales/saleslists.h"

class QLineEdit;

class TOUTDATBFORM : public SalesDocForm<TOutdatbRules> {
    Q_OBJECT
  public:
    explicit TOUTDATBFORM(QWidget* parent = nullptr);
    ~TOUTDATBFORM() override;

    TDBEditW* DBEditW2 = nullptr;                   // OUTBDATE
    DBLookupComboBox* DBLookupComboBox1 = nullptr;  // SALESID
    QPushButton* bbtnOutBFinish = nullptr;          // 還原
    // The customer's current delivery address, tax id and invoice address.
    // The customer's current addresses and tax number, shown in boxes that cannot be typed in.
    QLineEdit* TrAddress = nullptr;
    QLineEdit* Uniform = nullptr;
    QLineEdit* BiAddress = nullptr;

    void FormCreate();
    void SpeedButton2Click() override;
    void Table2UNITIDChange() override;
    void DBEditW1DblClick();
    void bbtnOutBFinishClick();
    void BitBtn2Click();
    void BitBtn3Click();
    void bnCntOKMClick();

  protected:
    double PriceSlot(int slot) override;
    int LineStore() const override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
    void showCustomerLookups();

    SalesLists lists_;
    QVariant shownCustomer_;
};
