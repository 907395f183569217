// The printing lists' work tables as data.
#include "printing/printingtables.h"

#include "platform/db/schemaregistry.h"

TableDef B10tempTableDef() {
    TableDef t;
    t.name = QStringLiteral("B10TEMP");
    // T1 holds ten bytes: the closing row's month and two ideographic spaces take ten in Big5.
    t.fields = {
        {"T1", ftString, 10}, {"T2", ftString, 10}, {"T3", ftString, 10},
        {"T4", ftString, 20}, {"T5", ftFloat},      {"T6", ftFloat},
        {"T7", ftFloat},      {"T8", ftFloat},      {"T9", ftFloat},
    };
    return t;
}

TableDef B13tempTableDef() {
    TableDef t;
    t.name = QStringLiteral("B13TEMP");
    t.fields = {{"T1", ftString, 13}, {"T2", ftString, 30}};
    for (int i = 3; i <= 23; ++i) t.fields.push_back({QStringLiteral("T%1").arg(i), ftFloat});
    return t;
}

void RegisterPrintingTables() {
    SchemaRegistry::Register(B10tempTableDef());
    SchemaRegistry::Register(B13tempTableDef());
}
