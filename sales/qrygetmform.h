// TQryGetMForm: the receivable settlement detail of one sales slip or sales return
// ("應收沖帳明細查詢"): which receivable vouchers settled it and with how much.
#pragma once

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

class TQryGetMForm : public TForm {
    Q_OBJECT
  public:
    explicit TQryGetMForm(QWidget* parent = nullptr);

    QString DocNo;
    int IsReturn = 0;  // 0 sales slip, 1 sales return; anything else loads nothing

    TQuery qryData;
    TDataSource DataSource1{&qryData};
    TDBGRIDW* DBGrid1 = nullptr;

    void FormShow();
};
