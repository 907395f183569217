// Every kind of document line that moves stock or carries a goods cost, gathered from the
// registry of document kinds (documents/documentkinds.h): the quantity recalculation, the
// movement list and the cost recalculation read the documents through these lists only.
// A kind whose tables are not in the database is skipped.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "documents/documentkinds.h"

// Every kind's stock fold, in the order the quantity recalculation adds them.
const std::vector<TQtySource>& QtySources();
// Every kind's cost lines, in the order of their types.
const std::vector<TCostSource>& CostSources();

// Whether every table of a kind is among the database's table names (compared without case);
// a run reads the names once and asks for each kind.
bool TablesPresent(const QStringList& names, const QStringList& tables);
