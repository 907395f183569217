// TBorrowLendForm: what the borrow-in, return-out, lend-out and return-in forms share on top of
// the stock slip form: the lines grid of warehouse, goods, unit and quantity as entered, goods
// typed or picked, and the buttons that open a neighbour form by its name.
#pragma once

#include "stock/borrowrules.h"
#include "stock/stockslipform.h"

class TBorrowLendForm : public TStockSlipForm {
    Q_OBJECT
  public:
    TBorrowLendForm(QWidget* parent, std::unique_ptr<TBorrowSlipBase> rules,
                    TStockFormNames names);
    TBorrowSlipBase& SlipRules() { return static_cast<TBorrowSlipBase&>(Rules()); }

  protected:
    // The grid columns: fields with their captions; `returned` adds the outstanding quantity.
    void addSlipLines(const QString& returnedCaption, bool partnerCode, bool lendStore);
    // Shows the form registered under `name`, maximised, standing on `no` when given.
    static TForm* showForm(const QString& name, const QString& no = QString());
};
