// TBUYERFORM: warehouse keepers and buyers; the id is drawn when a new row is saved.
#pragma once

#include "basicdata/codetableform.h"
#include "basicdata/codetablerules.h"

class TBUYERFORM : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TBUYERFORM(QWidget* parent = nullptr);

  private:
    CodeTableRules rules_;
};
