// A table bound to its database, table, index order and master.
#include "core/bindtable.h"

#include "platform/db/dataset/table.h"

void BindTable(TTable& table, const QString& database, const QString& tableName,
               const QString& indexFields, TDataSource* master, const QString& masterFields) {
    table.SetDatabaseName(database);
    table.SetTableName(tableName);
    if (!indexFields.isEmpty()) table.SetIndexFieldNames(indexFields);
    if (master) {
        table.SetMasterSource(master);
        table.SetMasterFields(masterFields);
    }
}
