// The dismantling work order (DECOMP with its part lines DECOMPS), the issues and returns of the
// goods taken apart (DECGET, DECBACK), its closing, and the receipt slips of the parts
// (DECIN/DECINS).
//
// Every action is one short transaction; a refusal or failure leaves everything as it was. The
// stock movements, each stored with the row that records it:
//   DECGET rows with FINISH = 'Y':          -QTY of DECOMP.GOODSID out of STOREID
//   DECBACK rows with FINISH = 'Y':         +QTY of DECOMP.GOODSID into STOREID
//   DECINS of DECIN with FINISH = 'Y':      +QTY of GOODSID into STOREID
// Only applied issues and returns count in the quantity taken apart and in the order's cost.
#pragma once

#include <QString>
#include <QVariant>

#include "stock/workorders/assemblyrules.h"

class TDecompRules : public TWorkOrderRules {
  public:
    using TWorkOrderRules::TWorkOrderRules;

    bool Exists(const QString& decompNo) const;
    bool Closed(const QString& decompNo) const;
    // Part lines, issues and returns together: an order with any of them keeps its goods.
    int RowCount(const QString& decompNo) const;

    // "產生成品": the part lines from the bill of materials without its expendable items.
    bool GenerateParts(const QString& decompNo);
    // The cost of an issue or return row of qty: RoundMoney(qty × cost per small unit of the
    // goods taken apart); null when the goods is unknown.
    QVariant RowCost(const QString& decompNo, double qty) const;
    // "領" on an issue row and "退" on a return row (by SQNO): dated, applied, or refused.
    bool Issue(int sqno);
    bool Return(int sqno);
    // "結案": COST, LOSTMONEY, FINISHDATE2 and the parts' goods costs.
    bool Close(const QString& decompNo);

    // --- receipt slips of the parts
    QString StartReceipt(const QString& decompNo, QString slipNo = {});
    bool FillReceipt(const QString& slipNo);
    bool ConfirmReceipt(const QString& slipNo);
    void CancelReceipt(const QString& slipNo);
    bool ReceiptConfirmed(const QString& slipNo) const;

  private:
    // Issued − returned, applied rows only.
    double NetIssued(const QString& decompNo) const;
    bool Apply(int sqno, bool issue);
};
