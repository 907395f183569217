// The recalculation work tables as data.
#include "stock/recalc/recalctables.h"

#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"

using namespace tablebuild;

// CALCCOST holds the traced steps of a cost run, one row per step, keyed by SQNO and tagged with
// its goods in GOODSID, so the view filters by GOODSID and orders by SQNO.
TableDef CalccostTableDef() {
    return Table("CALCCOST",
                 Columns("SQNO integer, TITLE string(20), INNO string(10), INDATE string(10), "
                         "NOWQTY float, NOWAMT float, NOWALL float, CALCNOTE string(80), "
                         "AVGQTY float, AVGCOST float, GOODSID float"),
                 {Primary("SQNO")});
}

// CALCSTOCK holds one movement per row; the view orders it by SQNO_NEW rather than by its key
// SQNO.
TableDef CalcstockTableDef() {
    return Table(
        "CALCSTOCK",
        Columns("SQNO integer, STOREID integer, STORENAME string(20), TITLE string(30), "
                "SNO string(10), SDATE string(10), INQTY float, OUTQTY float, NOWQTY float, "
                "SQNO_NEW integer"),
        {Primary("SQNO")});
}

// Both definitions go to the registry together in one call.
void RegisterRecalcTables() { Register({CalccostTableDef(), CalcstockTableDef()}); }
