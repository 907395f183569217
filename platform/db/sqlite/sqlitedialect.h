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
    bool rowidApart() const override { return false; }
    void dropped(Handle& h, const QString& table) const override;
    void renamed(Handle& h, const QString& table, const QString& target,
                 const TableDef& def) const override;
    qint64 lastNumber(Handle& h, const QString& table) const override;
    void setLastNumber(Handle& h, const QString& table, qint64 number) const override;
    void rowidsGiven(Handle& h, const QString& table) const override;
    QStringList prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,
                                const QString& work) const override;
    QStringList tablesToRemake(Handle& h) const override;
    QString sameAs(const QString& ref, const QVariant& v,
                   std::vector<QVariant>& params) const override;
};

}  // namespace zelvar::db
