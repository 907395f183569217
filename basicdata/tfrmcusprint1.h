// TfrmCusPrint1: the wide 132-column partner list on custom paper 350 mm wide, with the three
// telephones and the line of business; its length and margins are set before each preview.
#pragma once

#include "basicdata/cuslistsheet.h"

class TfrmCusPrint1 : public CusListSheet {
  public:
    TfrmCusPrint1();

    ReportItem* Count = nullptr;
};
