// The verification rules on a small installation: the stock recalculation counts every finished
// movement and nothing unfinished, the three cost methods give the hand-computed costs and trace,
// and the movement list runs in Big5 order to the recalculated quantity.
#include <QFile>

#include "core/boundstatement.h"
#include "platform/text/big5.h"
#include "recalcfixture.h"
#include "stock/recalc/recalcrules.h"

namespace {

class RecalcRules : public RecalcFixture {
  protected:
    // Warehouse 1 and 2 of A001 and A002 on 114/01/05, each kind once finished and once not.
    void seedMovements() {
        const QString d = QStringLiteral("114/01/05");
        doc("INDATA", "INDATAS", "INNO", "INDATE", "R1", d, ", FINISH", ", 'Y'", {{1, 1, 8, 7}});
        doc("INDATA", "INDATAS", "INNO", "INDATE", "R2", d, "", "", {{1, 1, 100, 7}});
        doc("INDATAB", "INDATABS", "INBNO", "INBDATE", "B1", d, ", FINISH", ", 'Y'",
            {{1, 1, 2, 7}});
        doc("INDATAB", "INDATABS", "INBNO", "INBDATE", "B2", d, ", FINISH", ", 'N'",
            {{1, 1, 50, 7}});
        doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S1", d, ", FINISH", ", 'Y'",
            {{1, 1, 3, 20}});
        doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S2", d, "", "", {{1, 1, 40, 20}});
        doc("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "SB1", d, ", FINISH", ", 'Y'",
            {{1, 1, 1, 20}});
        doc("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "SB2", d, "", "", {{1, 1, 9, 20}});
        doc("MOVEA", "MOVES", "MOVENO", "MOVEDATE", "M1", d, ", SOURCE, TARGET, FINISH",
            ", 1, 2, 'Y'", {{0, 1, 4, 0}});
        doc("MOVEA", "MOVES", "MOVENO", "MOVEDATE", "M2", d, ", SOURCE, TARGET", ", 1, 2",
            {{0, 1, 30, 0}});
        doc("ADJUST", "ADJUSTS", "QTYADJNO", "ADJDATE", "A1", d, ", STOREID, SURE", ", 1, 'Y'",
            {{0, 1, -0.5, 0}}, "ADJQTY");
        doc("ADJUST", "ADJUSTS", "QTYADJNO", "ADJDATE", "A2", d, ", STOREID", ", 1",
            {{0, 1, 99, 0}}, "ADJQTY");
        doc("GOODSIO", "GOODSIOS", "GOODSIONO", "GOODSIODATE", "IO1", d, ", FINISH", ", 'Y'",
            {{2, 1, -1, 0}});
        doc("GOODSIO", "GOODSIOS", "GOODSIONO", "GOODSIODATE", "IO2", d, "", "", {{2, 1, 20, 0}});
    }
    std::vector<TStockRow> allRows() { return {{1, 1, 10}, {2, 1, 0}, {1, 2, 1.23456}, {1, 4, 0}}; }
    QString trace() {
        return rows(
            "SELECT GOODSID, TITLE, INNO, INDATE, NOWQTY, NOWAMT, NOWALL, CALCNOTE, "
            "AVGQTY, AVGCOST FROM CALCCOST ORDER BY SQNO");
    }
};

TEST_F(RecalcRules, StockIsTheOpeningQuantityPlusEveryFinishedMovement) {
    seedMovements();
    exec("UPDATE STOCK SET STOCKQTY = 777");
    EXPECT_EQ(RecalcStockQty(*db_, allRows()), 4);
    // 10 + 8 received - 2 returned - 3 sold + 1 taken back - 4 moved out - 0.5 adjusted.
    EXPECT_DOUBLE_EQ(stockQty(1, 1), 9.5);
    EXPECT_DOUBLE_EQ(stockQty(2, 1), 3);       // 4 moved in, 1 taken out by the other goods out
    EXPECT_DOUBLE_EQ(stockQty(1, 2), 1.2346);  // no movement: the opening rounded
    EXPECT_DOUBLE_EQ(stockQty(1, 4), 0);
    EXPECT_DOUBLE_EQ(stockQty(1, 3), 777);  // not listed, not touched
}

// Retail sales and dismantling rows count once their tables are there: the retail sale from its
// header's warehouse, a dismantling issue or return only once dated.
TEST_F(RecalcRules, RetailCountsWhenItsTablesExistAndDismantlingOnceApplied) {
    exec("INSERT INTO RETAILS (SALENO, SALEDATE, STOREID) VALUES ('P1', '114/01/05', 2)");
    exec(
        "INSERT INTO RETAILSS (SALENO, GOODSID, QTY, PRICE, GOODSCOST) VALUES ('P1', 1, 2, 30, 0)");
    exec("INSERT INTO DECOMP (DECOMPNO, DECOMPDATE, GOODSID) VALUES ('D1', '114/01/05', 1)");
    // Only rows applied by their button (FINISH 'Y') moved stock.
    exec(
        "INSERT INTO DECGET (DECGETNO, DECOMPNO, DECGETDATE, STOREID, QTY, GOODSCOST, FINISH) "
        "VALUES ('G1', 'D1', '114/01/06', 1, 3, 0, 'Y'), ('G2', 'D1', '   /  /  ', 1, 50, 0, ''), "
        "('G3', 'D1', '114/01/07', 1, 60, 0, NULL)");
    RecalcStockQty(*db_, allRows());
    EXPECT_DOUBLE_EQ(stockQty(1, 1), 7);   // 10 - 3 issued for dismantling
    EXPECT_DOUBLE_EQ(stockQty(2, 1), -2);  // sold at the counter of warehouse 2
}

TEST_F(RecalcRules, AStoppedRunKeepsTheBatchesItWrote) {
    // Two whole batches and part of a third; the run is stopped after the second.
    const int batch = kValuesRowsAtOnce;
    const int count = 2 * batch + 50;
    exec("UPDATE STOCK SET STOCKQTY = 777");
    exec(QStringLiteral("WITH RECURSIVE N(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM N "
                        "WHERE value < %1) INSERT INTO GOODS (GOODSID, GOODSNO, GOODSTYPE) SELECT "
                        "100 + value, 'X' || value, 'N' FROM N")
             .arg(count));
    exec(QStringLiteral("WITH RECURSIVE N(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM N "
                        "WHERE value < %1) INSERT INTO STOCK (STOREID, GOODSID, STARTQTY, "
                        "STOCKQTY) SELECT 1, 100 + value, 1, 777 FROM N")
             .arg(count));
    std::vector<TStockRow> rows;
    for (int i = 1; i <= count; ++i) rows.push_back({1, 100 + i, 1});
    int calls = 0;
    EXPECT_EQ(RecalcStockQty(*db_, rows, [&](int, int) { return ++calls < 2; }), 2 * batch);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID > 100 AND STOCKQTY = 1").toInt(),
              2 * batch);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM STOCK WHERE GOODSID > 100 AND STOCKQTY = 777").toInt(),
              50);
}

// The hand-computed fixture of the cost methods: A001 opens with 10 at 5 in warehouse 1.
class CostMethods : public RecalcRules {
  protected:
    void SetUp() override {
        RecalcRules::SetUp();
        doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S0", "114/01/01", "", "", {{1, 1, 1, 20}});
        doc("INDATA", "INDATAS", "INNO", "INDATE", "R1", "114/01/05", "", "", {{1, 1, 10, 7}});
        // Dated with the receiving: the receiving comes first.
        doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S1", "114/01/05", "", "", {{1, 1, 4, 20}});
        doc("GOODSIO", "GOODSIOS", "GOODSIONO", "GOODSIODATE", "IO1", "114/01/06", "", "",
            {{1, 1, -2, 0}});
        doc("INDATA", "INDATAS", "INNO", "INDATE", "R2", "114/01/07", "", "", {{1, 1, 6, 9.5}});
        doc("OUTDATB", "OUTDATBS", "OUTBNO", "OUTBDATE", "SB1", "114/01/08", "", "",
            {{1, 1, 1, 20}});
        doc("INDATA", "INDATAS", "INNO", "INDATE", "R3", "114/01/08", "", "", {{1, 1, 0, 100}});
        // Another goods' sale keeps its cost.
        doc("OUTDATA", "OUTDATAS", "OUTNO", "OUTDATE", "S9", "114/01/05", "", "", {{1, 2, 1, 20}});
        exec("UPDATE OUTDATAS SET GOODSCOST = 0.7");
        exec("UPDATE OUTDATBS SET GOODSCOST = 0.7");
        exec("UPDATE GOODSIOS SET GOODSCOST = 1.5");
    }
    QString lineCosts() {
        return rows(
            "SELECT 'S', OUTNO, GOODSID, GOODSCOST FROM OUTDATAS UNION ALL SELECT 'B', "
            "OUTBNO, GOODSID, GOODSCOST FROM OUTDATBS UNION ALL SELECT 'IO', GOODSIONO, "
            "GOODSID, GOODSCOST FROM GOODSIOS ORDER BY 1, 2");
    }
    double goodsCost(int id) {
        return scalar("SELECT GOODSCOST FROM GOODS WHERE GOODSID = :G", {{"G", id}}).toDouble();
    }
};

TEST_F(CostMethods, FixedCostIsTheRoundedOpeningCostOnEverySalesSideLine) {
    exec("UPDATE GOODS SET NEWCOST = 5.12345 WHERE GOODSID = 1");
    EXPECT_EQ(RecalcGoodsCost(*db_, TCostMethod::Fixed, {1}), 1);
    EXPECT_EQ(lineCosts(),
              "B|SB1|1|5.1235|\nIO|IO1|1|1.5|\nS|S0|1|5.1235|\nS|S1|1|5.1235|\nS|S9|2|0.7|\n");
    EXPECT_DOUBLE_EQ(goodsCost(1), 5.1235);
    EXPECT_EQ(trace(), "1|期初成本||||5.1235|||||\n");
}

TEST_F(CostMethods, LatestCostFollowsTheLastPricedReceiving) {
    exec("UPDATE GOODS SET NEWCOST = 5.12345 WHERE GOODSID = 1");
    RecalcGoodsCost(*db_, TCostMethod::Latest, {1});
    // S0 comes before any receiving and keeps the opening cost as it is; R3 of quantity 0 still
    // sets the price, and comes before the return of its date.
    EXPECT_EQ(lineCosts(),
              "B|SB1|1|100|\nIO|IO1|1|1.5|\nS|S0|1|5.12345|\nS|S1|1|7|\nS|S9|2|0.7|\n");
    EXPECT_DOUBLE_EQ(goodsCost(1), 100);
    EXPECT_EQ(trace(),
              "1|期初成本|||0|5.12345|0||||\n"
              "1|進貨單|R1|114/01/05|10|7|70||||\n"
              "1|進貨單|R2|114/01/07|6|9.5|57||||\n"
              "1|進貨單|R3|114/01/08|0|100|0||||\n");
}

TEST_F(CostMethods, LatestCostWithoutAPricedReceivingIsTheRoundedOpeningCost) {
    exec("DELETE FROM INDATAS");
    exec("UPDATE GOODS SET NEWCOST = 5.12345 WHERE GOODSID = 1");
    RecalcGoodsCost(*db_, TCostMethod::Latest, {1});
    EXPECT_DOUBLE_EQ(goodsCost(1), 5.1235);
}

TEST_F(CostMethods, WeightedAverageMovesOnlyWithReceivings) {
    RecalcGoodsCost(*db_, TCostMethod::Weighted, {1});
    // S0 takes 1 of the 10 at 5 first; (9 x 5 + 10 x 7) / 19 = 6.0526; 19 - 4 - 2 = 13 left;
    // (13 x 6.0526 + 6 x 9.5) / 19 = 7.1413; R3 of quantity 0 moves nothing.
    EXPECT_EQ(lineCosts(),
              "B|SB1|1|7.1413|\nIO|IO1|1|6.0526|\nS|S0|1|5|\nS|S1|1|6.0526|\nS|S9|2|0.7|\n");
    EXPECT_DOUBLE_EQ(goodsCost(1), 7.1413);
    EXPECT_EQ(trace(),
              "1|期初數量及成本|||10|5|50|期初數量及成本|10|5|\n"
              "1|進貨單|R1|114/01/05|10|7|70|這次的平均成本 ＝(45＋70)／(9＋10) |19|6.0526|\n"
              "1|進貨單|R2|114/01/07|6|9.5|57|這次的平均成本 ＝(78.6838＋57)／(13＋6) |19|7.1413|\n"
              "1|進貨單|R3|114/01/08|0|100|0||19|7.1413|\n"
              "1|最後算出平均成本|||0|0|0|最後算出平均成本|20|7.1413|\n");
}

// The opening of 10 at 5 and a receiving of 10 at 7 average to 6, the note showing 50, 70, 10, 10.
TEST_F(CostMethods, WeightedAverageOfTheOpeningAndOneReceiving) {
    exec("DELETE FROM OUTDATAS WHERE OUTNO = 'S0'");
    RecalcGoodsCost(*db_, TCostMethod::Weighted, {1});
    EXPECT_EQ(scalar("SELECT CALCNOTE FROM CALCCOST WHERE INNO = 'R1'").toString(),
              "這次的平均成本 ＝(50＋70)／(10＋10) ");
    EXPECT_DOUBLE_EQ(scalar("SELECT AVGCOST FROM CALCCOST WHERE INNO = 'R1'").toDouble(), 6);
    // No opening quantity: the average starts at 0, so lines before the first receiving carry 0.
    exec("UPDATE STOCK SET STARTQTY = 0");
    exec("INSERT INTO OUTDATAS (OUTNO, STOREID, GOODSID, QTY) VALUES ('S0', 1, 1, 1)");
    RecalcGoodsCost(*db_, TCostMethod::Weighted, {1});
    EXPECT_DOUBLE_EQ(scalar("SELECT GOODSCOST FROM OUTDATAS WHERE OUTNO = 'S0'").toDouble(), 0);
}

// Sold before received: S0 takes 15 of the opening 10, so R1 finds -5 and its price 7 is the
// cost, as finishing it set it; S1 and IO1 leave -1 and R2's 9.5 is the cost again. Weighing
// against the negative stock made them 9 and 10. The other methods never look at the stock.
TEST_F(CostMethods, AReceiptAfterSalesBelowZeroCostsItsPriceInEveryMethod) {
    exec("UPDATE OUTDATAS SET QTY = 15 WHERE OUTNO = 'S0'");
    struct Case {
        TCostMethod method;
        const char* lineCosts;
        double cost;
    };
    const Case cases[] = {
        {TCostMethod::Weighted, "B|SB1|1|9.5|\nIO|IO1|1|7|\nS|S0|1|5|\nS|S1|1|7|\nS|S9|2|0.7|\n",
         9.5},
        {TCostMethod::Latest, "B|SB1|1|100|\nIO|IO1|1|1.5|\nS|S0|1|5|\nS|S1|1|7|\nS|S9|2|0.7|\n",
         100},
        {TCostMethod::Fixed, "B|SB1|1|5|\nIO|IO1|1|1.5|\nS|S0|1|5|\nS|S1|1|5|\nS|S9|2|0.7|\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method));
        exec("UPDATE GOODSIOS SET GOODSCOST = 1.5");
        RecalcGoodsCost(*db_, c.method, {1});
        EXPECT_EQ(lineCosts(), QString::fromUtf8(c.lineCosts));
        EXPECT_DOUBLE_EQ(goodsCost(1), c.cost);
    }
    RecalcGoodsCost(*db_, TCostMethod::Weighted, {1});
    EXPECT_EQ(rows("SELECT INNO, CALCNOTE, AVGQTY, AVGCOST FROM CALCCOST WHERE INNO <> '' "
                   "ORDER BY SQNO"),
              "R1|這次的平均成本 ＝(0＋70)／(0＋10) |5|7|\n"
              "R2|這次的平均成本 ＝(0＋57)／(0＋6) |5|9.5|\n"
              "R3||5|9.5|\n");
}

TEST_F(CostMethods, AnUnknownMethodRewritesNothing) {
    exec("INSERT INTO CALCCOST (SQNO, TITLE, GOODSID) VALUES (1, '期初成本', 1)");
    const QString before = lineCosts();
    EXPECT_EQ(RecalcGoodsCost(*db_, TCostMethod::Unknown, {1}), 0);
    EXPECT_EQ(lineCosts(), before);
    EXPECT_EQ(count("CALCCOST"), 1);
    EXPECT_EQ(CostMethodOf("移動平均"), TCostMethod::Unknown);
    EXPECT_EQ(CostMethodOf("加權平均成本"), TCostMethod::Weighted);
}

TEST_F(CostMethods, GoodsAreTakenOnceEachByTheirId) {
    // Rows by goods number and warehouse; an empty goods number still starts a goods.
    EXPECT_EQ(GoodsOfRows({{1, 7, 0}, {2, 7, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}}),
              (std::vector<int>{7, 1, 2}));
}

TEST_F(RecalcRules, MovementListRunsInBig5OrderToTheRecalculatedQuantity) {
    seedMovements();
    RecalcStockQty(*db_, allRows());
    EXPECT_DOUBLE_EQ(BuildMovementList(*db_, 1, 1), stockQty(1, 1));
    EXPECT_EQ(rows("SELECT SQNO_NEW, STORENAME, TITLE, SNO, SDATE, INQTY, OUTQTY, NOWQTY FROM "
                   "CALCSTOCK ORDER BY SQNO_NEW"),
              "1|主倉庫|期初數量||        |10|0|10|\n"
              "2|主倉庫|進退單(－庫存)|B1|114/01/05|0|2|8|\n"
              "3|主倉庫|進貨單(＋庫存)|R1|114/01/05|8|0|16|\n"
              "4|主倉庫|數量調整單(＋庫存)|A1|114/01/05|-0.5|0|15.5|\n"
              "5|主倉庫|調撥單【來源倉】(－庫存)|M1|114/01/05|0|4|11.5|\n"
              "6|主倉庫|銷退單(＋庫存)|SB1|114/01/05|1|0|12.5|\n"
              "7|主倉庫|銷貨單(－庫存)|S1|114/01/05|0|3|9.5|\n");
    // A warehouse without a stock row of the goods still opens with 0.
    EXPECT_DOUBLE_EQ(BuildMovementList(*db_, 2, 2), 0);
    EXPECT_EQ(rows("SELECT TITLE, INQTY FROM CALCSTOCK"), "期初數量|0|\n");
}

TEST_F(RecalcRules, TextFileHoldsTitlesAndCleanedRows) {
    const QString file = dir_.path() + "/out.txt";
    ASSERT_TRUE(WriteGridText(file, {"產品編號", "倉庫數量"}, {{"A001", "7,500.5"}, {"A,2", "1"}}));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(big5::decode(f.readAll()), "產品編號,倉庫數量\r\nA001,7500.5\r\nA2,1\r\n");
}

TEST_F(RecalcRules, RangesSelectTheirRowsAndRefuseWhatCannotRun) {
    const struct {
        const char* name;
        TRecalcConditions c;
        const char* refusal;
        const char* listed;
    } cases[] = {
        {"all", {}, "", "A001/1 A001/2 A002/1 C001/1"},
        {"one warehouse", {2}, "", "A001/2"},
        {"name", {{}, TRecalcRange::GoodsName, "墊"}, "", "A002/1"},
        {"no name", {{}, TRecalcRange::GoodsName}, "產品名稱沒有輸入!", ""},
        {"types", {{}, TRecalcRange::GoodsType, {}, 1, 2, 2, 3}, "", "A002/1 C001/1"},
        {"types reversed", {{}, TRecalcRange::GoodsType, {}, 1, 0, 2, 1}, "產品類別順序顛倒!", ""},
        {"second type empty", {{}, TRecalcRange::GoodsType, {}, 1, -1, 2}, "產品類別順序顛倒!", ""},
        {"first type empty",
         {{}, TRecalcRange::GoodsType, {}, -1, 1, {}, 2},
         "產品類別沒有選擇.....!",
         ""},
        {"places",
         {{}, TRecalcRange::StorePlace, {}, -1, -1, {}, {}, 1, 1, 2, 2},
         "",
         "A001/2 C001/1"},
        {"places reversed",
         {{}, TRecalcRange::StorePlace, {}, -1, -1, {}, {}, 1, 0, 2, 1},
         "存放位置順序顛倒!",
         ""},
        {"first place empty",
         {{}, TRecalcRange::StorePlace, {}, -1, -1, {}, {}, -1, 0, {}, 1},
         "存放位置選項沒有輸入!",
         ""},
        {"prefix",
         {{}, TRecalcRange::GoodsNoPrefix, {}, -1, -1, {}, {}, -1, -1, {}, {}, "A00"},
         "",
         "A001/1 A001/2 A002/1"},
        {"numbers",
         {{},
          TRecalcRange::SingleGoodsNo,
          {},
          -1,
          -1,
          {},
          {},
          -1,
          -1,
          {},
          {},
          {},
          {"C001", "B001"}},
         "",
         "C001/1"},
        {"no numbers", {{}, TRecalcRange::SingleGoodsNo}, "單一產品編號沒有輸入內容...!", ""},
        {"quote typed", {{}, TRecalcRange::GoodsName, "x' OR '1'='1"}, "", ""},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(CheckRecalcConditions(t.c), QString::fromUtf8(t.refusal));
        if (*t.refusal) continue;
        BoundParams params;
        auto q = OpenBound(*db_, RecalcListSql(t.c, params), params);
        QStringList listed;
        for (q->First(); !q->Eof(); q->Next())
            listed << q->FieldByName("GoodsNo")->AsString() + "/" +
                          q->FieldByName("StoreID")->AsString();
        EXPECT_EQ(listed.join(' '), QString::fromUtf8(t.listed));
    }
}

TEST_F(RecalcRules, ASingleNumberMustExistOnceAsOrdinaryOrAssembledGoods) {
    QString name;
    EXPECT_EQ(CheckSingleGoodsNo(*db_, {}, "B001", {}, name), "");
    EXPECT_EQ(name, "螺帽組");
    EXPECT_EQ(CheckSingleGoodsNo(*db_, {}, "B001", {"B001"}, name), "B001產品編號己重複！");
    EXPECT_EQ(CheckSingleGoodsNo(*db_, {}, "Z9", {}, name), "Z9產品編號找不到！");
    EXPECT_EQ(CheckSingleGoodsNo(*db_, 2, "A002", {}, name), "A002產品編號找不到！");
    EXPECT_EQ(CheckSingleGoodsNo(*db_, 2, "A001", {}, name), "");
}

}  // namespace
