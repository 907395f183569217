// TCHCUSFAC1FORM: the customer picker, the partner picker on the customer side.
#pragma once

#include "basicdata/tchcusfacform.h"

class TCHCUSFAC1FORM : public TCHCUSFACFORM {
    Q_OBJECT
  public:
    explicit TCHCUSFAC1FORM(QWidget* parent = nullptr)
        : TCHCUSFACFORM(PartnerKind::Customer(), parent) {}
};
