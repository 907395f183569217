// Table definitions of the purchasing subsystem as data, with the rows the empty database
// ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef IndataTableDef();
TableDef IndatasTableDef();
TableDef IndatabTableDef();
TableDef IndatabsTableDef();
TableDef BuyTableDef();
TableDef BuysTableDef();
TableDef QueryaTableDef();
TableDef QuerysTableDef();
// The returned-quantity work tables of the receiving (QTYT3TEMP2) and the purchase return
// (QTYT3TEMP3).
TableDef Qtyt3TempTableDef(const QString& name);

// Registers every table above with the schema registry (idempotent).
void RegisterPurchasingTables();
