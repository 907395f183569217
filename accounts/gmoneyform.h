// TGMONEYFORM and TPMONEYFORM: the receivable and the payable settlement vouchers.
#pragma once

#include "accounts/settleform.h"

class TGMONEYFORM : public TSettleForm {
    Q_OBJECT
  public:
    explicit TGMONEYFORM(QWidget* parent = nullptr)
        : TSettleForm(TSettleKind::Receivable(), parent) {}
};

class TPMONEYFORM : public TSettleForm {
    Q_OBJECT
  public:
    explicit TPMONEYFORM(QWidget* parent = nullptr) : TSettleForm(TSettleKind::Payable(), parent) {}
};
