// TCusAmtForm: the documents and vouchers that make up a partner's used credit, with the summary
// line under them. Set AmtKind (1 customer, 2 vendor) and AmtCusfacID, then ShowModal.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class QLabel;
class TDBGRIDW;

class TCusAmtForm : public TForm {
    Q_OBJECT
  public:
    explicit TCusAmtForm(QWidget* parent = nullptr);
    ~TCusAmtForm() override;

    int AmtKind = 1;
    QString AmtCusfacID;

    void FormShow();

    TQuery Query1;
    TDataSource DataSource1{&Query1};
    TDBGRIDW* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;  // the summary line
};
