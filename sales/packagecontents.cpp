// The content lines of a package, read from its special-sale and gift tables.
#include "sales/packagecontents.h"

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"

// Builds the parts in two passes over one vector: the special-sale rows of GIFTBUY come first,
// then, only for a gift package, the rows of GIFTS. Each pass keeps its table's SQNO order. A
// package id with no rows in either table gives an empty vector.
std::vector<TPackagePart> PackageContents(TDatabase& db, int packageId, const QString& type) {
    std::vector<TPackagePart> parts;
    // One pass runs sql with the package id bound to :ID and appends a part per row. The cost
    // column is passed in because the two tables name it differently (STOCKCOST and GOODSCOST).
    // Every part of a pass carries the same marker and note.
    auto read = [&](const QString& sql, const QString& costField, const QString& marker,
                    const QString& note) {
        auto q = OpenBound(db, sql, {{"ID", packageId}});
        for (q->First(); !q->Eof(); q->Next())
            parts.push_back(
                {q->FieldByName("GOODSID")->AsVariant(), q->FieldByName("GOODSNO")->AsVariant(),
                 q->FieldByName("GOODSNAME")->AsVariant(), q->FieldByName("FORMATA")->AsVariant(),
                 q->FieldByName(costField)->AsVariant(), q->FieldByName("QTY")->AsFloat(), marker,
                 note});
    };
    read(
        QStringLiteral("SELECT GIFTBUY.GOODSID, GIFTBUY.GOODSNO, GIFTBUY.QTY, GIFTBUY.STOCKCOST, "
                       "GOODS.GOODSNAME, GOODS.FORMATA FROM GIFTBUY, GOODS WHERE GIFTBUY.GOODSID = "
                       "GOODS.GOODSID AND GIFTBUY.GIFTID = :ID ORDER BY GIFTBUY.SQNO"),
        QStringLiteral("STOCKCOST"), kSpecialContent, QStringLiteral("特賣品"));
    // The type must be exactly "G"; any other value, including a lower-case "g" or an empty
    // string, brings no gift rows.
    if (type == QStringLiteral("G"))
        read(
            QStringLiteral("SELECT GIFTS.GOODSID, GIFTS.GOODSNO, GIFTS.QTY, GIFTS.GOODSCOST, "
                           "GOODS.GOODSNAME, GOODS.FORMATA FROM GIFTS, GOODS WHERE GIFTS.GOODSID = "
                           "GOODS.GOODSID AND GIFTS.GIFTID = :ID ORDER BY GIFTS.SQNO"),
            QStringLiteral("GOODSCOST"), kGiftContent, QStringLiteral("贈品"));
    return parts;
}

// Writes only into the record being appended. Quantity and note are left to the caller. The marker
// lands in CFGOODSNO, where IsContentMarker tells content lines from a partner's own goods code.
void SetPartGoods(TTable& lines, const TPackagePart& part) {
    lines.SetFieldValue(QStringLiteral("GOODSID"), part.goodsId);
    lines.SetFieldValue(QStringLiteral("GOODSNO"), part.goodsNo);
    lines.SetFieldValue(QStringLiteral("GOODSNAME"), part.goodsName);
    lines.SetFieldValue(QStringLiteral("FORMATA"), part.formata);
    lines.SetFieldValue(QStringLiteral("GOODSCOST"), part.cost);
    lines.SetFieldValue(QStringLiteral("CFGOODSNO"), part.marker);
}
