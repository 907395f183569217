// GoodsSearch: the conditions of the goods picker and the statement they make on the caller's
// query. Every typed value is a bound parameter; the number prefix, name and format (規格) match
// their own "%" and "_" literally.
#pragma once

#include <QString>

class TQuery;

struct GoodsSearch {
    QString numberPrefix;  // GOODSNO begins with it
    QString nameContains;  // part of GOODSNAME
    QString type1, type2;  // goods-type filters, one letter each; empty = none
    QString specContains;  // part of FORMATA
    QString validOn;       // padded Minguo date the goods must be valid on; empty = any
    bool includeStopped = false;
    int storeFilter = -1;  // warehouse whose stocked goods are offered; -1 or 0 = any
    QString today;         // padded Minguo text of today, for packages valid today

    // Rewrites query's statement and parameters from the conditions (the query is closed).
    void Apply(TQuery& query) const;
};

// A LIKE pattern matching text literally ("\" is the escape character of the statements above).
QString LikeLiteral(const QString& text);
