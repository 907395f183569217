// The purchasing tables: fields in stored order, keys, document-number indexes and seed
// rows. Document headers carry a unique index on their number, which the numbering retry relies on.
#include "purchasing/purchasingtables.h"

#include "documents/linefields.h"
#include "platform/db/schemaregistry.h"

using namespace linefields;

TableDef IndataTableDef() {
    TableDef t;
    t.name = QStringLiteral("INDATA");
    t.fields = {
        {"SQNO", ftAutoInc},       {"INNO", ftString, 10},     {"SALETYPE", ftString, 1},
        {"BUYNO", ftString, 10},   {"INDATE", ftString, 10},   {"CUSFACID", ftFloat},
        {"CUSFACNO", ftString, 9}, {"ADDRESS2", ftString, 60}, {"BILLNO", ftString, 10},
        {"UNIFORM", ftString, 8},  {"BILLCORP", ftString, 30}, {"BIADDRESS", ftString, 60},
        {"NAME1", ftString, 8},    {"BUYNAME1", ftString, 8},  {"GETNAME1", ftString, 8},
        {"PAYWAY", ftString, 1},   {"PAYDAY", ftFloat},        {"TAX", ftFloat},
        {"MONEYA", ftFloat},       {"OKMONEY", ftFloat},       {"DISCOUNT", ftFloat},
        {"NOTE", ftMemo},          {"VOUCHERNO", ftString, 9}, {"FINISH", ftString, 1},
        {"TMONEY", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_INDATA"), QStringLiteral("INNO"), ixUnique),
                 IndexDef(QStringLiteral("PX_INDATE"), QStringLiteral("INDATE")),
                 // The vendor's total sums TMONEY from the index alone.
                 IndexDef(QStringLiteral("INDATA_CUSFAC"), QStringLiteral("CUSFACID;TMONEY")),
                 // A party's statistics by the number it was written with.
                 IndexDef(QStringLiteral("INDATA_CUSFACNO"), QStringLiteral("CUSFACNO")),
                 IndexDef(QStringLiteral("INDATA_BUYNO"), QStringLiteral("BUYNO"))};
    return t;
}

TableDef IndatasTableDef() {
    TableDef t;
    t.name = QStringLiteral("INDATAS");
    t.fields = Join({Goods("INNO"),
                     {{"PRICE", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
                     Typed(),
                     {{"Qtyt3", ftInteger}},
                     Units(),
                     Source()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("INDATAS_IDX1"), QStringLiteral("INNO")),
                 IndexDef(QStringLiteral("INDATAS_INPUTNO"), QStringLiteral("INPUTNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("INDATAS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef IndatabTableDef() {
    TableDef t;
    t.name = QStringLiteral("INDATAB");
    t.fields = {
        {"SQNO", ftAutoInc},
        {"INBNO", ftString, 10},
        {"INNO", ftString, 10},
        {"INBDATE", ftString, 10},
        {"CUSFACID", ftFloat},
        {"CUSFACNO", ftString, 9},
        {"TRADDRESS", ftString, 60},
        {"BILLNO", ftString, 10},
        {"UNIFORM", ftString, 8},
        {"BILLCORP", ftString, 30},
        {"BIADDRESS", ftString, 60},
        {"NAME1", ftString, 8},
        {"BUYNAME1", ftString, 8},
        {"GETNAME1", ftString, 8},
        {"GETWAY", ftString, 1},
        {"GETDAY", ftFloat},
        {"TAX", ftFloat},
        {"MONEYA", ftFloat},
        {"OKMONEY", ftFloat},
        {"DISCOUNT", ftFloat},
        {"NOTE", ftMemo},
        {"VOUCHERNO", ftString, 9},
        {"FINISH", ftString, 1},
        {"TMONEY", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_INDATAB"), QStringLiteral("INBNO"), ixUnique),
                 IndexDef(QStringLiteral("INDATAB_CUSFAC"), QStringLiteral("CUSFACID;TMONEY")),
                 // A party's statistics by the number it was written with.
                 IndexDef(QStringLiteral("INDATAB_CUSFACNO"), QStringLiteral("CUSFACNO")),
                 IndexDef(QStringLiteral("INDATAB_INNO"), QStringLiteral("INNO")),
                 // The form opens in date order at the last return.
                 IndexDef(QStringLiteral("INDATAB_DATE"), QStringLiteral("INBDATE"))};
    return t;
}

TableDef IndatabsTableDef() {
    TableDef t;
    t.name = QStringLiteral("INDATABS");
    t.fields = Join({Goods("INBNO"),
                     {{"PRICE", ftFloat}, {"GOODSCOST", ftFloat}, {"DISCOUNT", ftFloat}, Note()},
                     Typed(),
                     Units(),
                     Source()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("INDATABS_IDX1"), QStringLiteral("INBNO")),
                 // A goods' movement list.
                 IndexDef(QStringLiteral("INDATABS_GOODSID"), QStringLiteral("GOODSID"))};
    return t;
}

TableDef BuyTableDef() {
    TableDef t;
    t.name = QStringLiteral("BUY");
    t.fields = {
        {"SQNO", ftAutoInc},        {"BUYNO", ftString, 10},     {"BUYDATE", ftString, 10},
        {"CUSFACID", ftFloat},      {"CUSFACNO", ftString, 9},   {"ADDRESS2", ftString, 60},
        {"BILLCORP", ftString, 30}, {"BIADDRESS", ftString, 60}, {"UNIFORM", ftString, 8},
        {"GETDATE", ftString, 10},  {"NAME1", ftString, 8},      {"BUYNAME1", ftString, 8},
        {"GETNAME1", ftString, 8},  {"PAYWAY", ftString, 1},     {"PAYDAY", ftFloat},
        {"TAX", ftFloat},           {"MONEYA", ftFloat},         {"DISCOUNT", ftFloat},
        {"NOTE", ftMemo},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_BUY"), QStringLiteral("BUYNO"), ixUnique),
                 // The form opens in date order at the last order.
                 IndexDef(QStringLiteral("BUY_DATE"), QStringLiteral("BUYDATE"))};
    return t;
}

TableDef BuysTableDef() {
    TableDef t;
    t.name = QStringLiteral("BUYS");
    t.fields = Join({Goods("BUYNO"),
                     {{"PRICE", ftFloat}, {"DISCOUNT", ftFloat}},
                     Backlog(),
                     {Note()},
                     Typed(),
                     Units()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("BUYS_IDX1"), QStringLiteral("BUYNO"))};
    return t;
}

TableDef QueryaTableDef() {
    TableDef t;
    t.name = QStringLiteral("QUERYA");
    t.fields = {
        {"SQNO", ftAutoInc},     {"QUERYNO", ftString, 10}, {"QUERYDATE", ftString, 10},
        {"CUSFACID", ftFloat},   {"CUSFACNO", ftString, 9}, {"VALIDDATE", ftString, 10},
        {"NOTE", ftMemo},        {"QTYT1", ftFloat},        {"QTYT2", ftFloat},
        {"PAYWAY", ftString, 1}, {"MUSTBILL", ftString, 1}, {"PAYDAY", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("PK_QUERYA"), QStringLiteral("QUERYNO"), ixUnique),
                 IndexDef(QStringLiteral("QUERYA_DATE"), QStringLiteral("QUERYDATE"))};
    return t;
}

TableDef QuerysTableDef() {
    TableDef t;
    t.name = QStringLiteral("QUERYS");
    t.fields = Join(
        {Goods("QUERYNO", false), Offer("PAYWAY", "PAYDAY", false), Typed(), Units(), Asked()});
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary),
                 IndexDef(QStringLiteral("QUERYS_IDX1"), QStringLiteral("QUERYNO"))};
    return t;
}

TableDef Qtyt3TempTableDef(const QString& name) {
    TableDef t;
    t.name = name;
    t.fields = {
        {"SQNO", ftAutoInc}, {"NO", ftString, 10}, {"GOODSID", ftInteger}, {"BACKQTY", ftFloat}};
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

void RegisterPurchasingTables() {
    SchemaRegistry::Register(IndataTableDef());
    SchemaRegistry::Register(IndatasTableDef());
    SchemaRegistry::Register(IndatabTableDef());
    SchemaRegistry::Register(IndatabsTableDef());
    SchemaRegistry::Register(BuyTableDef());
    SchemaRegistry::Register(BuysTableDef());
    SchemaRegistry::Register(QueryaTableDef());
    SchemaRegistry::Register(QuerysTableDef());
    SchemaRegistry::Register(Qtyt3TempTableDef(QStringLiteral("QTYT3TEMP2")));
    SchemaRegistry::Register(Qtyt3TempTableDef(QStringLiteral("QTYT3TEMP3")));
}
