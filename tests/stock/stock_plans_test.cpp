// Every statement of the stock queries and reports that names one goods item, warehouse, customer
// or document reads the rows it names by an index: a goods' movement list and its recalculated
// quantity, its sales for the goods state, the stock query of a warehouse, the count list of a
// count, the lend-out stock of a customer and an assembly order's usage.
#include <algorithm>

#include "planrecorder.h"
#include "platform/db/schema/schemaregistry.h"
#include "recalcfixture.h"
#include "stock/borrowlend/lendstockrules.h"
#include "stock/count/recountlistrules.h"
#include "stock/goodsstate/goodsstaterules.h"
#include "stock/lists/queryqtyrules.h"
#include "stock/recalc/recalcrules.h"
#include "stock/workorders/asseusage.h"

namespace {

using StockPlans = RecalcFixture;

TEST_F(StockPlans, NoQueryOrReportOfOneGoodsWarehouseOrPartnerScansAStoredTable) {
    PlanRecorder recorder;
    BuildMovementList(*db_, 1, 1);
    RecalculatedQty(*db_, 1, 1, 10);
    GoodsSalesQty(*db_, 1, "114/01/01", "114/12/31", HasRetailSales(*db_));
    TQtyConditions qty;
    qty.storeName = QStringLiteral("分倉");
    BoundParams params;
    OpenBound(*db_, QueryQtySql(*db_, qty, params), params);
    TCountListConditions count;
    count.noFrom = count.noTo = QStringLiteral("C1");
    for (const bool sheet : {false, true}) ReadCountList(*db_, count, sheet);
    TLendStockRun lend;
    lend.customer = QStringLiteral("C001");
    lend.start = QStringLiteral("114/01/01");
    lend.end = QStringLiteral("114/12/31");
    LendStockCustomers(*db_, lend);
    ComputeLendStock(*db_, lend, lend.customer);
    LastLendStockStop(*db_, lend.customer);
    ReadLendSheet(*db_, lend.customer, lend.end, false, true);
    GatherAssemblyUsage(*db_, QStringLiteral("A1"));

    // PRODTMP is the assembly usage's own work table.
    const QStringList scans = recorder.FullScans({"STORE", "PHRASE01", "STOREPLACE", "PRODTMP"});
    EXPECT_TRUE(scans.isEmpty()) << scans.join("\n").toStdString();
    EXPECT_GT(recorder.Count(), 20u);
}

// The lend and borrow lines have a goods index, as every other lines table: on a new database,
// and on an older one without it once upgraded.
TEST_F(StockPlans, TheLendAndBorrowLinesHaveTheirGoodsIndex) {
    const QStringList tables = {"BORROWS", "BORROWRS", "LENDS", "LENDRS"};
    // A new database has the goods index on each: none is made by the upgrade.
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db_).isEmpty());
    for (const QString& t : tables) {
        TTable lines;
        lines.SetDatabaseName(db_->DatabaseName());
        lines.SetTableName(t);
        lines.DeleteIndex(t + QStringLiteral("_GOODSID"));
    }
    QStringList changed = SchemaRegistry::Upgrade(*db_);
    changed.sort();
    EXPECT_EQ(changed, QStringList({"BORROWRS", "BORROWS", "LENDRS", "LENDS"}));
    EXPECT_TRUE(SchemaRegistry::Upgrade(*db_).isEmpty());
}

// Over every goods (more than the statements name one by one) the movement tables are read in
// their stored order: walking a whole lines table by its goods index costs a lookup per line.
TEST_F(StockPlans, ARecalculationOfEveryGoodsWalksNoMovementTableByAnIndex) {
    doc("INDATA", "INDATAS", "INNO", "INDATE", "R1", "114/01/02", ", FINISH", ", 'Y'",
        {{1, 1, 5, 2}});
    std::vector<TStockRow> rows;
    for (int goods = 1; goods <= 600; ++goods) rows.push_back({1, goods, goods == 1 ? 10.0 : 0});
    PlanRecorder recorder;
    EXPECT_EQ(RecalcStockQty(*db_, rows), 600);
    EXPECT_DOUBLE_EQ(stockQty(1, 1), 15);

    QStringList walked;
    int sums = 0;
    for (const auto& [sql, plan] : recorder.Plans()) {
        if (!sql.contains(QStringLiteral("SUM("))) continue;
        ++sums;
        for (const QString& line : plan)
            if (line.startsWith(QStringLiteral("SCAN ")) && line.contains(QStringLiteral("INDEX")))
                walked << sql + QStringLiteral("\n    ") + plan.join(QStringLiteral(" | "));
    }
    EXPECT_GT(sums, 5);
    EXPECT_TRUE(walked.isEmpty()) << walked.join("\n").toStdString();
}

}  // namespace
