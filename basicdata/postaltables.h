// The six postal tables of the address builder (counties and cities, districts with their
// postcodes, villages, roads, streets, lanes) with the rows the empty database ships with.
#pragma once

#include <vector>

#include "platform/db/schema/tabledef.h"

// ADDRESS1 .. ADDRESS6, filled from the postal data file built into the program.
std::vector<TableDef> PostalTableDefs();
