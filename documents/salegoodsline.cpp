// The goods line of a sales document up to its price: the goods row's values and the four price
// suggestions of the line's unit.
#include "documents/salegoodsline.h"

#include "core/boundstatement.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"

bool SaleGoodsLine::Fill(int goodsId, std::array<float, 4>& suggestions, QString& type) {
    TDatabase& db = *ctx_.database;
    int unitId = lines_.FieldValue(QStringLiteral("UNITID")).toInt();
    if (unitId < 1 || unitId > 3) unitId = 3;
    const int cusfacId = header_.FieldValue(QStringLiteral("CUSFACID")).toInt();
    // The partner's own code and last price of the goods come with its row: a typed line waits
    // for one answer of a server, not three.
    const auto g = RowBound(
        db,
        QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, FORMATA, GOODSCOST, PRICE3, PRICE3A, "
                       "PRICE2, UNIT1, UNIT2, UNIT3, UNIT12, UNIT23, GOODSTYPE, (SELECT CFGOODSNO "
                       "FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G ORDER BY SQNO LIMIT 1), "
                       "(SELECT %1 FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G ORDER BY SQNO "
                       "LIMIT 1) FROM GOODS WHERE GOODSID = :G")
            .arg(prices_.PartnerPriceColumn(unitId)),
        {{"G", goodsId}, {"C", cusfacId}});
    if (!g) return false;
    // The columns in the statement's order.
    enum {
        kId,
        kNo,
        kName,
        kFormat,
        kCost,
        kPrice3,
        kPrice3A,
        kPrice2,
        kUnit1,
        kUnit2,
        kUnit3,
        kUnit12,
        kUnit23,
        kType,
        kCfGoodsNo,
        kPartnerPrice
    };
    if (lines_.State() != dsEdit && lines_.State() != dsInsert) lines_.Edit();
    int column = kId;
    for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "FORMATA", "GOODSCOST"})
        lines_.SetFieldValue(QString::fromUtf8(f), g->at(column++));
    lines_.SetFieldValue(QStringLiteral("CFGOODSNO"), g->at(kCfGoodsNo).toString());
    lines_.SetFieldValue(QStringLiteral("UNIT"), g->at(kUnit1 + unitId - 1));

    const double unit12 = g->at(kUnit12).toDouble();
    const double unit23 = g->at(kUnit23).toDouble();
    const double price2 = g->at(kPrice2).toDouble();
    // Retail and member prices are kept per small unit, wholesale per middle unit.
    const double small = unitId == 1 ? unit23 * unit12 : unitId == 2 ? unit23 : 1;
    suggestions[0] = static_cast<float>(g->at(kPartnerPrice).toDouble());
    suggestions[1] = static_cast<float>(g->at(kPrice3).toDouble() * small);
    suggestions[2] = static_cast<float>(g->at(kPrice3A).toDouble() * small);
    suggestions[3] = static_cast<float>(unit23 == 0   ? price2
                                        : unitId == 1 ? price2 * unit12
                                        : unitId == 2 ? price2
                                                      : price2 / unit23);
    type = g->at(kType).toString();
    return true;
}
