// Table definitions of the receivables and payables subsystem as data, with the rows the empty
// database ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef GmoneyTableDef();
TableDef GmoneygTableDef();
TableDef GmoneypTableDef();
TableDef PmoneyTableDef();
TableDef PmoneygTableDef();
TableDef PmoneypTableDef();
// Allocation lines of the vouchers, read by the purchasing and sales rules as well.
TableDef GmoneyoTableDef();
TableDef GmoneyobTableDef();
TableDef PmoneyiTableDef();
TableDef PmoneyibTableDef();
TableDef GmoneybTableDef();
TableDef PmoneybTableDef();
TableDef PregettTableDef();
TableDef PregettsTableDef();
TableDef PrepaytTableDef();
TableDef PrepaytsTableDef();
TableDef PregetTableDef();
TableDef PregetsTableDef();
TableDef PrepayTableDef();
TableDef PrepaysTableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterAccountsTables();
