// The open quantity of purchase-order lines (BUYS.QTYWAIT) and the receivings that name a line.
//
// Invariant: QTYWAIT of an order line = its ordered quantity less every dated receiving of kind
// "O" that names the line by order number, warehouse, goods and line letter, finished or not. It is
// rebuilt from the documents inside each write that changes either side, never adjusted by
// differences, so a lost or doubled write cannot leave it out of step.
#pragma once

#include <QString>
#include <QVariant>

class TDatabase;

// The identity of an order line as receivings name it.
struct TBuyLineKey {
    QString buyNo;
    QVariant storeId, goodsId, subNo;
};

// QTYWAIT of every stored line of one order.
void RecalcBuyBacklog(TDatabase& db, const QString& buyNo);
// What receivings took of an order line, in the small unit.
double BuyLineReceived(TDatabase& db, const TBuyLineKey& key);
// The number of a receiving that names the order line; empty when none does.
QString BuyLineReceivingNo(TDatabase& db, const TBuyLineKey& key);
