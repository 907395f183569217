// The verification rules: the list of stock rows of a chosen range, the stock quantity
// recalculation, the goods cost recalculation with its trace, and the movement list of one
// warehouse and goods. Plain C++ over the company connection; the form only asks and shows.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "core/boundstatement.h"

// The range radio buttons, in screen order.
enum class TRecalcRange {
    AllGoods,
    GoodsName,
    GoodsType,
    StorePlace,
    GoodsNoPrefix,
    SingleGoodsNo
};

struct TRecalcConditions {
    QVariant storeId;  // null: "全部倉庫"
    TRecalcRange range = TRecalcRange::AllGoods;
    QString goodsName{};
    // The chosen list positions (-1: none) and the ids found there.
    int type1Pos = -1, type2Pos = -1;
    QVariant type1Id{}, type2Id{};
    int place1Pos = -1, place2Pos = -1;
    QVariant place1Id{}, place2Id{};
    QString goodsNoPrefix{};
    QStringList goodsNos{};
};

// The refusal of the conditions, in the order the checks run; empty when the list can be read.
QString CheckRecalcConditions(const TRecalcConditions& c);
// The list statement of the conditions and its values.
QString RecalcListSql(const TRecalcConditions& c, BoundParams& params);

// A goods number typed into the single-number list: empty when it may be added, else the
// refusal (the number followed by "產品編號找不到！" or "產品編號己重複！"). The goods' name is
// returned in name.
QString CheckSingleGoodsNo(TDatabase& db, const QVariant& storeId, const QString& goodsNo,
                           const QStringList& already, QString& name);

// The list holds at most this many rows before a run asks first.
constexpr int kQtyRowsWithoutQuestion = 500;
constexpr int kCostRowsWithoutQuestion = 200;

struct TStockRow {
    int storeId = 0;
    int goodsId = 0;
    double startQty = 0;
};

// Called with the rows or goods done and the total; false stops the run after what is done.
using TRecalcProgress = std::function<bool(int done, int total)>;

// Rewrites STOCKQTY of every row as its opening quantity plus every finished movement; returns the
// rows written (all of them unless the progress stopped the run).
int RecalcStockQty(TDatabase& db, const std::vector<TStockRow>& rows,
                   const TRecalcProgress& progress = {});

// The quantity of one row as the recalculation computes it, read now.
double RecalculatedQty(TDatabase& db, int storeId, int goodsId, double startQty);

enum class TCostMethod { Fixed, Latest, Weighted, Unknown };
TCostMethod CostMethodOf(const QString& costType);  // "固定成本", "最新成本", "加權平均成本"

// The goods of the rows, each once, in the order of its first row.
std::vector<int> GoodsOfRows(const std::vector<TStockRow>& rows);

// Empties CALCCOST, then rewrites the cost of each goods by the method, one goods per
// transaction, tracing each step into CALCCOST; returns the goods done. An unknown method does
// nothing and returns 0.
int RecalcGoodsCost(TDatabase& db, TCostMethod method, const std::vector<int>& goods,
                    const TRecalcProgress& progress = {});

// Fills CALCSTOCK with the movements of the goods in the warehouse in date order with the running
// balance; returns the last balance ("目前數量").
double BuildMovementList(TDatabase& db, int storeId, int goodsId);

// Writes the grid's titles joined by "," and one line per row of its texts cleaned for a comma
// separated file; false when the file cannot be written.
bool WriteGridText(const QString& fileName, const QStringList& titles,
                   const std::vector<QStringList>& rows);
