// Table definitions owned by the application core: the settings row SYSTEMS, the numbering table
// PAPERKEY, the price history HISTORY, the shared tables of companies, users, permissions and
// sign-ins, and the small code tables, with the rows the empty database ships with.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef SystemsTableDef();
TableDef PaperKeyTableDef();
TableDef HistoryTableDef();

// Shared-alias tables: companies, users, permissions, sign-ins and the usage log.
TableDef CompanyTableDef();
TableDef UserATableDef();
TableDef PowerATableDef();
TableDef LoginTableDef();
TableDef LoginUseTableDef();
// Code tables of units and of payment and money kinds.
TableDef Unit123TableDef();
TableDef PayWaysTableDef(const QString& name);
TableDef ReportSetTableDef();
// The texts a new company database holds for a report code, from row 1 on (empty for a code
// that ships none).
QStringList ReportSetSeedTexts(const QString& rptno);

// Registers every core table with the schema registry (idempotent).
void RegisterCoreTables();
