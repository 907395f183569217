// Internal: a server database's DDL and catalog reads (dialect.h). A table there has the same
// columns in lower case plus "rowid": the autoincrement key's own number when the key is one,
// else numbered by its sequence. Alpha columns check no length of their own (the layer does, see
// PgConnection::guardLengths); autoincrement fields are numbered by a trigger, the key's from a
// sequence an explicit number moves on.
#pragma once

#include "platform/db/engine/dialect.h"

namespace zelvar::db {

class PgSchemaDialect final : public Dialect {
  public:
    ZELVAR_DIALECT_OVERRIDES;
    QStringList tablesToRecollate(Handle& h) const override;
    void recollate(Handle& h, const QString& table) const override;

  private:
    // Runs the numbering's sequence, function and trigger of table in schema (empty: the
    // database's own) on h; returns what it ran.
    QStringList createTriggers(Handle& h, const QString& table, const TableDef& def,
                               const QString& schema) const;
};

}  // namespace zelvar::db
