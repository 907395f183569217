// The count list across counts: the lines of the stock counts by count number, goods type, name,
// warehouse and storage place, with the difference between counted and book quantity and its
// value at the goods cost. Lines never counted carry no difference.
#pragma once

#include <QString>
#include <QVariant>
#include <vector>

#include "core/boundstatement.h"

struct TCountListConditions {
    QString noFrom, noTo;  // 盤點單號
    QString typeText;      // 產品類別: a prefix of the goods' type text
    QString goodsName;     // 產品名稱
    QString storeName;     // 倉庫: the listing's warehouse (the printed sheet ignores it)
    QString place;         // 貨架: the line's storage place
    bool includeStopped = false;
};

struct TCountListRow {
    QString recountNo, goodsNo, goodsName, formata, typeA, whereA, storeName;
    double stockQty = 0, goodsCost = 0;
    QVariant recountQty;  // null: never counted
    QVariant diffQty;     // RECOUNTQTY - STOCKQTY, null when never counted
    QVariant diffAmount;  // diffQty x GOODSCOST, null when never counted

    // 產品名稱 of the grid: the name followed directly by the goods' format (規格).
    QString nameWithFormat() const { return goodsName + formata; }
};

// The listing of "執行查詢" (the selected warehouse, names beginning with the text, by goods
// number) or of the printed sheet (every warehouse, the name matched as typed, by count and goods
// number).
std::vector<TCountListRow> ReadCountList(TDatabase& db, const TCountListConditions& c,
                                         bool forSheet);
// The sum of the amount differences; never-counted lines add nothing.
double CountListTotal(const std::vector<TCountListRow>& rows);
