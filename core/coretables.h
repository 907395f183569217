// Table definitions owned by the application core: the settings row SYSTEMS, the numbering table
// PAPERKEY and the price history HISTORY, with the rows the empty database ships with.
#pragma once

#include "platform/db/tabledef.h"

TableDef SystemsTableDef();
TableDef PaperKeyTableDef();
TableDef HistoryTableDef();

// Registers the three with the schema registry (idempotent).
void RegisterCoreTables();
