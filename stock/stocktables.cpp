// The stock operations tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "stock/stocktables.h"

#include "core/tablebuild.h"
#include "documents/linefields.h"
#include "platform/db/schema/schemaregistry.h"
#include "stock/recalc/recalctables.h"

using namespace linefields;
using namespace tablebuild;

// Each Columns string lists "NAME type" pairs in stored order, with string(n) giving the length.
// SQNO is the autoinc primary key, while the slip number has its own unique index and the date its
// own plain index.
TableDef MoveaTableDef() {
    return Table("MOVEA",
                 Columns("SQNO autoinc, MOVENO string(10), MOVEDATE string(10), SOURCE float, "
                         "TARGET float, NOTE memo, FINISH string(1)"),
                 {Primary("SQNO"), Unique("PK_MOVEA", "MOVENO"), Index("MOVEA_DATE", "MOVEDATE")});
}

// Same layout as MOVEA, plus REMARK, NAMEA and GOODSIOACCNO.
TableDef GoodsioTableDef() {
    return Table(
        "GOODSIO",
        Columns("SQNO autoinc, GOODSIONO string(10), GOODSIODATE string(10), "
                "REMARK string(30), NAMEA string(8), GOODSIOACCNO string(7), NOTE memo, "
                "FINISH string(1)"),
        {Primary("SQNO"), Unique("PK_GOODSIO", "GOODSIONO"), Index("GOODSIO_DATE", "GOODSIODATE")});
}

// Lines join their header through a column with the header's number name, MOVENO here. Unlike
// GOODSIOS they carry no STOREID or cost.
TableDef MovesTableDef() {
    return Table("MOVES",
                 Columns("SQNO autoinc, MOVENO string(10), GOODSID float, GOODSNO string(13), "
                         "QTY float, NOTE string(12)"),
                 GoodsLineKeys("MOVES", "MOVENO"));
}

// The goods in/out lines carry their own STOREID and GOODSCOST on each line.
TableDef GoodsiosTableDef() {
    return Table("GOODSIOS",
                 Columns("SQNO autoinc, GOODSIONO string(10), STOREID float, GOODSID float, "
                         "GOODSNO string(13), GOODSNAME string(30), QTY float, GOODSCOST float, "
                         "NOTE string(20)"),
                 GoodsLineKeys("GOODSIOS", "GOODSIONO"));
}

// One count per warehouse (STOREID), with paired GOODSNO1/GOODSNO2, TypeIdFrom/TypeIdTo and
// PlaceIdFrom/PlaceIdTo columns. The date columns are strings of ten characters like every date in
// these tables.
TableDef RecountTableDef() {
    return Table(
        "RECOUNT",
        Columns("SQNO autoinc, RECOUNTNO string(10), RECOUNTDATE string(10), "
                "PREOKDATE string(10), FINISHDATE string(10), STOREID float, "
                "STORENAME string(20), TYPEA string(10), WHEREA string(20), "
                "GOODSNO1 string(13), GOODSNO2 string(13), GOODSNAME string(30), NOTE memo, "
                "TypeIdFrom integer, TypeIdTo integer, PlaceIdFrom integer, "
                "PlaceIdTo integer"),
        {Primary("SQNO"), Unique("PK_RECOUNT", "RECOUNTNO"), Index("RECOUNT_DATE", "RECOUNTDATE")});
}

// The count lines get an explicit primary key and a number index instead of GoodsLineKeys, so no
// GOODSID index is declared here.
TableDef RecountsTableDef() {
    return Table("RECOUNTS",
                 Columns("SQNO autoinc, RECOUNTNO string(10), GOODSID float, GOODSNO string(13), "
                         "GOODSNAME string(30), UNIT2 string(8), UNIT3 string(8), UNIT23 float, "
                         "WHEREA string(20), STOCKQTY float, RECOUNTQTY float, NOTE string(20), "
                         "TypeId integer, TypeA string(16), PlaceId integer"),
                 {Primary("SQNO"), Index("RECOUNTS_IDX1", "RECOUNTNO")});
}

// The adjustment keeps the RECOUNTNO it came from, indexed so it can be found from a count. Its
// state column is SURE rather than FINISH.
TableDef AdjustTableDef() {
    return Table(
        "ADJUST",
        Columns("SQNO autoinc, QTYADJNO string(10), RECOUNTNO string(10), "
                "ADJDATE string(10), STOREID float, ADJUSTACCNO string(7), SURE string(1), "
                "NOTE memo"),
        {Primary("SQNO"), Unique("PK_ADJUST", "QTYADJNO"), Index("ADJUST_DATE", "ADJDATE"),
         Index("ADJUST_RECOUNTNO", "RECOUNTNO")});
}

// The adjustment lines store OLDQTY, NEWQTY and ADJQTY side by side.
TableDef AdjustsTableDef() {
    return Table("ADJUSTS",
                 Columns("SQNO autoinc, QTYADJNO string(10), GOODSID float, SUBID string(1), "
                         "GOODSNO string(13), GOODSNAME string(30), OLDQTY float, NEWQTY float, "
                         "ADJQTY float, NOTE string(30)"),
                 GoodsLineKeys("ADJUSTS", "QTYADJNO"));
}

TableDef BorrowTableDef() {
    return Table(
        "BORROW",
        Columns("SQNO autoinc, BORROWNO string(10), BORROWDATE string(10), "
                "RETURNDATE string(10), CUSFACID float, CUSFACNO string(9), "
                "ADDRESS2 string(60), NAME1 string(8), SALESID float, NOTE memo, "
                "FINISH string(1)"),
        {Primary("SQNO"), Unique("PK_BORROW", "BORROWNO"), Index("PX_BORROWDATE", "BORROWDATE")});
}

// The columns are joined from linefields groups in the order given, so the stored order is the
// goods group, then RETURNQTY and the note, then the typed and unit groups. Lines are also indexed
// on GOODSID.
TableDef BorrowsTableDef() {
    return Table(
        "BORROWS",
        Join({Goods("BORROWNO"), {{"RETURNQTY", ftFloat}, Note()}, Typed(), Units(false)}),
        {Primary("SQNO"), Index("BORROWS_IDX1", "BORROWNO"), Index("BORROWS_GOODSID", "GOODSID")});
}

// The return header keeps BORROWNO, the borrow it returns, but declares no index on it and no date
// index.
TableDef BorrowrTableDef() {
    return Table("BORROWR",
                 Columns("SQNO autoinc, BORROWRNO string(10), BORROWNO string(10), "
                         "BORROWRDATE string(10), NOTE memo, FINISH string(1)"),
                 {Primary("SQNO"), Unique("PM_BORROWRNO", "BORROWRNO")});
}

// INPUTNO is not named in this file, so the indexed column comes from one of the joined groups.
// Unlike LENDRS, these lines add the Source() group.
TableDef BorrowrsTableDef() {
    return Table("BORROWRS", Join({Goods("BORROWRNO"), {Note()}, Typed(), Units(false), Source()}),
                 {Primary("SQNO"), Index("BORROWRS_IDX1", "BORROWRNO"),
                  Index("BORROWRS_INPUTNO", "INPUTNO"), Index("BORROWRS_GOODSID", "GOODSID")});
}

TableDef LendTableDef() {
    // By date: the return query lists the newest lends first and shows its first screen at once.
    // One customer's lend-out stock.
    return Table("LEND",
                 Columns("SQNO autoinc, LENDNO string(10), LENDDATE string(10), "
                         "RETURNDATE string(10), CUSFACID float, CUSFACNO string(9), "
                         "TRADDRESS string(60), NAME1 string(8), SALESID float, NOTE memo, "
                         "FINISH string(1)"),
                 {Primary("SQNO"), Unique("PK_LEND", "LENDNO"), Index("PX_LENDDATE", "LENDDATE"),
                  Index("LEND_CUSFACNO", "CUSFACNO")});
}

// Same shape as BORROWS, keyed by LENDNO.
TableDef LendsTableDef() {
    return Table(
        "LENDS", Join({Goods("LENDNO"), {{"RETURNQTY", ftFloat}, Note()}, Typed(), Units(false)}),
        {Primary("SQNO"), Index("LENDS_IDX1", "LENDNO"), Index("LENDS_GOODSID", "GOODSID")});
}

// The lend return's date column is named LENDBDATE.
TableDef LendrTableDef() {
    return Table(
        "LENDR",
        Columns("SQNO autoinc, LENDRNO string(10), LENDNO string(10), LENDBDATE string(10), "
                "NOTE memo, FINISH string(1)"),
        {Primary("SQNO"), Unique("PK_LENDR", "LENDRNO")});
}

// The lend return lines have no Source() group and no INPUTNO index.
TableDef LendrsTableDef() {
    return Table("LENDRS", Join({Goods("LENDRNO"), {Note()}, Typed(), Units(false)}),
                 {Primary("SQNO"), Index("LENDRS_IDX1", "LENDRNO"),
                  // A customer's returns of one goods in the lend-out stock.
                  Index("LENDRS_GOODSNO", "GOODSNO"), Index("LENDRS_GOODSID", "GOODSID")});
}

// An assembly order: the product is GOODSID/GOODSNO with QTY to make and FINISHQTY made so far.
// The order form binds FINISHDATE1 as the planned date and FINISHDATE2 as the closing date. No
// date index is declared.
TableDef AsseTableDef() {
    return Table("ASSE",
                 Columns("SQNO autoinc, ASSENO string(10), ASSEDATE string(10), "
                         "FINISHDATE1 string(10), FINISHDATE2 string(10), GOODSID float, "
                         "GOODSNO string(13), QTY float, FINISHQTY float, COST float, NOTE memo"),
                 {Primary("SQNO"), Unique("PK_ASSE", "ASSENO"),
                  // A goods' movement list.
                  Index("ASSE_GOODSID", "GOODSID")});
}

// Material lines: the form shows QTY as the amount to issue and TRUEQTY as the amount actually
// issued.
TableDef AssesTableDef() {
    return Table("ASSES",
                 Columns("SQNO autoinc, ASSENO string(10), GOODSID float, GOODSNO string(13), "
                         "QTY float, STOCKCOST float, TRUEQTY float, NOTE string(12)"),
                 {Primary("SQNO"), Index("ASSES_IDX1", "ASSENO")});
}

// The lines of a slip of a work order: the goods taken from or put into a warehouse at cost.
static TableDef WorkSlipLinesTableDef(const char* name, const char* noField) {
    // Fields are listed one by one because the number column's name differs per table. It must
    // match the header's noField: ASSEBAKS uses ASSEBACKNO, the same name AssebakTableDef passes.
    return Table(QString::fromLatin1(name),
                 {{"SQNO", ftAutoInc},
                  {noField, ftString, 10},
                  {"STOREID", ftFloat},
                  {"GOODSID", ftFloat},
                  {"GOODSNO", ftString, 13},
                  {"QTY", ftFloat},
                  {"GOODSCOST", ftFloat},
                  {"NOTE", ftString, 12}},
                 GoodsLineKeys(QString::fromLatin1(name), QString::fromLatin1(noField)));
}

TableDef AssegetsTableDef() { return WorkSlipLinesTableDef("ASSEGETS", "ASSEGETNO"); }

TableDef AssebaksTableDef() { return WorkSlipLinesTableDef("ASSEBAKS", "ASSEBACKNO"); }

// Like ASSES but without STOCKCOST.
TableDef DecompsTableDef() {
    return Table("DECOMPS",
                 Columns("SQNO autoinc, DECOMPNO string(10), GOODSID float, GOODSNO string(13), "
                         "QTY float, TRUEQTY float, NOTE string(12)"),
                 {Primary("SQNO"), Index("DECOMPS_IDX1", "DECOMPNO")});
}

TableDef DecinsTableDef() { return WorkSlipLinesTableDef("DECINS", "DECINNO"); }

// State is a required smallint and the primary key, so each state number appears once.
TableDef GoodstateTableDef() {
    TableDef t = Table("GOODSTATE", Columns("State smallint required, StateName string(5)"),
                       {Primary("State")});
    // Each seed row gives State then StateName in column order; the names fit StateName's five
    // characters.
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
    // The key is the pair STOREID;GOODSID (the semicolon separates key fields), so a goods has at
    // most one evaluated state per warehouse.
    return Table("GOODSTATEEVAL",
                 Columns("STOREID float required, GOODSID float required, STATENAME string(5), "
                         "EVALDATE string(10)"),
                 {Primary("STOREID;GOODSID")});
}

// One row per customer, period and goods: all four are required and form the primary key.
TableDef LendstockTableDef() {
    return Table(
        "LENDSTOCK",
        Columns("CusfacNo string(9) required, StartDate string(10) required, "
                "StopDate string(10) required, GoodsNo string(13) required, "
                "GoodsName string(30), LowerQty float, ThisQty float, ThisReturn float, "
                "LendTotal float, Stocktcking float, TurnOut float, TurnIn float"),
        {Primary("CusfacNo;StartDate;StopDate;GoodsNo"),
         // The rows of one period: the computation matches the numbers without regard to case.
         Index("LENDSTOCK_PERIOD", "StartDate;StopDate")});
}

// Receipts of an assembly order, linked by ASSENO. PK_ASSEIN is declared as a plain Index on
// ASSEINNO, not a Unique one.
TableDef AsseinTableDef() {
    return Table("ASSEIN",
                 Columns("SQNO autoinc, ASSEINNO string(10), ASSENO string(10), "
                         "ASSEINDATE string(10), STOREID float, QTY float, NOTE string(12)"),
                 {Primary("SQNO"), Index("PK_ASSEIN", "ASSEINNO"), Index("Assin_Idx2", "ASSENO")});
}

// The header of a slip of a work order: FINISH is "Y" once its confirmation moved the stock.
static TableDef WorkSlipTableDef(const char* name, const char* noField, const char* dateField,
                                 const char* orderField, const char* orderIndex) {
    // The header is unique on its number under the name PK_<table>, e.g. PK_ASSEGET.
    TableDef t = Table(QString::fromLatin1(name),
                       {{"SQNO", ftAutoInc},
                        {noField, ftString, 10},
                        {orderField, ftString, 10},
                        {dateField, ftString, 10},
                        {"NOTE", ftMemo},
                        {"FINISH", ftString, 1}},
                       {Primary("SQNO"), Unique(QStringLiteral("PK_%1").arg(name), noField)});
    // A null orderIndex leaves the order column unindexed; each caller below passes one.
    if (orderIndex) t.indexes.push_back(Index(orderIndex, orderField));
    return t;
}

TableDef AssegetTableDef() {
    // ASSEGET and ASSEBAK both point at an assembly order through ASSENO.
    return WorkSlipTableDef("ASSEGET", "ASSEGETNO", "ASSEGETDATE", "ASSENO", "ASSEGET_IDX1");
}
TableDef AssebakTableDef() {
    return WorkSlipTableDef("ASSEBAK", "ASSEBACKNO", "ASSEBACKDATE", "ASSENO", "ASSEBAK_IDX1");
}
// DECIN points at a dismantling order through DECOMPNO.
TableDef DecinTableDef() {
    return WorkSlipTableDef("DECIN", "DECINNO", "DECINDATE", "DECOMPNO", "DECIN_IDX1");
}

// Like ASSE, with TRUEQTY, LOSTMONEY and the date columns kept on the order itself.
TableDef DecompTableDef() {
    return Table("DECOMP",
                 Columns("SQNO autoinc, DECOMPNO string(10), GOODSID float, GOODSNO string(13), "
                         "QTY float, TRUEQTY float, COST float, LOSTMONEY float, "
                         "DECOMPDATE string(10), FINISHDATE1 string(10), FINISHDATE2 string(10), "
                         "NOTE memo"),
                 {Primary("SQNO"), Unique("PK_DECOMP", "DECOMPNO"),
                  // A goods' movement list.
                  Index("DECOMP_GOODSID", "GOODSID")});
}

// An issue (DECGET) or return (DECBACK) row of a dismantling order: FINISH is "Y" once "領" or
// "退" moved its stock.
static TableDef DecRowTableDef(const char* name, const char* noField, const char* dateField) {
    // Both the number index and the DECOMPNO index are plain, so several rows may share a number.
    return Table(QString::fromLatin1(name),
                 {{"SQNO", ftAutoInc},
                  {noField, ftString, 10},
                  {"DECOMPNO", ftString, 10},
                  {dateField, ftString, 10},
                  {"STOREID", ftFloat},
                  {"QTY", ftFloat},
                  {"GOODSCOST", ftFloat},
                  {"NOTE", ftString, 12},
                  {"FINISH", ftString, 1}},
                 {Primary("SQNO"), Index(QStringLiteral("PK_%1").arg(name), noField),
                  Index(QStringLiteral("%1_IDX1").arg(name), "DECOMPNO")});
}

TableDef DecgetTableDef() { return DecRowTableDef("DECGET", "DECGETNO", "DECGETDATE"); }
TableDef DecbackTableDef() { return DecRowTableDef("DECBACK", "DECBACKNO", "DECBACKDATE"); }

// All tables are registered in one call, then the recalc subsystem's tables.
void RegisterStockTables() {
    Register(
        {MoveaTableDef(),     GoodsioTableDef(),  MovesTableDef(),     GoodsiosTableDef(),
         RecountTableDef(),   RecountsTableDef(), AdjustTableDef(),    AdjustsTableDef(),
         BorrowTableDef(),    BorrowsTableDef(),  BorrowrTableDef(),   BorrowrsTableDef(),
         LendTableDef(),      LendsTableDef(),    LendrTableDef(),     LendrsTableDef(),
         AsseTableDef(),      AssesTableDef(),    AssegetsTableDef(),  AssebaksTableDef(),
         DecompsTableDef(),   DecinsTableDef(),   GoodstateTableDef(), GoodsStateEvalTableDef(),
         LendstockTableDef(), AsseinTableDef(),   AssegetTableDef(),   AssebakTableDef(),
         DecompTableDef(),    DecgetTableDef(),   DecbackTableDef(),   DecinTableDef()});
    RegisterRecalcTables();
}
