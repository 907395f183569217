// The printing lists' work tables as data.
#include "printing/printingtables.h"

#include "core/tablebuild.h"
#include "platform/db/schema/schemaregistry.h"

using namespace tablebuild;

TableDef B10tempTableDef() {
    // T1 holds ten bytes: the closing row's month and two ideographic spaces take ten in Big5.
    return Table("B10TEMP",
                 Columns("T1 string(10), T2 string(10), T3 string(10), T4 string(20), T5 float, "
                         "T6 float, T7 float, T8 float, T9 float"),
                 {});
}

TableDef B13tempTableDef() {
    TableDef t = Table("B13TEMP", Columns("T1 string(13), T2 string(30)"), {});
    for (int i = 3; i <= 23; ++i) t.fields.push_back({QStringLiteral("T%1").arg(i), ftFloat});
    return t;
}

void RegisterPrintingTables() { Register({B10tempTableDef(), B13tempTableDef()}); }
