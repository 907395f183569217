// TQryGetMForm: the receivable settlement detail of one sales slip or sales return
// ("應收沖帳明細查詢"): which receivable vouchers settled it and with how much. It is the payable
// detail's dialog on the receivable voucher lines.
#pragma once

#include "documents/qrypaymform.h"

class TQryGetMForm : public TQryPayMForm {
    Q_OBJECT
  public:
    // IsReturn: 0 sales slip, 1 sales return; anything else loads nothing.
    explicit TQryGetMForm(QWidget* parent = nullptr);
};
