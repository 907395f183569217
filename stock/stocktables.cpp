// The stock operations tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "stock/stocktables.h"

#include "platform/db/schemaregistry.h"
#include "stock/recalc/recalctables.h"

TableDef MoveaTableDef() {
    TableDef t;
    t.name = QStringLiteral("MOVEA");
    t.fields = {
        {"SQNO", ftAutoInc},     {"MOVENO", ftString, 10}, {"MOVEDATE", ftString, 10},
        {"SOURCE", ftFloat},     {"TARGET", ftFloat},      {"NOTE", ftMemo},
        {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_MOVEA"), QStringLiteral("MOVENO"), ixUnique),
                 IndexDef(QStringLiteral("MOVEA_DATE"), QStringLiteral("MOVEDATE"))};
    return t;
}

TableDef GoodsioTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODSIO");
    t.fields = {
        {"SQNO", ftAutoInc},      {"GOODSIONO", ftString, 10}, {"GOODSIODATE", ftString, 10},
        {"REMARK", ftString, 30}, {"NAMEA", ftString, 8},      {"GOODSIOACCNO", ftString, 7},
        {"NOTE", ftMemo},         {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_GOODSIO"), QStringLiteral("GOODSIONO"), ixUnique),
                 IndexDef(QStringLiteral("GOODSIO_DATE"), QStringLiteral("GOODSIODATE"))};
    return t;
}

TableDef MovesTableDef() {
    TableDef t;
    t.name = QStringLiteral("MOVES");
    t.fields = {
        {"SQNO", ftAutoInc},       {"MOVENO", ftString, 10}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"QTY", ftFloat},         {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("MOVES_IDX1"), QStringLiteral("MOVENO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("MOVES_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef GoodsiosTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODSIOS");
    t.fields = {
        {"SQNO", ftAutoInc},  {"GOODSIONO", ftString, 10}, {"STOREID", ftFloat},
        {"GOODSID", ftFloat}, {"GOODSNO", ftString, 13},   {"GOODSNAME", ftString, 30},
        {"QTY", ftFloat},     {"GOODSCOST", ftFloat},      {"NOTE", ftString, 20},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("GOODSIOS_IDX1"), QStringLiteral("GOODSIONO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("GOODSIOS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef RecountTableDef() {
    TableDef t;
    t.name = QStringLiteral("RECOUNT");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"RECOUNTNO", ftString, 10},
        {"RECOUNTDATE", ftString, 10},
        {"PREOKDATE", ftString, 10},
        {"FINISHDATE", ftString, 10},
        {"STOREID", ftFloat},
        {"STORENAME", ftString, 20},
        {"TYPEA", ftString, 10},
        {"WHEREA", ftString, 20},
        {"GOODSNO1", ftString, 13},
        {"GOODSNO2", ftString, 13},
        {"GOODSNAME", ftString, 30},
        {"NOTE", ftMemo},
        {"TypeIdFrom", ftInteger},
        {"TypeIdTo", ftInteger},
        {"PlaceIdFrom", ftInteger},
        {"PlaceIdTo", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_RECOUNT"), QStringLiteral("RECOUNTNO"), ixUnique),
                 IndexDef(QStringLiteral("RECOUNT_DATE"), QStringLiteral("RECOUNTDATE"))};
    return t;
}

TableDef RecountsTableDef() {
    TableDef t;
    t.name = QStringLiteral("RECOUNTS");
    t.fields = {
        {"SQNO", ftAutoInc},       {"RECOUNTNO", ftString, 10}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30}, {"UNIT2", ftString, 8},
        {"UNIT3", ftString, 8},    {"UNIT23", ftFloat},         {"WHEREA", ftString, 20},
        {"STOCKQTY", ftFloat},     {"RECOUNTQTY", ftFloat},     {"NOTE", ftString, 20},
        {"TypeId", ftInteger},     {"TypeA", ftString, 16},     {"PlaceId", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("RECOUNTS_IDX1"), QStringLiteral("RECOUNTNO"))};
    return t;
}

TableDef AdjustTableDef() {
    TableDef t;
    t.name = QStringLiteral("ADJUST");
    t.fields = {
        {"SQNO", ftAutoInc},       {"QTYADJNO", ftString, 10}, {"RECOUNTNO", ftString, 10},
        {"ADJDATE", ftString, 10}, {"STOREID", ftFloat},       {"ADJUSTACCNO", ftString, 7},
        {"SURE", ftString, 1},     {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_ADJUST"), QStringLiteral("QTYADJNO"), ixUnique),
                 IndexDef(QStringLiteral("ADJUST_DATE"), QStringLiteral("ADJDATE")),
                 IndexDef(QStringLiteral("ADJUST_RECOUNTNO"), QStringLiteral("RECOUNTNO"))};
    return t;
}

TableDef AdjustsTableDef() {
    TableDef t;
    t.name = QStringLiteral("ADJUSTS");
    t.fields = {
        {"SQNO", ftAutoInc},    {"QTYADJNO", ftString, 10}, {"GOODSID", ftFloat},
        {"SUBID", ftString, 1}, {"GOODSNO", ftString, 13},  {"GOODSNAME", ftString, 30},
        {"OLDQTY", ftFloat},    {"NEWQTY", ftFloat},        {"ADJQTY", ftFloat},
        {"NOTE", ftString, 30},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("ADJUSTS_IDX1"), QStringLiteral("QTYADJNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("ADJUSTS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef BorrowTableDef() {
    TableDef t;
    t.name = QStringLiteral("BORROW");
    t.fields = {
        {"SQNO", ftAutoInc},          {"BORROWNO", ftString, 10},
        {"BORROWDATE", ftString, 10}, {"RETURNDATE", ftString, 10},
        {"CUSFACID", ftFloat},        {"CUSFACNO", ftString, 9},
        {"ADDRESS2", ftString, 60},   {"NAME1", ftString, 8},
        {"SALESID", ftFloat},         {"NOTE", ftMemo},
        {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_BORROW"), QStringLiteral("BORROWNO"), ixUnique),
                 IndexDef(QStringLiteral("PX_BORROWDATE"), QStringLiteral("BORROWDATE"))};
    return t;
}

TableDef BorrowsTableDef() {
    TableDef t;
    t.name = QStringLiteral("BORROWS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"BORROWNO", ftString, 10},
        {"STOREID", ftFloat},        {"GOODSID", ftFloat},
        {"SUBNO", ftString, 1},      {"GOODSNO", ftString, 13},
        {"CFGOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30},
        {"FORMATA", ftString, 30},   {"QTY", ftFloat},
        {"RETURNQTY", ftFloat},      {"NOTE", ftString, 12},
        {"QTYT1", ftFloat},          {"QTYT2", ftFloat},
        {"PRICE1", ftFloat},         {"UNITID", ftInteger},
        {"UNIT", ftString, 8},       {"QTYU", ftFloat},
        {"SN", ftInteger},           {"SN1", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("BORROWS_IDX1"), QStringLiteral("BORROWNO"))};
    return t;
}

TableDef BorrowrTableDef() {
    TableDef t;
    t.name = QStringLiteral("BORROWR");
    t.fields = {
        {"SQNO", ftAutoInc},        {"BORROWRNO", ftString, 10},
        {"BORROWNO", ftString, 10}, {"BORROWRDATE", ftString, 10},
        {"NOTE", ftMemo},           {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PM_BORROWRNO"), QStringLiteral("BORROWRNO"), ixUnique)};
    return t;
}

TableDef BorrowrsTableDef() {
    TableDef t;
    t.name = QStringLiteral("BORROWRS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"BORROWRNO", ftString, 10},
        {"STOREID", ftFloat},        {"GOODSID", ftFloat},
        {"SUBNO", ftString, 1},      {"GOODSNO", ftString, 13},
        {"CFGOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30},
        {"FORMATA", ftString, 30},   {"QTY", ftFloat},
        {"NOTE", ftString, 12},      {"QTYT1", ftFloat},
        {"QTYT2", ftFloat},          {"PRICE1", ftFloat},
        {"UNITID", ftInteger},       {"UNIT", ftString, 8},
        {"QTYU", ftFloat},           {"SN", ftInteger},
        {"SN1", ftString, 1},        {"InputNo", ftString, 10},
        {"InputType", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("BORROWRS_IDX1"), QStringLiteral("BORROWRNO")),
                 IndexDef(QStringLiteral("BORROWRS_INPUTNO"), QStringLiteral("INPUTNO"))};
    return t;
}

TableDef LendTableDef() {
    TableDef t;
    t.name = QStringLiteral("LEND");
    t.fields = {
        {"SQNO", ftAutoInc},         {"LENDNO", ftString, 10},
        {"LENDDATE", ftString, 10},  {"RETURNDATE", ftString, 10},
        {"CUSFACID", ftFloat},       {"CUSFACNO", ftString, 9},
        {"TRADDRESS", ftString, 60}, {"NAME1", ftString, 8},
        {"SALESID", ftFloat},        {"NOTE", ftMemo},
        {"FINISH", ftString, 1},
    };
    // By date: the return query lists the newest lends first and shows its first screen at once.
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_LEND"), QStringLiteral("LENDNO"), ixUnique),
                 IndexDef(QStringLiteral("PX_LENDDATE"), QStringLiteral("LENDDATE")),
                 // One customer's lend-out stock.
                 IndexDef(QStringLiteral("LEND_CUSFACNO"), QStringLiteral("CUSFACNO"))};
    return t;
}

TableDef LendsTableDef() {
    TableDef t;
    t.name = QStringLiteral("LENDS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"LENDNO", ftString, 10},
        {"STOREID", ftFloat},        {"GOODSID", ftFloat},
        {"SUBNO", ftString, 1},      {"GOODSNO", ftString, 13},
        {"CFGOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30},
        {"FORMATA", ftString, 30},   {"QTY", ftFloat},
        {"RETURNQTY", ftFloat},      {"NOTE", ftString, 12},
        {"QTYT1", ftFloat},          {"QTYT2", ftFloat},
        {"PRICE1", ftFloat},         {"UNITID", ftInteger},
        {"UNIT", ftString, 8},       {"QTYU", ftFloat},
        {"SN", ftInteger},           {"SN1", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("LENDS_IDX1"), QStringLiteral("LENDNO"))};
    return t;
}

TableDef LendrTableDef() {
    TableDef t;
    t.name = QStringLiteral("LENDR");
    t.fields = {
        {"SQNO", ftAutoInc},         {"LENDRNO", ftString, 10}, {"LENDNO", ftString, 10},
        {"LENDBDATE", ftString, 10}, {"NOTE", ftMemo},          {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_LENDR"), QStringLiteral("LENDRNO"), ixUnique)};
    return t;
}

TableDef LendrsTableDef() {
    TableDef t;
    t.name = QStringLiteral("LENDRS");
    t.fields = {
        {"SQNO", ftAutoInc},         {"LENDRNO", ftString, 10},
        {"STOREID", ftFloat},        {"GOODSID", ftFloat},
        {"SUBNO", ftString, 1},      {"GOODSNO", ftString, 13},
        {"CFGOODSNO", ftString, 13}, {"GOODSNAME", ftString, 30},
        {"FORMATA", ftString, 30},   {"QTY", ftFloat},
        {"NOTE", ftString, 12},      {"QTYT1", ftFloat},
        {"QTYT2", ftFloat},          {"PRICE1", ftFloat},
        {"UNITID", ftInteger},       {"UNIT", ftString, 8},
        {"QTYU", ftFloat},           {"SN", ftInteger},
        {"SN1", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("LENDRS_IDX1"), QStringLiteral("LENDRNO")),
                 // A customer's returns of one goods in the lend-out stock.
                 IndexDef(QStringLiteral("LENDRS_GOODSNO"), QStringLiteral("GOODSNO"))};
    return t;
}

TableDef AsseTableDef() {
    TableDef t;
    t.name = QStringLiteral("ASSE");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"ASSENO", ftString, 10},
        {"ASSEDATE", ftString, 10},
        {"FINISHDATE1", ftString, 10},
        {"FINISHDATE2", ftString, 10},
        {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13},
        {"QTY", ftFloat},
        {"FINISHQTY", ftFloat},
        {"COST", ftFloat},
        {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_ASSE"), QStringLiteral("ASSENO"), ixUnique),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("ASSE_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef AssesTableDef() {
    TableDef t;
    t.name = QStringLiteral("ASSES");
    t.fields = {
        {"SQNO", ftAutoInc},       {"ASSENO", ftString, 10}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"QTY", ftFloat},         {"STOCKCOST", ftFloat},
        {"TRUEQTY", ftFloat},      {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("ASSES_IDX1"), QStringLiteral("ASSENO"))};
    return t;
}

TableDef AssegetsTableDef() {
    TableDef t;
    t.name = QStringLiteral("ASSEGETS");
    t.fields = {
        {"SQNO", ftAutoInc},    {"ASSEGETNO", ftString, 10}, {"STOREID", ftFloat},
        {"GOODSID", ftFloat},   {"GOODSNO", ftString, 13},   {"QTY", ftFloat},
        {"GOODSCOST", ftFloat}, {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("ASSEGETS_IDX1"), QStringLiteral("ASSEGETNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("ASSEGETS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef AssebaksTableDef() {
    TableDef t;
    t.name = QStringLiteral("ASSEBAKS");
    t.fields = {
        {"SQNO", ftAutoInc},    {"ASSEBACKNO", ftString, 10}, {"STOREID", ftFloat},
        {"GOODSID", ftFloat},   {"GOODSNO", ftString, 13},    {"QTY", ftFloat},
        {"GOODSCOST", ftFloat}, {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("ASSEBAKS_IDX1"), QStringLiteral("ASSEBACKNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("ASSEBAKS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef DecompsTableDef() {
    TableDef t;
    t.name = QStringLiteral("DECOMPS");
    t.fields = {
        {"SQNO", ftAutoInc},       {"DECOMPNO", ftString, 10}, {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13}, {"QTY", ftFloat},           {"TRUEQTY", ftFloat},
        {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("DECOMPS_IDX1"), QStringLiteral("DECOMPNO"))};
    return t;
}

TableDef DecinsTableDef() {
    TableDef t;
    t.name = QStringLiteral("DECINS");
    t.fields = {
        {"SQNO", ftAutoInc},    {"DECINNO", ftString, 10}, {"STOREID", ftFloat},
        {"GOODSID", ftFloat},   {"GOODSNO", ftString, 13}, {"QTY", ftFloat},
        {"GOODSCOST", ftFloat}, {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("DECINS_IDX1"), QStringLiteral("DECINNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("DECINS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef GoodstateTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODSTATE");
    t.fields = {{"State", ftSmallint, 0, true}, {"StateName", ftString, 5}};
    t.indexes = {IndexDef(QString(), QStringLiteral("State"), ixPrimary)};
    t.seedRows = {{1, QStringLiteral("暢銷")},
                  {2, QStringLiteral("普通")},
                  {3, QStringLiteral("滯銷")},
                  {4, QStringLiteral("呆料")},
                  {5, QStringLiteral("停用")}};
    return t;
}

// The evaluated goods states written back by the state classification, apart from GOODS.STOPMARK,
// which the documents read as the stopped mark.
TableDef GoodsStateEvalTableDef() {
    TableDef t;
    t.name = QStringLiteral("GOODSTATEEVAL");
    t.fields = {{"STOREID", ftFloat, 0, true},
                {"GOODSID", ftFloat, 0, true},
                {"STATENAME", ftString, 5},
                {"EVALDATE", ftString, 10}};
    t.indexes = {IndexDef(QString(), QStringLiteral("STOREID;GOODSID"), ixPrimary)};
    return t;
}

TableDef LendstockTableDef() {
    TableDef t;
    t.name = QStringLiteral("LENDSTOCK");
    t.fields = {
        {"CusfacNo", ftString, 9, true},
        {"StartDate", ftString, 10, true},
        {"StopDate", ftString, 10, true},
        {"GoodsNo", ftString, 13, true},
        {"GoodsName", ftString, 30},
        {"LowerQty", ftFloat},
        {"ThisQty", ftFloat},
        {"ThisReturn", ftFloat},
        {"LendTotal", ftFloat},
        {"Stocktcking", ftFloat},
        {"TurnOut", ftFloat},
        {"TurnIn", ftFloat},
    };
    t.indexes = {
        IndexDef(QString(), QStringLiteral("CusfacNo;StartDate;StopDate;GoodsNo"), ixPrimary),
        // The rows of one period: the computation matches the numbers without regard to case.
        IndexDef(QStringLiteral("LENDSTOCK_PERIOD"), QStringLiteral("StartDate;StopDate"))};
    return t;
}

TableDef AsseinTableDef() {
    TableDef t;
    t.name = QStringLiteral("ASSEIN");
    t.fields = {
        {"SQNO", ftAutoInc},          {"ASSEINNO", ftString, 10}, {"ASSENO", ftString, 10},
        {"ASSEINDATE", ftString, 10}, {"STOREID", ftFloat},       {"QTY", ftFloat},
        {"NOTE", ftString, 12},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_ASSEIN"), QStringLiteral("ASSEINNO")),
                 IndexDef(QStringLiteral("Assin_Idx2"), QStringLiteral("ASSENO"))};
    return t;
}

// The header of a slip of a work order: FINISH is "Y" once its confirmation moved the stock.
static TableDef WorkSlipTableDef(const char* name, const char* noField, const char* dateField,
                                 const char* orderField, const char* orderIndex) {
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = {
        {"SQNO", ftAutoInc},       {noField, ftString, 10}, {orderField, ftString, 10},
        {dateField, ftString, 10}, {"NOTE", ftMemo},        {"FINISH", ftString, 1},
    };
    t.indexes = {
        IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
        IndexDef(QStringLiteral("PK_%1").arg(t.name), QString::fromLatin1(noField), ixUnique)};
    if (orderIndex)
        t.indexes.push_back(
            IndexDef(QString::fromLatin1(orderIndex), QString::fromLatin1(orderField)));
    return t;
}

TableDef AssegetTableDef() {
    return WorkSlipTableDef("ASSEGET", "ASSEGETNO", "ASSEGETDATE", "ASSENO", "ASSEGET_IDX1");
}
TableDef AssebakTableDef() {
    return WorkSlipTableDef("ASSEBAK", "ASSEBACKNO", "ASSEBACKDATE", "ASSENO", "ASSEBAK_IDX1");
}
TableDef DecinTableDef() {
    return WorkSlipTableDef("DECIN", "DECINNO", "DECINDATE", "DECOMPNO", "DECIN_IDX1");
}

TableDef DecompTableDef() {
    TableDef t;
    t.name = QStringLiteral("DECOMP");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"DECOMPNO", ftString, 10},
        {"GOODSID", ftFloat},
        {"GOODSNO", ftString, 13},
        {"QTY", ftFloat},
        {"TRUEQTY", ftFloat},
        {"COST", ftFloat},
        {"LOSTMONEY", ftFloat},
        {"DECOMPDATE", ftString, 10},
        {"FINISHDATE1", ftString, 10},
        {"FINISHDATE2", ftString, 10},
        {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_DECOMP"), QStringLiteral("DECOMPNO"), ixUnique),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("DECOMP_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

// An issue (DECGET) or return (DECBACK) row of a dismantling order: FINISH is "Y" once "領" or
// "退" moved its stock.
static TableDef DecRowTableDef(const char* name, const char* noField, const char* dateField) {
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = {
        {"SQNO", ftAutoInc},       {noField, ftString, 10}, {"DECOMPNO", ftString, 10},
        {dateField, ftString, 10}, {"STOREID", ftFloat},    {"QTY", ftFloat},
        {"GOODSCOST", ftFloat},    {"NOTE", ftString, 12},  {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_%1").arg(t.name), QString::fromLatin1(noField)),
                 IndexDef(QStringLiteral("%1_IDX1").arg(t.name), QStringLiteral("DECOMPNO"))};
    return t;
}

TableDef DecgetTableDef() { return DecRowTableDef("DECGET", "DECGETNO", "DECGETDATE"); }
TableDef DecbackTableDef() { return DecRowTableDef("DECBACK", "DECBACKNO", "DECBACKDATE"); }

void RegisterStockTables() {
    SchemaRegistry::Register(MoveaTableDef());
    SchemaRegistry::Register(GoodsioTableDef());
    SchemaRegistry::Register(MovesTableDef());
    SchemaRegistry::Register(GoodsiosTableDef());
    SchemaRegistry::Register(RecountTableDef());
    SchemaRegistry::Register(RecountsTableDef());
    SchemaRegistry::Register(AdjustTableDef());
    SchemaRegistry::Register(AdjustsTableDef());
    SchemaRegistry::Register(BorrowTableDef());
    SchemaRegistry::Register(BorrowsTableDef());
    SchemaRegistry::Register(BorrowrTableDef());
    SchemaRegistry::Register(BorrowrsTableDef());
    SchemaRegistry::Register(LendTableDef());
    SchemaRegistry::Register(LendsTableDef());
    SchemaRegistry::Register(LendrTableDef());
    SchemaRegistry::Register(LendrsTableDef());
    SchemaRegistry::Register(AsseTableDef());
    SchemaRegistry::Register(AssesTableDef());
    SchemaRegistry::Register(AssegetsTableDef());
    SchemaRegistry::Register(AssebaksTableDef());
    SchemaRegistry::Register(DecompsTableDef());
    SchemaRegistry::Register(DecinsTableDef());
    SchemaRegistry::Register(GoodstateTableDef());
    SchemaRegistry::Register(GoodsStateEvalTableDef());
    SchemaRegistry::Register(LendstockTableDef());
    SchemaRegistry::Register(AsseinTableDef());
    SchemaRegistry::Register(AssegetTableDef());
    SchemaRegistry::Register(AssebakTableDef());
    SchemaRegistry::Register(DecompTableDef());
    SchemaRegistry::Register(DecgetTableDef());
    SchemaRegistry::Register(DecbackTableDef());
    SchemaRegistry::Register(DecinTableDef());
    RegisterRecalcTables();
}
