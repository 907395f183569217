// TfrmCusPrint: the plain partner list on letter paper: number, name, tax number, contact,
// telephone, fax and address. It prints the customer form's list, or its own vendor query.
#pragma once

#include "basicdata/cuslistsheet.h"
#include "platform/db/dataset/query.h"

class TfrmCusPrint : public CusListSheet {
  public:
    TfrmCusPrint();
    ~TfrmCusPrint() override;

    ReportItem* qrlblCount = nullptr;
    // The vendor list's own statement.
    TQuery Query1;
};
