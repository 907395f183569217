// Stock, cost and balance updates that finishing documents run, on a small company database.
#include "core/stockupdates.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/boundstatement.h"
#include "coredbfixture.h"

namespace {

class StockUpdatesTest : public CoreDbTest {
  protected:
    void SetUp() override {
        CoreDbTest::SetUp();
        // 1 ordinary, 2 assembled, 3 gift package, 4 special-sale goods
        exec(QStringLiteral(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT12, UNIT23, GOODSCOST) "
            "VALUES (1, 'A001', '原子筆', 'N', 12, 10, 5)"));
        exec(QStringLiteral(
            "INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT12, UNIT23, GOODSCOST) "
            "VALUES (2, 'B001', '文具組', 'B', 1, 1, 0)"));
        exec(
            QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES (3, "
                           "'G001', '贈品包', 'G')"));
        exec(
            QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE) VALUES (4, "
                           "'S001', '特價包', 'S')"));
    }
    double stock(int store, int goods) {
        return scalar(
                   QStringLiteral("SELECT STOCKQTY FROM STOCK WHERE STOREID = %1 AND GOODSID = %2")
                       .arg(store)
                       .arg(goods))
            .toDouble();
    }
    int stockRows() { return scalar("SELECT COUNT(*) FROM STOCK").toInt(); }
    void setStock(int store, int goods, double qty, double safe, double max) {
        exec(QStringLiteral("INSERT INTO STOCK (STOREID, GOODSID, STOCKQTY, STOCKSAFE, STOCKMAX) "
                            "VALUES (%1, %2, %3, %4, %5)")
                 .arg(store)
                 .arg(goods)
                 .arg(qty)
                 .arg(safe)
                 .arg(max));
    }
    void setSystems(const QString& assignments) { exec("UPDATE SYSTEMS SET " + assignments); }
    double goodsCost(int goods) {
        return scalar(QStringLiteral("SELECT GOODSCOST FROM GOODS WHERE GOODSID = %1").arg(goods))
            .toDouble();
    }
};

const QString kLowWarning = QStringLiteral("警告!原子筆低於安全存量!");
const QString kHighWarning = QStringLiteral("警告!原子筆高於最高存量!");

}  // namespace

TEST_F(StockUpdatesTest, PackagesAndUnknownGoodsKeepNoStock) {
    for (int goods : {3, 4, 99}) {
        SCOPED_TRACE(goods);
        AddStockQty(ctx_, 1, goods, 5);
    }
    EXPECT_EQ(stockRows(), 0);
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(StockUpdatesTest, FirstMovementAppendsTheRowAsGivenWithoutWarnings) {
    AddStockQty(ctx_, 1, 1, -2.4);  // a quantity of 0 decimals would round on an existing row
    EXPECT_EQ(stockRows(), 1);
    EXPECT_DOUBLE_EQ(stock(1, 1), -2.4);
    AddStockQty(ctx_, 2, 2, 7);
    EXPECT_DOUBLE_EQ(stock(2, 2), 7);
    EXPECT_EQ(GetStockQty(ctx_, 2, 2), 7);
    EXPECT_EQ(GetStockQty(ctx_, 3, 2), 0);
    EXPECT_TRUE(messages_.isEmpty());
}

// The quantity decimals of the settings do not cut a movement: a line finer than them moves the
// stock by what it holds and its inverse gives exactly that back; the sum's noise is cleared.
TEST_F(StockUpdatesTest, ExistingRowIsMovedByExactlyTheQuantity) {
    setStock(1, 1, 10, 0, 0);
    AddStockQty(ctx_, 1, 1, 5);
    AddStockQty(ctx_, 1, 1, -3);
    EXPECT_DOUBLE_EQ(stock(1, 1), 12);
    for (const char* settings :
         {"QFRAC = 0, QROUND = '四捨五入'", "QFRAC = 1, QROUND = '無條件捨去'",
          "QFRAC = 0, QROUND = '無條件進位'"}) {
        SCOPED_TRACE(settings);
        setSystems(QString::fromUtf8(settings));
        AddStockQty(ctx_, 1, 1, -0.5);
        EXPECT_DOUBLE_EQ(stock(1, 1), 11.5);
        AddStockQty(ctx_, 1, 1, 0.5);
        EXPECT_DOUBLE_EQ(stock(1, 1), 12);
        AddStockQtys(ctx_, {{1, 1, 0.25}});
        AddStockQtys(ctx_, {{1, 1, -0.25}});
        EXPECT_DOUBLE_EQ(stock(1, 1), 12);
    }
    AddStockQty(ctx_, 1, 1, 0.1);
    AddStockQty(ctx_, 1, 1, 0.2);
    EXPECT_EQ(scalar("SELECT STOCKQTY FROM STOCK").toDouble(), 12.3);  // not 12.300000000000001
    EXPECT_EQ(stockRows(), 1);
}

TEST_F(StockUpdatesTest, SafetyAndMaximumWarnings) {
    struct Case {
        double stock, safe, max, move;
        QStringList expected;
    };
    const Case cases[] = {
        {12, 10, 0, -2, {}},  // 10 is not above 10
        {12, 10, 0, -3, {kLowWarning}},
        {12, 0, 0, -30, {}},  // no safety stock
        {12, 0, 20, 8, {}},   // equal to the maximum
        {12, 0, 20, 9, {kHighWarning}},
        {12, 30, 20, 9, {kLowWarning, kHighWarning}},  // both, in this order
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.move);
        exec("DELETE FROM STOCK");
        messages_.clear();
        setStock(1, 1, c.stock, c.safe, c.max);
        AddStockQty(ctx_, 1, 1, c.move);
        EXPECT_EQ(messages_, c.expected);
    }
}

TEST_F(StockUpdatesTest, MovementBelongsToTheCallersTransaction) {
    setStock(1, 1, 10, 0, 0);
    db_->StartTransaction();
    AddStockQty(ctx_, 1, 1, 5);
    AddStockQty(ctx_, 2, 1, 5);
    db_->Rollback();
    EXPECT_DOUBLE_EQ(stock(1, 1), 10);
    EXPECT_EQ(stockRows(), 1);
}

TEST_F(StockUpdatesTest, CostUnderTheThreeMethods) {
    struct Case {
        const char* costType;
        double stockAfter;  // over all warehouses, the receipt included
        int unitId;
        double price, qty;
        double expected;
    };
    const Case cases[] = {
        {"加權平均成本", 20, 2, 8, 10, 6.5},       // 10 at 5 and 10 at 8
        {"加權平均成本", 3, 2, 8, 3, 8},           // nothing in stock before
        {"加權平均成本", 0, 2, 8, 10, 8},          // no stock after the receipt: the price
        {"加權平均成本", -4, 2, 8, 10, 8},         // less than none: the price
        {"加權平均成本", 10, 2, 15, 15, 15},       // -5 before (sold first): the price
        {"加權平均成本", 5, 2, 8, 5, 8},           // none before: the price
        {"加權平均成本", 30, 2, 7, 10, 5.666667},  // (20*5 + 10*7) / 30, six decimals
        {"最新成本", 20, 2, 8, 10, 8},
        {"最新成本", 20, 1, 120, 10, 10},    // large unit: 120 / UNIT12 12
        {"最新成本", 20, 3, 0.85, 10, 8.5},  // small unit: 0.85 * UNIT23 10
        {"最新成本", 20, 1, 100, 10, 8.3},   // 8.333.. rounded as money, one decimal
        {"固定成本", 20, 2, 8, 10, 5},
        {"", 20, 2, 8, 10, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.costType) + " " + std::to_string(c.price));
        exec("DELETE FROM STOCK");
        exec("UPDATE GOODS SET GOODSCOST = 5 WHERE GOODSID = 1");
        setSystems(QStringLiteral("COSTTYPE = '%1'").arg(QString::fromUtf8(c.costType)));
        setStock(1, 1, c.stockAfter / 2, 0, 0);
        setStock(2, 1, c.stockAfter / 2, 0, 0);
        UpdateGoodsCost(ctx_, 1, c.unitId, c.price, c.qty);
        EXPECT_DOUBLE_EQ(goodsCost(1), c.expected);
    }
    UpdateGoodsCost(ctx_, 99, 2, 8, 10);  // unknown goods: nothing
}

TEST_F(StockUpdatesTest, ReceiptRaisesStockThenWeighsTheCost) {
    setStock(1, 1, 10, 0, 0);
    AddStockQty(ctx_, 1, 1, 10);
    UpdateGoodsCost(ctx_, 1, 2, 8, 10);
    EXPECT_DOUBLE_EQ(goodsCost(1), 6.5);
}

// The moves of a document applied together end as the same moves one by one: summed per pair,
// an existing row moved and checked, a missing one appended, packages left out; moves that cancel
// out leave the row where it was.
TEST_F(StockUpdatesTest, GroupedMovesEndAsTheSameMovesOneByOne) {
    exec("UPDATE SYSTEMS SET QFRAC = 0, QROUND = '四捨五入'");
    const std::vector<TStockMove> moves = {{1, 1, -3},  {1, 1, -4}, {2, 1, 7},
                                           {1, 2, 2.5}, {1, 3, 9},  {1, 4, 1},
                                           {1, 99, 5},  {2, 1, -1}, {1, 2, -2}};
    const auto table = [&] {
        QStringList rows;
        for (int store : {1, 2})
            for (int goods : {1, 2, 3, 4, 99})
                rows << QStringLiteral("%1/%2=%3")
                            .arg(store)
                            .arg(goods)
                            .arg(scalar(QStringLiteral("SELECT STOCKQTY FROM STOCK WHERE "
                                                       "STOREID = %1 AND GOODSID = %2")
                                            .arg(store)
                                            .arg(goods))
                                     .toString());
        return rows.join(' ');
    };
    setStock(1, 1, 10.4, 5, 0);
    setStock(1, 2, 1, 0, 0);
    for (const TStockMove& m : moves) AddStockQty(ctx_, m.storeId, m.goodsId, m.qty);
    const QString oneByOne = table();
    const QStringList warned = messages_;
    exec("DELETE FROM STOCK");
    messages_.clear();
    setStock(1, 1, 10.4, 5, 0);
    setStock(1, 2, 1, 0, 0);
    AddStockQtys(ctx_, moves);
    EXPECT_EQ(table().toStdString(), oneByOne.toStdString());
    EXPECT_EQ(messages_, warned);
    EXPECT_EQ(messages_, QStringList{kLowWarning});
    EXPECT_DOUBLE_EQ(stock(1, 1), 3.4);  // 10.4 - 3 - 4
    AddStockQtys(ctx_, {{1, 2, 2.5}, {1, 2, -2.5}});
    EXPECT_DOUBLE_EQ(stock(1, 2), 1.5);
}

// The warnings wait for the caller's commit: no box stands while the write lock is held, and an
// undone movement tells nothing.
TEST_F(StockUpdatesTest, WarningsComeAfterTheCommitAndNotAfterARollback) {
    setStock(1, 1, 12, 10, 0);
    db_->StartTransaction();
    AddStockQtys(ctx_, {{1, 1, -5}});
    EXPECT_TRUE(messages_.isEmpty());
    db_->Rollback();
    EXPECT_TRUE(messages_.isEmpty());

    db_->StartTransaction();
    AddStockQty(ctx_, 1, 1, -3);
    EXPECT_TRUE(messages_.isEmpty());
    db_->Commit();
    EXPECT_EQ(messages_, QStringList{kLowWarning});
}

// The move sets the movement date of the rows it moves in the same statement; what it could not
// date (a row it appended, goods that keep no stock, a pair it did not move) it reports, and rows
// moved without a date keep theirs.
TEST_F(StockUpdatesTest, MovesDateTheRowsTheyMoveAndReportTheRest) {
    const auto outDate = [this](int store, int goods) {
        return scalar(
            QStringLiteral("SELECT OUTDATE FROM STOCK WHERE STOREID = %1 AND GOODSID = %2")
                .arg(store)
                .arg(goods));
    };
    const QString day = QStringLiteral("115/01/05"), before = QStringLiteral("114/12/31");
    struct Case {
        const char* name;
        std::vector<TStockMove> moves;
        std::map<std::pair<int, int>, QString> dates;
        bool allDated;
        double qty11;     // STOCKQTY of store 1, goods 1 after
        QVariant date11;  // its OUTDATE after
    };
    const std::vector<Case> cases = {
        {"moved and dated", {{1, 1, -2}, {2, 1, -1}}, {{{1, 1}, day}}, true, 8, day},
        {"a cleared date", {{1, 1, -2}}, {{{1, 1}, QString()}}, true, 8, QVariant()},
        {"an appended row", {{1, 1, -2}, {1, 2, 3}}, {{{1, 1}, day}, {{1, 2}, day}}, false, 8, day},
        {"goods keeping no stock", {{1, 3, -1}}, {{{1, 3}, day}}, false, 10, before},
        {"a pair not moved", {{1, 1, -2}}, {{{2, 1}, day}}, false, 8, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM STOCK");
        setStock(1, 1, 10, 0, 0);
        setStock(2, 1, 10, 0, 0);
        exec("UPDATE STOCK SET OUTDATE = '114/12/31'");
        const TStockDates dates{QStringLiteral("OUTDATE"), c.dates};
        EXPECT_EQ(AddStockQtys(ctx_, c.moves, &dates), c.allDated);
        EXPECT_DOUBLE_EQ(stock(1, 1), c.qty11);
        EXPECT_EQ(outDate(1, 1).toString(), c.date11.toString());
        EXPECT_EQ(outDate(1, 1).isNull(), c.date11.isNull());
        // Moved without a date, or not moved: its date stays.
        EXPECT_EQ(outDate(2, 1).toString(), before);
        // Appended as without dates: the quantity, no date (the caller sets it).
        if (c.dates.count({1, 2})) {
            EXPECT_DOUBLE_EQ(stock(1, 2), 3);
            EXPECT_TRUE(outDate(1, 2).isNull());
        }
    }
}

// The receipts of a document costed together end as costed one by one, in every cost method: a
// goods received twice weighs its second receipt on the first's cost, a receipt with later stock
// leaves that out (only where the goods keep stock), unknown goods are skipped.
TEST_F(StockUpdatesTest, ReceiptsCostedTogetherEndAsOneByOne) {
    const std::vector<TGoodsReceipt> receipts = {
        {1, 2, 8, 10, 4}, {2, 3, 0.5, 6, 0}, {1, 1, 120, 5, 0}, {3, 2, 9, 1, 2}, {99, 2, 8, 10, 0}};
    for (const char* costType : {"加權平均成本", "最新成本", "固定成本"}) {
        SCOPED_TRACE(costType);
        setSystems(QStringLiteral("COSTTYPE = '%1'").arg(QString::fromUtf8(costType)));
        const auto reset = [this] {
            exec("DELETE FROM STOCK");
            exec("UPDATE GOODS SET GOODSCOST = 5");
            setStock(1, 1, 30, 0, 0);
            setStock(2, 1, 9, 0, 0);
            setStock(1, 2, 12, 0, 0);
            setStock(1, 3, 4, 0, 0);
        };
        reset();
        for (const TGoodsReceipt& r : receipts) {
            // One by one, the later stock is told only for goods that keep stock.
            const bool keeps = r.goodsId == 1 || r.goodsId == 2;
            UpdateGoodsCost(ctx_, r.goodsId, r.unitId, r.price, r.qty, keeps ? r.laterStock : 0);
        }
        const std::vector<double> oneByOne = {goodsCost(1), goodsCost(2), goodsCost(3)};
        reset();
        UpdateGoodsCosts(ctx_, receipts);
        EXPECT_EQ((std::vector<double>{goodsCost(1), goodsCost(2), goodsCost(3)}), oneByOne);
    }
}

// More pairs and goods than one statement binds: every one is moved, appended or costed.
TEST_F(StockUpdatesTest, ManyPairsAreWrittenInSeveralStatements) {
    const int count = kValuesRowsAtOnce + 50;
    std::vector<TStockMove> moves;
    std::vector<TGoodsReceipt> receipts;
    for (int id = 1000; id < 1000 + count; ++id) {
        exec(QStringLiteral("INSERT INTO GOODS (GOODSID, GOODSNO, GOODSNAME, GOODSTYPE, UNIT12, "
                            "UNIT23, GOODSCOST) VALUES (%1, 'M%1', 'x', 'N', 1, 1, 1)")
                 .arg(id));
        if (id % 2) setStock(1, id, 1, 0, 0);  // every other one is there already
        moves.push_back({1, id, 2});
        receipts.push_back({id, 2, 4, 2, 0});
    }
    setSystems(QStringLiteral("COSTTYPE = '最新成本'"));
    AddStockQtys(ctx_, moves);
    UpdateGoodsCosts(ctx_, receipts);
    EXPECT_EQ(stockRows(), count);
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(STOCKQTY) FROM STOCK").toDouble(), 2.0 * count + count / 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM GOODS WHERE GOODSCOST = 4").toInt(), count);
}
