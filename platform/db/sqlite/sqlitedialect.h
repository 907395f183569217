// Internal: the embedded file's DDL and catalog reads (dialect.h): the column types catalog.h
// lists, an autoincrement key that is the whole primary key as the rowid itself, other
// autoincrement fields numbered by a trigger, and the numbers handed out kept in sqlite_sequence.
#pragma once

#include "platform/db/engine/dialect.h"

namespace zelvar::db {

// The declaration of a field's column in a file (and in the program's SQL, which the server's
// translation takes from there).
QString sqliteColumnSql(const TableDef& def, const FieldDef& f);

class SqliteDialect final : public Dialect {
  public:
    ZELVAR_DIALECT_OVERRIDES;
};

}  // namespace zelvar::db
