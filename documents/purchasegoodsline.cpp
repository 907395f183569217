// The goods line of a purchase document: the goods row's values and the three price suggestions
// of the line's unit.
#include "documents/purchasegoodsline.h"

#include "core/boundstatement.h"
#include "core/stockupdates.h"
#include "core/systemsettings.h"
#include "platform/db/database.h"
#include "platform/db/dataset/lightstatement.h"
#include "platform/db/dataset/query.h"

void PurchaseGoodsLine::Fill(int goodsId, std::array<float, 3>& suggestions) {
    TDatabase& db = *ctx_.database;
    const auto g = RowBound(db,
                            QStringLiteral("SELECT GOODSID, GOODSNO, GOODSNAME, FORMATA, PRICE2, "
                                           "UNIT1, UNIT2, UNIT3, UNIT12, UNIT23 FROM GOODS WHERE "
                                           "GOODSID = :G"),
                            {{"G", goodsId}});
    if (!g) return;
    // The columns in the statement's order.
    enum { kId, kNo, kName, kFormat, kPrice2, kUnit1, kUnit2, kUnit3, kUnit12, kUnit23 };
    if (lines_.State() != dsEdit && lines_.State() != dsInsert) lines_.Edit();
    int column = kId;
    for (const char* f : {"GOODSID", "GOODSNO", "GOODSNAME", "FORMATA"})
        lines_.SetFieldValue(QString::fromUtf8(f), g->at(column++));
    const int cusfacId = header_.FieldValue(QStringLiteral("CUSFACID")).toInt();
    lines_.SetFieldValue(QStringLiteral("CFGOODSNO"), GetCfGoodsNo(ctx_, cusfacId, goodsId));
    int unitId = lines_.FieldValue(QStringLiteral("UNITID")).toInt();
    if (unitId >= 1 && unitId <= 3)
        lines_.SetFieldValue(QStringLiteral("UNIT"), g->at(kUnit1 + unitId - 1));
    const double price2 = g->at(kPrice2).toDouble();
    const double unit12 = g->at(kUnit12).toDouble();
    const double unit23 = g->at(kUnit23).toDouble();
    // A history price kept in another unit than the line's is brought to the line's unit: lines
    // copied in are priced per small unit while a typed line starts in the large one, and a
    // vendor's price is no less known for that.
    const double perMiddle = unit23 != 0 ? unit23 : 1,
                 perLarge = (unit12 != 0 ? unit12 : 1) * perMiddle;
    auto inLineUnit = [&](TDataSet& row) {
        const double small = row.FieldByName(prices_.Field())->AsFloat();
        const double middle = row.FieldByName(prices_.Field() + QLatin1Char('M'))->AsFloat();
        const double large = row.FieldByName(prices_.Field() + QLatin1Char('L'))->AsFloat();
        const double own = unitId == 1 ? large : unitId == 2 ? middle : small;
        if (own != 0 || (unitId < 1 || unitId > 3)) return own;
        const double perSmall = small != 0    ? small
                                : middle != 0 ? middle / perMiddle
                                              : large / perLarge;
        return unitId == 1 ? perSmall * perLarge : unitId == 2 ? perSmall * perMiddle : perSmall;
    };
    const QString priceColumns = QStringLiteral("%1, %1M, %1L").arg(prices_.Field());
    const auto own =
        OpenBound(db,
                  QStringLiteral("SELECT %1 FROM HISTORY WHERE CUSFACID = :C AND GOODSID = :G")
                      .arg(priceColumns),
                  {{"C", cusfacId}, {"G", goodsId}});
    suggestions[0] = own->IsEmpty() ? 0.0f : static_cast<float>(inLineUnit(*own));
    // The small unit's wholesale price of goods without a middle-to-small factor: undivided.
    // Unit factors never set on the goods count as 1.
    suggestions[1] = static_cast<float>(unitId == 1   ? price2 * (unit12 != 0 ? unit12 : 1)
                                        : unitId == 2 ? price2
                                        : unit23 != 0 ? price2 / unit23
                                                      : price2);
    // Only the latest row is read: a goods bought from many vendors has as many rows.
    const auto latest = OpenBound(
        db,
        QStringLiteral("SELECT %1 FROM HISTORY WHERE GOODSID = :G AND INUPDDATE IS NOT NULL "
                       "ORDER BY INUPDDATE DESC, SQNO DESC LIMIT 1")
            .arg(priceColumns),
        {{"G", goodsId}});
    suggestions[2] = latest->IsEmpty() ? 0.0f : static_cast<float>(inLineUnit(*latest));
    const int kind = ReadSystemsValue(db, QStringLiteral("InPiKind")).toInt();
    // A kind that names no slot leaves the price as entered.
    if (kind >= 0 && kind <= 2)
        lines_.SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(suggestions[kind]));
}
