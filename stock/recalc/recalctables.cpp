// The recalculation work tables as data.
#include "stock/recalc/recalctables.h"

#include "platform/db/schemaregistry.h"

TableDef CalccostTableDef() {
    TableDef t;
    t.name = QStringLiteral("CALCCOST");
    t.fields = {
        {"SQNO", ftInteger},      {"TITLE", ftString, 20},    {"INNO", ftString, 10},
        {"INDATE", ftString, 10}, {"NOWQTY", ftFloat},        {"NOWAMT", ftFloat},
        {"NOWALL", ftFloat},      {"CALCNOTE", ftString, 80}, {"AVGQTY", ftFloat},
        {"AVGCOST", ftFloat},     {"GOODSID", ftFloat},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

TableDef CalcstockTableDef() {
    TableDef t;
    t.name = QStringLiteral("CALCSTOCK");
    t.fields = {
        {"SQNO", ftInteger},     {"STOREID", ftInteger}, {"STORENAME", ftString, 20},
        {"TITLE", ftString, 30}, {"SNO", ftString, 10},  {"SDATE", ftString, 10},
        {"INQTY", ftFloat},      {"OUTQTY", ftFloat},    {"NOWQTY", ftFloat},
        {"SQNO_NEW", ftInteger},
    };
    t.indexes = {IndexDef(QString(), QStringLiteral("SQNO"), ixPrimary)};
    return t;
}

void RegisterRecalcTables() {
    SchemaRegistry::Register(CalccostTableDef());
    SchemaRegistry::Register(CalcstockTableDef());
}
