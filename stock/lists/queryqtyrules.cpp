// The stock quantity query's statement.
#include "stock/lists/queryqtyrules.h"

#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "stock/slips/stockslip.h"

// Builds the statement text and appends each condition's value to params under the name its
// placeholder uses, so the caller binds params when it opens the text. An empty or null field in c
// adds neither text nor value. With a goods-number prefix, GOODS is named first in the FROM, and
// its rows are joined to STOCK through the WHERE's GOODSID equality.
QString QueryQtySql(TDatabase& db, const TQtyConditions& c, BoundParams& params) {
    // A number prefix reads its goods by the number's index and then their stock rows.
    QString sql = QStringLiteral(
                      "SELECT STOCK.*, GOODS.GOODSNO, GOODS.GOODSNAME, STORE.STORENAME, "
                      "BUYER.NAMEA AS BUYERNAME FROM %1 LEFT JOIN STORE ON STORE.STOREID = "
                      "STOCK.STOREID LEFT JOIN BUYER ON BUYER.BUYERID = STOCK.BUYER WHERE "
                      "STOCK.GOODSID = GOODS.GOODSID")
                      .arg(c.goodsNo.isEmpty() ? QStringLiteral("STOCK JOIN GOODS")
                                               : QStringLiteral("GOODS CROSS JOIN STOCK"));
    // The warehouse is looked up by its name, and only the first column of the first row found is
    // bound as :S.
    if (!c.storeName.isEmpty()) {
        const auto s =
            OpenBound(db, QStringLiteral("SELECT STOREID FROM STORE WHERE STORENAME = :N"),
                      {{"N", c.storeName}});
        if (!s->IsEmpty()) {
            sql += QStringLiteral(" AND STOCK.STOREID = :S");
            params.emplace_back(QStringLiteral("S"), s->Fields()[0]->AsVariant());
        }
    }
    if (!c.goodsNo.isEmpty()) {
        // The prefix becomes the two bounds PrefixBounds returns, compared as a half-open range
        // (>= from, < below).
        const auto [from, below] = PrefixBounds(c.goodsNo);
        sql += QStringLiteral(" AND GOODS.GOODSNO >= :NO1 AND GOODS.GOODSNO < :NO2");
        params.emplace_back(QStringLiteral("NO1"), from);
        params.emplace_back(QStringLiteral("NO2"), below);
    }
    if (!c.goodsName.isEmpty()) {
        sql += QStringLiteral(" AND GOODS.GOODSNAME LIKE :NAME");
        // '%' is added to the bound value rather than the text, so a typed "AB" matches names
        // beginning with AB.
        params.emplace_back(QStringLiteral("NAME"), c.goodsName + QLatin1Char('%'));
    }
    // A type id counts only when it is not null and its text is not empty, so an empty-string id
    // adds no condition.
    if (!c.typeId.isNull() && !c.typeId.toString().isEmpty()) {
        sql += QStringLiteral(" AND GOODS.TYPEID = :T");
        params.emplace_back(QStringLiteral("T"), c.typeId);
    }
    if (!c.placeId.isNull() && !c.placeId.toString().isEmpty()) {
        sql += QStringLiteral(" AND STOCK.PLACEID = :P");
        params.emplace_back(QStringLiteral("P"), c.placeId);
    }
    // Rows come grouped by warehouse, then by goods number within each warehouse.
    return sql + QStringLiteral(" ORDER BY STOCK.STOREID, GOODS.GOODSNO, GOODS.GOODSNAME");
}
