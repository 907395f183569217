// Permissions as data: the rights of each menu level, the permission list built from the menu,
// the (caption, right) pair an entry of that list stands for, and the rewrite of a user's POWERA
// rows in one transaction.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "core/menumap.h"

class TDatabase;

// The sub-permission names of menu levels 2 to 5; an empty name adds no entry.
const QStringList& RightNames(int tag);

// "(code)caption" for levels below 2, "(code-i)caption--right" for each right of levels 2..5;
// items of level -1 give nothing.
QStringList BuildFunctionList(const std::vector<MenuItemDef>& items);

struct PowerRow {
    QString formId;  // the menu caption, "&" included
    QString right;   // empty for a whole-function grant
    bool operator==(const PowerRow&) const = default;
};

// The caption and right an entry of FunctionList is stored as: the caption after the code up to
// "--" (at most 30 bytes without one), the right after "--" (at most 20 bytes).
PowerRow ParseFunctionEntry(const QString& entry);

// The code an entry shows ("124", "167-1"): the text between "(" and ")".
QString FunctionEntryCode(const QString& entry);

// The names of the items a user's rows enable: each row enables every item whose caption it
// names (a row whose right is exactly one blank enables nothing), provided available says the
// item can do its work (its form exists in this build). Items of level -1 are never listed: they
// are always enabled.
QStringList GrantedItemNames(const std::vector<MenuItemDef>& items,
                             const std::vector<PowerRow>& rows,
                             const std::function<bool(const MenuItemDef&)>& available);

// The rows of one user, in stored order.
std::vector<PowerRow> ReadPowerRows(TDatabase& db, const QString& compId, const QString& userId);

// Replaces every POWERA row of the user with one row per entry, in one transaction: a failure
// leaves the old rows whole. afterEachRow runs after each row is written (a test fails it midway).
void SavePowerRows(TDatabase& db, const QString& compId, const QString& userId,
                   const QStringList& entries,
                   const std::function<void(int written)>& afterEachRow = {});
