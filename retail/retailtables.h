// Table definitions of the retail store subsystem as data, with the rows the empty database
// ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/tabledef.h"

TableDef ReceivecounterTableDef();
TableDef Phrase08TableDef();
TableDef Phrase09TableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterRetailTables();
