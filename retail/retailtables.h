// Table definitions of the retail store as data, with the rows the empty database ships with.
// Registered at start, so that the first run creates them and the upgrade adds them to an older
// database with their rows.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef ReceivecounterTableDef();
TableDef RetailuTableDef();
TableDef ChangeaTableDef();
TableDef RetailsTableDef();
TableDef RetailssTableDef();
TableDef TurnoverTableDef();
TableDef Phrase08TableDef();
TableDef Phrase09TableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterRetailTables();
