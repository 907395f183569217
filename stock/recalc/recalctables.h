// The work tables of the recalculations: the cost trace of the last cost run and the movement list
// of one warehouse and goods. Both are shared by every user of the company folder.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef CalccostTableDef();
TableDef CalcstockTableDef();

// Registers both tables with the schema registry (idempotent).
void RegisterRecalcTables();
