// Every kind of document line that moves stock or carries a goods cost, as data: the tables it
// reads, the columns that give its warehouse, goods, quantity, number and date, and its sign.
// The quantity recalculation, the movement list, the cost recalculation and the deletion of
// expired documents (which folds what it deletes into the opening quantities) all read the
// documents through these lists only, so a kind that changes its tables changes here alone.
// A kind whose tables are not in the database is skipped.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A kind of line that moves the stock of a warehouse.
struct TQtySource {
    QString title;          // its text in the movement list
    int sign = 1;           // +1 adds to the warehouse, -1 takes from it
    bool roundSum = false;  // the sum is rounded to 4 decimals before it is added
    QStringList tables;     // every table it reads
    QString from;           // "FROM ... WHERE ..." with the join and the finished filter
    QString storeCol, goodsCol, qtyCol, noCol, dateCol;
    // The table whose rows carry the movement and its date: deleting those rows up to a date
    // takes the movement away (an assembly receipt goes with its own date, not its order's).
    QString docTable, docDateCol;
};

// A kind of line the cost recalculation reads, with its movement type ("1" receiving, "2" sales,
// ...): the types order the lines of one date, so their texts are part of the rule.
struct TCostSource {
    QString type;
    QStringList tables;
    // "SELECT <goods> AS GOODSID, <type> AS TYPE, <no> AS INNO, <date> AS INDATE, <line> AS
    // SUBNO, <qty> AS QTY, <price> AS PRICE FROM ... WHERE ..."
    QString select;
    QString goodsCol;
    // Rewrites the cost of the goods' lines of one document (:C, :NO, :G); empty for none.
    QString costUpdate;
};

// In the order the quantity recalculation adds them.
const std::vector<TQtySource>& QtySources();
// In the order of their types.
const std::vector<TCostSource>& CostSources();

// Whether every table of a kind is among the database's table names (compared without case);
// a run reads the names once and asks for each kind.
bool TablesPresent(const QStringList& names, const QStringList& tables);
