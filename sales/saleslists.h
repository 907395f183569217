// The code lists the sales document forms (slip, return, order) read on the company connection.
#pragma once

#include <QString>
#include <QStringList>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/query.h"

class TTable;

// Salespeople, payment ways and warehouses, with the sources the header's boxes show the first
// two through.
struct SalesLists {
    TQuery sales, payWays, stores;
    TDataSource salesSource{&sales}, payWaySource{&payWays};

    // On the connection `dbName`: the warehouses are read at once (the grid's column needs them),
    // the others by Open when the form opens. The lines gain STORENM, the warehouse's name;
    // typing or picking a name writes its STOREID.
    void Prepare(const QString& dbName, TTable& lines);
    void Open() {
        sales.Open();
        payWays.Open();
    }
    // The warehouse names, in the list's order.
    QStringList StoreNames();
};
