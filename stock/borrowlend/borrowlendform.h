// TBorrowLendForm: what the borrow-in, return-out, lend-out and return-in forms share on top of
// the stock slip form: the lines grid of warehouse, goods, unit and quantity as entered, goods
// typed or picked, and the buttons that open a neighbour form by its name.
#pragma once

#include <QLabel>

#include "stock/borrowlend/borrowrules.h"
#include "stock/slips/stockslipform.h"

class TBorrowLendForm : public TStockSlipForm {
    Q_OBJECT
  public:
    TBorrowLendForm(QWidget* parent, std::unique_ptr<TBorrowSlipBase> rules, TStockFormNames names);
    TBorrowSlipBase& SlipRules() { return static_cast<TBorrowSlipBase&>(Rules()); }

    // "..." and "記錄交易狀況" beside the partner number (borrow-in and lend-out only).
    QPushButton* PickPartnerButton = nullptr;
    QPushButton* RecordTermsButton = nullptr;
    void PickPartnerClick();
    QLabel* PartnerName = nullptr;  // the partner's name beside its number
    // The partner number box left: an unknown number opens the picker.
    void PartnerLeft(const QString& cusfacNo);
    // The unit pop-up of the lines: switched by SYSTEMS.CHANGUNIT at each activation.
    bool UnitMenuOn = true;
    // Shows the unit menu at a screen point; the main window's by default.
    std::function<void(const QPoint&)> ShowUnitMenu;

  protected:
    // The grid columns: fields with their captions; `returned` adds the outstanding quantity.
    void addSlipLines(const QString& returnedCaption, bool partnerCode, bool lendStore);
    // Shows the form registered under `name`, maximised, standing on `no` when given.
    // The partner buttons, vendors (`customers` false) or customers in the picker.
    QWidget* partnerButtons(bool customers);
    // The partner number with its buttons and name: vendors (`customers` false) or customers.
    void placePartner(bool customers);
    // The salesperson drop-down (SALES.NAMEA by SALESID) for the header's SALESID.
    void placeSales();
    // The name label follows the header's CUSFACID.
    void showPartnerName();
    // The grid's unit pop-up and the unit change it makes; after the lines are laid out.
    void bindUnitMenu();
    static TForm* showForm(const QString& name, const QString& no = QString());

  private:
    void unitMenuActivate();
    void bindUnitChange();
    void openUnitMenu(const QString& column, const QPoint& at);
    bool customers_ = false;
    bool pickingPartner_ = false;
    TTable sales_;
    TDataSource salesSource_{&sales_};
};
