// Table definitions of the stock operations subsystem as data, with the rows the empty database
// ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef MoveaTableDef();
TableDef MovesTableDef();
TableDef GoodsioTableDef();
TableDef GoodsiosTableDef();
TableDef RecountTableDef();
TableDef RecountsTableDef();
TableDef AdjustTableDef();
TableDef AdjustsTableDef();
TableDef BorrowTableDef();
TableDef BorrowsTableDef();
TableDef BorrowrTableDef();
TableDef BorrowrsTableDef();
TableDef LendTableDef();
TableDef LendsTableDef();
TableDef LendrTableDef();
TableDef LendrsTableDef();
TableDef AsseTableDef();
TableDef AssesTableDef();
TableDef AssegetsTableDef();
TableDef AssebaksTableDef();
TableDef DecompsTableDef();
TableDef DecinsTableDef();
TableDef GoodstateTableDef();
TableDef GoodsStateEvalTableDef();
TableDef LendstockTableDef();
TableDef AsseinTableDef();
TableDef AssegetTableDef();
TableDef AssebakTableDef();
TableDef DecompTableDef();
TableDef DecgetTableDef();
TableDef DecbackTableDef();
TableDef DecinTableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterStockTables();
