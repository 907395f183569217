// TGOODSSFORM: the special-sale package form, the package form with type "S".
#pragma once

#include "basicdata/tgoodsgform.h"

class TGOODSSFORM : public TGOODSGFORM {
    Q_OBJECT
  public:
    explicit TGOODSSFORM(QWidget* parent = nullptr) : TGOODSGFORM(QChar('S'), parent) {}
};
