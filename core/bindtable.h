// BindTable: a table pointed at its database alias and table, kept in an index order when one is
// named, and following a master's fields when it is the detail of a master-detail pair.
#pragma once

#include <QString>

class TDataSource;
class TTable;

void BindTable(TTable& table, const QString& database, const QString& tableName,
               const QString& indexFields = {}, TDataSource* master = nullptr,
               const QString& masterFields = {});
