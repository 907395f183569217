// TORDERAFORM: the sales order form (訂購單): the header in bound edits, its lines in the grid with
// their open quantities and cancel marks, the navigator bars, the customer and goods pickers and
// the unit menu. Line posts are stored as they happen (TOrderaRules); the form may close in any
// state, and a new order closed unsaved goes with its lines.
#pragma once

#include <QPushButton>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "sales/orderarules.h"
#include "sales/salesdocform.h"
#include "sales/saleslists.h"

class TORDERAFORM : public SalesDocForm<TOrderaRules> {
    Q_OBJECT
  public:
    explicit TORDERAFORM(QWidget* parent = nullptr);
    ~TORDERAFORM() override;

    DBLookupComboBox* DBLookupComboBox1 = nullptr;  // SALESID
    QPushButton* BitBtn7 = nullptr;                 // 銷貨單

    void FormCreate();
    void SetReadOnlyMode(bool readOnly) override;
    void SpeedButton2Click() override;
    void Table2UNITIDChange() override;
    void BitBtn4Click();
    void BitBtn2Click();  // 代入報價單
    void BitBtn7Click();
    void DBGRIDW1DblClick();

    // The saved order numbered `no` on screen; false when there is none (an order being edited
    // stays where it is unless it is that one).
    bool LocateOrder(const QString& no);
    // The number of the saved order on screen; empty while a new one is being entered.
    QString ShownOrderNo();

  protected:
    double PriceSlot(int) override { return 0; }
    int LineStore() const override;
    void PartnerPicked(TQuery& chosen) override;

  private:
    void buildHeader(QWidget* panel);
    void setColumns();

    SalesLists lists_;
};
