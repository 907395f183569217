// The sales tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "sales/salestables.h"

#include "documents/linefields.h"
#include "platform/db/schemaregistry.h"

using namespace linefields;

TableDef OutdataTableDef() {
    TableDef t;
    t.name = QStringLiteral("OUTDATA");
    t.fields = {
        {"SQNO", ftAutoInc},        {"OUTNO", ftString, 10},
        {"SALETYPE", ftString, 1},  {"ORDERNO", ftString, 10},
        {"OUTDATE", ftString, 10},  {"CUSFACID", ftFloat},
        {"CUSFACNO", ftString, 9},  {"TRADDRESS", ftString, 60},
        {"BILLNO", ftString, 10},   {"UNIFORM", ftString, 8},
        {"BILLCORP", ftString, 30}, {"BIADDRESS", ftString, 60},
        {"NAME1", ftString, 8},     {"SALESID", ftFloat},
        {"GETWAY", ftString, 1},    {"GETDAY", ftFloat},
        {"TAX", ftFloat},           {"MONEYA", ftFloat},
        {"OKMONEY", ftFloat},       {"DISCOUNT", ftFloat},
        {"NOTE", ftMemo},           {"VOUCHERNO", ftString, 9},
        {"FINISH", ftString, 1},    {"TMONEY", ftFloat},
        {"YM", ftString, 6},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_OUTDATA"), QStringLiteral("OUTNO"), ixUnique),
                 IndexDef(QStringLiteral("PX_OUTDATE"), QStringLiteral("OUTDATE")),
                 // One salesperson's receivables.
                 IndexDef(QStringLiteral("OUTDATA_SALES"), QStringLiteral("SALESID")),
                 // The customer's total sums TMONEY from the index alone.
                 IndexDef(QStringLiteral("OUTDATA_CUSFAC"), QStringLiteral("CUSFACID;TMONEY")),
                 // A party's statistics by the number it was written with.
                 IndexDef(QStringLiteral("OUTDATA_CUSFACNO"), QStringLiteral("CUSFACNO")),
                 // A sales order line's save and delete look for the slips of its order.
                 IndexDef(QStringLiteral("OUTDATA_ORDERNO"), QStringLiteral("ORDERNO"))};
    return t;
}

TableDef OutdatasTableDef() {
    TableDef t;
    t.name = QStringLiteral("OUTDATAS");
    t.fields = Join({Goods("OUTNO"),
                     {{"PRICE", ftFloat},
                      {"GOODSCOST", ftFloat},
                      {"DISCOUNT", ftFloat},
                      Note(),
                      {"SQ1", ftFloat},
                      {"SQ2", ftFloat}},
                     Typed(),
                     {{"Qtyt3", ftInteger}},
                     Units(),
                     Source()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("OutDatas_IDX2"), QStringLiteral("OUTNO")),
                 // A return's cost: the sales of one goods, not every line.
                 IndexDef(QStringLiteral("OUTDATAS_GOODSNO"), QStringLiteral("GOODSNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("OUTDATAS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef OutdatbTableDef() {
    TableDef t;
    t.name = QStringLiteral("OUTDATB");
    t.fields = {
        {"SQNO", ftAutoInc},        {"OUTBNO", ftString, 10},   {"OUTNO", ftString, 10},
        {"OUTBDATE", ftString, 10}, {"CUSFACID", ftFloat},      {"CUSFACNO", ftString, 9},
        {"ADDRESS2", ftString, 60}, {"UNIFORM", ftString, 8},   {"BIADDRESS", ftString, 60},
        {"BILLNO", ftString, 10},   {"BILLCORP", ftString, 30}, {"NAME1", ftString, 8},
        {"SALESID", ftFloat},       {"PAYWAY", ftString, 1},    {"PAYDAY", ftFloat},
        {"TAX", ftFloat},           {"MONEYA", ftFloat},        {"OKMONEY", ftFloat},
        {"DISCOUNT", ftFloat},      {"NOTE", ftMemo},           {"VOUCHERNO", ftString, 9},
        {"TMONEY", ftFloat},        {"FINISH", ftString, 1},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_OUTDATB"), QStringLiteral("OUTBNO"), ixUnique),
                 IndexDef(QStringLiteral("PX_OUTBATE"), QStringLiteral("OUTBDATE")),
                 // One salesperson's receivables.
                 IndexDef(QStringLiteral("OUTDATB_SALES"), QStringLiteral("SALESID")),
                 IndexDef(QStringLiteral("OUTDATB_CUSFAC"), QStringLiteral("CUSFACID;TMONEY")),
                 // A party's statistics by the number it was written with.
                 IndexDef(QStringLiteral("OUTDATB_CUSFACNO"), QStringLiteral("CUSFACNO")),
                 IndexDef(QStringLiteral("OUTDATB_OUTNO"), QStringLiteral("OUTNO"))};
    return t;
}

TableDef OutdatbsTableDef() {
    TableDef t;
    t.name = QStringLiteral("OUTDATBS");
    t.fields = Join({Goods("OUTBNO"),
                     {{"PRICE", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
                     Typed(),
                     {{"FINISH", ftString, 1}, {"GOODSCOST", ftFloat}},
                     Units(),
                     Source()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("OUTDATBS_IDX1"), QStringLiteral("OUTBNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("OUTDATBS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef OrderaTableDef() {
    TableDef t;
    t.name = QStringLiteral("ORDERA");
    t.fields = {
        {"SQNO", ftAutoInc},        {"ORDERNO", ftString, 10},   {"ORDERDATE", ftString, 10},
        {"CUSFACID", ftFloat},      {"CUSFACNO", ftString, 9},   {"TRADDRESS", ftString, 60},
        {"BILLCORP", ftString, 30}, {"BIADDRESS", ftString, 60}, {"UNIFORM", ftString, 8},
        {"GETDATE", ftString, 10},  {"NAME1", ftString, 8},      {"SALESID", ftFloat},
        {"GETWAY", ftString, 1},    {"GETDAY", ftFloat},         {"TAX", ftFloat},
        {"MONEYA", ftFloat},        {"DISCOUNT", ftFloat},       {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_ORDERA"), QStringLiteral("ORDERNO"), ixUnique),
                 // The form browses the orders in date order.
                 IndexDef(QStringLiteral("PX_ORDERDATE"), QStringLiteral("ORDERDATE"))};
    return t;
}

TableDef OrdersTableDef() {
    TableDef t;
    t.name = QStringLiteral("ORDERS");
    t.fields = Join({Goods("ORDERNO"),
                     {{"PRICE", ftFloat}, {"GOODSCOST", ftFloat}, {"DISCOUNT", ftFloat}},
                     Backlog(),
                     {Note()},
                     Typed(),
                     Units()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("ORDERS_IDX1"), QStringLiteral("ORDERNO"))};
    return t;
}

TableDef QuoteTableDef() {
    TableDef t;
    t.name = QStringLiteral("QUOTE");
    t.fields = {
        {"SQNO", ftAutoInc},   {"QUOTENO", ftString, 10}, {"QUOTEDATE", ftString, 10},
        {"CUSFACID", ftFloat}, {"CUSFACNO", ftString, 9}, {"VALIDDATE", ftString, 10},
        {"NOTE", ftMemo},      {"GETWAY", ftString, 1},   {"GETDAY", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_QUOTE"), QStringLiteral("QUOTENO"), ixUnique)};
    return t;
}

TableDef QuotesTableDef() {
    TableDef t;
    t.name = QStringLiteral("QUOTES");
    t.fields = Join({Goods("QUOTENO", false),
                     Offer("GETWAY", "GETDAY", true),
                     Typed(),
                     Units(),
                     {{"SGID", ftInteger}},
                     Asked()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("QUOTES_IDX1"), QStringLiteral("QUOTENO"))};
    return t;
}

void RegisterSalesTables() {
    SchemaRegistry::Register(OutdataTableDef());
    SchemaRegistry::Register(OutdatasTableDef());
    SchemaRegistry::Register(OutdatbTableDef());
    SchemaRegistry::Register(OutdatbsTableDef());
    SchemaRegistry::Register(OrderaTableDef());
    SchemaRegistry::Register(OrdersTableDef());
    SchemaRegistry::Register(QuoteTableDef());
    SchemaRegistry::Register(QuotesTableDef());
}
