// The registration of every folder's tables, in layer order.
#include "app/alltables.h"

#include "accounts/accountstables.h"
#include "basicdata/basicdatatables.h"
#include "core/coretables.h"
#include "printing/printingtables.h"
#include "purchasing/purchasingtables.h"
#include "retail/retailtables.h"
#include "sales/salestables.h"
#include "stock/stocktables.h"

// Core first, basic data next, then the other folders in a fixed order; main runs this before
// DefaultDatabase::Prepare, which creates or upgrades the database from the registered tables.
void RegisterEveryTable() {
    RegisterCoreTables();
    RegisterBasicDataTables();
    RegisterPurchasingTables();
    RegisterSalesTables();
    RegisterAccountsTables();
    RegisterStockTables();
    RegisterRetailTables();
    RegisterPrintingTables();
}
