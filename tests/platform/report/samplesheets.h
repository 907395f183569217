// Two sheets in the manner of the printed slips, built on in-memory rows: a material sheet on
// A4 (page head, column heads with "＝" rule, lines, page footer with sums and signature) and a
// receiving slip on 216 x 140 paper (document header per page, ruled frame, eight lines a page).
#pragma once

#include "platform/report/memorydatasource.h"
#include "platform/report/report.h"

struct MaterialSheet {
    MemoryDataSource lines{
        {"GOODSNO", "GOODSNAME", "UNIT3", "QTY", "STOCKCOST", "TRUEQTY", "NOTE"}};
    Report report;
    explicit MaterialSheet(int rows = 3);
};

struct ReceivingSlips {
    MemoryDataSource headers{{"INNO", "CORP", "INDATE", "MONEYA", "TAXMONEY", "TMONEY"}};
    MemoryDataSource lines{{"INNO", "GOODSNO", "GOODSNAME", "UNIT", "QTYU", "PRICEU", "DISCOUNT"}};
    Report report;
    // Line counts of the documents A001, A002, ...
    explicit ReceivingSlips(const std::vector<int>& lineCounts);
};
