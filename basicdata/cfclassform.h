// TCFCLASSFORM: customer and vendor grades; an empty row is dropped on save.
#pragma once

#include "basicdata/codetableform.h"

class TCFCLASSFORM : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TCFCLASSFORM(QWidget* parent = nullptr);
    void Table1BeforePost();
};
