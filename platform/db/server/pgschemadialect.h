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
    void ensure(Handle& h) const override;
    QString tableExistsSql() const override;
    QString tableNamesSql() const override;
    std::vector<Column> columns(Handle& h, const QString& table) const override;
    bool markedAutonomous(Handle& h, const QString& table) const override;
    void markAutonomous(Handle& h, const QString& table) const override;
    QString columnSql(const QString& table, const TableDef& def, const FieldDef& f) const override;
    QStringList columnsSql(const QString& table, const TableDef& def) const override;
    QString indexColumns(const TableDef& def, const IndexDef& index) const override;
    void createNumbering(Handle& h, const QString& table, const TableDef& def) const override;
    void createOrderIndexes(Handle& h, const QString& table, const TableDef& def) const override;
    bool rowidApart() const override { return true; }
    void dropped(Handle& h, const QString& table) const override;
    void renamed(Handle& h, const QString& table, const QString& target,
                 const TableDef& def) const override;
    qint64 lastNumber(Handle& h, const QString& table) const override;
    void setLastNumber(Handle& h, const QString& table, qint64 number) const override;
    void rowidsGiven(Handle& h, const QString& table) const override;
    QStringList prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,
                                const QString& work) const override;
    QStringList tablesToRemake(Handle& h) const override;
    QStringList tablesToRecollate(Handle& h) const override;
    void recollate(Handle& h, const QString& table) const override;
    QString sameAs(const QString& ref, const QVariant& v,
                   std::vector<QVariant>& params) const override;

  private:
    // Runs the numbering's sequence, function and trigger of table in schema (empty: the
    // database's own) on h; returns what it ran.
    QStringList createTriggers(Handle& h, const QString& table, const TableDef& def,
                               const QString& schema) const;
};

}  // namespace zelvar::db
