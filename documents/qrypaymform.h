// TQryPayMForm: the payable settlement detail of one receiving or purchase return ("應付沖帳明細"):
// which payable vouchers settled it and with how much. The receivable detail (TQryGetMForm) is the
// same dialog on the receivable voucher lines, so the tables and texts are its parameters.
#pragma once

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/tform.h"

class TDBGRIDW;

// The voucher lines one settlement detail reads and the texts it shows.
struct TSettlementDetail {
    QString formName, caption;
    QString voucherField, voucherTitle;  // the settling voucher's number column
    // Per IsReturn (0 the document, 1 its return): line table, document number column, title.
    QString table[2], noField[2], noTitle[2];
    QString readError;  // before the engine's message
};

class TQryPayMForm : public TForm {
    Q_OBJECT
  public:
    explicit TQryPayMForm(QWidget* parent = nullptr);

    QString DocNo;
    int IsReturn = 0;  // 0 the document, 1 its return; anything else loads nothing

    TQuery qryData;
    TDataSource DataSource1{&qryData};
    TDBGRIDW* DBGrid1 = nullptr;

    void FormShow();

  protected:
    TQryPayMForm(QWidget* parent, TSettlementDetail detail);

  private:
    TSettlementDetail detail_;
};
