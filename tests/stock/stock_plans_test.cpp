// Every statement of the stock queries and reports that names one goods item, warehouse, customer
// or document reads the rows it names by an index: a goods' movement list and its recalculated
// quantity, its sales for the goods state, the stock query of a warehouse, the count list of a
// count, the lend-out stock of a customer and an assembly order's usage.
#include "planrecorder.h"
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

}  // namespace
