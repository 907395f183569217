// Table definitions of the sales subsystem as data, with the rows the empty database
// ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef OutdataTableDef();
TableDef OutdatasTableDef();
TableDef OutdatbTableDef();
TableDef OutdatbsTableDef();
TableDef OrderaTableDef();
TableDef OrdersTableDef();
TableDef QuoteTableDef();
TableDef QuotesTableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterSalesTables();
