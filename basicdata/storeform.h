// TSTOREFORM: warehouses, with a tab listing the warehouse's stock rows.
#pragma once

#include "basicdata/codetableform.h"
#include "basicdata/codetablerules.h"

class DBMemo;
class QTabWidget;

class TSTOREFORM : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TSTOREFORM(QWidget* parent = nullptr);

    TTable Table2;  // STOCK of the current warehouse
    TTable GoodsLookup, BuyerLookup;
    TDataSource DataSource2{&Table2};
    QTabWidget* PageControl1;
    DBMemo* NoteMemo;
    TDBGRIDW* DBGRIDW3;

  protected:
    void EditStateChanged() override;

  private:
    CodeTableRules rules_;
};
