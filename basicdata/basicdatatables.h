// Table definitions of the basic data subsystem as data, with the rows the empty database
// ships with. Registered at start so that the first run creates them.
#pragma once

#include "platform/db/schema/tabledef.h"

TableDef GoodsTableDef();
TableDef StockTableDef();
TableDef GiftbuyTableDef();
TableDef GiftsTableDef();
TableDef CusfacTableDef();
TableDef GiftcostTableDef();
TableDef CusGoodsTableDef();
TableDef CfclassTableDef();
TableDef StoreTableDef();
TableDef SalesTableDef();
TableDef BuyerTableDef();
TableDef Phrase01TableDef();
TableDef StoreplaceTableDef();
TableDef GoodtypeTableDef();
TableDef Phrase02TableDef();
TableDef Phrase03TableDef();
TableDef Phrase04TableDef();
TableDef Phrase05TableDef();
TableDef Phrase06TableDef();
TableDef Phrase07TableDef();
TableDef BomTableDef();
TableDef Pic1TableDef();
TableDef Pic2TableDef();

// Registers every table above with the schema registry (idempotent).
void RegisterBasicDataTables();
