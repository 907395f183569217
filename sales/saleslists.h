// The code lists the sales document forms (slip, return, order) read on the company connection.
#pragma once

#include <QString>
#include <QStringList>

class TQuery;
class TTable;

// Salespeople, payment ways and warehouses on the connection `dbName`: the warehouses are read at
// once (the grid's column needs them), the others when the form opens. The lines gain STORENM,
// the warehouse's name; typing or picking a name writes its STOREID.
void PrepareSalesLists(const QString& dbName, TQuery& sales, TQuery& payWays, TQuery& stores,
                       TTable& lines);
// The warehouse names of the list, in its order.
QStringList StoreNames(TQuery& stores);
