// The assembly usage detail of one work order: its rows and totals, apart from the sheet.
#pragma once

#include <QVariantMap>
#include <memory>

#include "platform/report/memorydatasource.h"

class TDatabase;

struct AssemblyUsage {
    QVariantMap header;  // the order joined with its product; empty for an unknown order
    // Receipts ("入庫"), then returns ("退料"), then issues ("領料"), each by goods number.
    std::unique_ptr<MemoryDataSource> rows;
    double required = 0;  // the order's material lines, not the order quantity
    double issuedQty = 0, issuedCost = 0;
    double returnedQty = 0, returnedCost = 0;
    double usedQty() const { return issuedQty - returnedQty; }
    double usedCost() const { return issuedCost - returnedCost; }
};

// Empties and refills the work table PRODTMP for the order and works out the totals.
AssemblyUsage GatherAssemblyUsage(TDatabase& db, const QString& order);
