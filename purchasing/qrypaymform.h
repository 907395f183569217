// TQryPayMForm: the payable settlement detail of one receiving or purchase return ("應付沖帳明細"):
// which payable vouchers settled it and with how much.
#pragma once

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

class TQryPayMForm : public TForm {
    Q_OBJECT
  public:
    explicit TQryPayMForm(QWidget* parent = nullptr);

    QString DocNo;
    int IsReturn = 0;  // 0 receiving, 1 purchase return

    TQuery qryData;
    TDataSource DataSource1{&qryData};
    TDBGRIDW* DBGrid1 = nullptr;

    void FormShow();
};
