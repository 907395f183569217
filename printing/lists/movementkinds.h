// The kinds of stock movement the ledger and the monthly report read, taken from the registry
// of document kinds (documents/documentkinds.h) in the order the ledger lists them: where each
// kind's lines are, which of them count, the column they print in and what they do to the
// balance.
//
// Invariant: the closing quantity of a warehouse equals STOCK.STARTQTY plus the signed sum of
// every kind with a sign (borrowings and lendings have none) over all dates, which is the stock
// recalculation's count.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "documents/documentkinds.h"

const std::vector<MovementKind>& LedgerKinds();

// A column of the monthly report: the sum of qty over lines of from dated in the month.
struct MonthlyColumn {
    QString field;  // "T4" ... "T19"
    QStringList tables;
    QString from, goods, qty, date;
    int openingSign;  // its sign in the opening quantity; 0: not counted there
};

const std::vector<MonthlyColumn>& MonthlyColumns();
