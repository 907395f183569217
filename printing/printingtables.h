// The work tables of the printing lists: the stock movement ledger (B10TEMP) and the monthly
// stock report (B13TEMP), emptied and refilled by each build.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef B10tempTableDef();
TableDef B13tempTableDef();
void RegisterPrintingTables();
