// The content lines a package head brings onto a sales document's lines (quotation and slip).
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

class TDatabase;
class TTable;

// The placeholder codes content lines carry in CFGOODSNO; never a partner's code.
inline const QString kSpecialContent = QStringLiteral("特賣內容");
inline const QString kGiftContent = QStringLiteral("贈品內容");

inline bool IsContentMarker(const QString& cfGoodsNo) {
    return cfGoodsNo == kSpecialContent || cfGoodsNo == kGiftContent;
}

struct TPackagePart {
    QVariant goodsId, goodsNo, goodsName, formata, cost;
    double qty;
    QString marker;  // kSpecialContent or kGiftContent
    QString note;    // "特賣品" or "贈品"
};

// Package `packageId`'s special-sale goods, then for a gift package (type "G") its gifts.
std::vector<TPackagePart> PackageContents(TDatabase& db, int packageId, const QString& type);

// Writes the part's goods, cost and marker into the line being appended.
void SetPartGoods(TTable& lines, const TPackagePart& part);
