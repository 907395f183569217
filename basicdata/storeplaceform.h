// TStorePlaceForm: storage places; the id is typed and the table's key refuses a duplicate.
#pragma once

#include "basicdata/codetableform.h"

class TStorePlaceForm : public TCodeTableForm {
    Q_OBJECT
  public:
    explicit TStorePlaceForm(QWidget* parent = nullptr);
};
