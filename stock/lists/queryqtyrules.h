// The stock quantity query: the stock rows of the goods, one per warehouse and goods, filtered by
// warehouse, goods number and name (each a prefix), goods type and storage place.
#pragma once

#include <QString>
#include <QVariant>

#include "core/boundstatement.h"

struct TQtyConditions {
    QString storeName;  // a warehouse name; one no warehouse has sets no condition
    QString goodsNo;    // prefix
    QString goodsName;  // prefix
    QVariant typeId;    // null: no condition
    QVariant placeId;   // null: no condition
};

// The statement and its values; the warehouse name is resolved to its id on db.
QString QueryQtySql(TDatabase& db, const TQtyConditions& c, BoundParams& params);
