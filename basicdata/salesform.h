// TSALESFORM: salespeople; the id is proposed when a row is added and drawn again when it is
// saved; a salesperson still referenced is not deleted; "列印" previews the list.
#pragma once

#include "basicdata/codetableform.h"
#include "basicdata/codetablerules.h"

class TSALESFORM : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TSALESFORM(QWidget* parent = nullptr);

    QPushButton* PrintBtn;  // "列印"
    QPushButton* LeaveBtn;  // "離開"
    DBEdit* NameEdit;

    void PrintBtnClick();

  private:
    CodeTableRules rules_;
};
