// TCUSFAC1FORM: the vendor form, the partner form on the vendor side.
#pragma once

#include "basicdata/cusfacform.h"

class TCUSFAC1FORM : public TCUSFACFORM {
    Q_OBJECT
  public:
    explicit TCUSFAC1FORM(QWidget* parent = nullptr) : TCUSFACFORM(PartnerKind::Vendor(), parent) {}
};
