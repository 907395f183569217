// Internal: the DDL and catalog reads of one engine, behind which catalog.cpp builds tables,
// indexes and their numbering the same way on both. SqliteDialect (sqlitedialect.h) makes and
// reads the embedded file's tables; PgSchemaDialect (pgschemadialect.h) the server's, which carry
// a hidden rowid column, check alpha lengths themselves and number autoincrement keys by a
// sequence (see catalog.h for the types each engine declares).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/db/schema/tabledef.h"

namespace zelvar::db {

class Handle;

// Each engine's dialect declares its side with ZELVAR_DIALECT_OVERRIDES (below).
class Dialect {
  public:
    virtual ~Dialect() = default;

    // What the engine needs before the catalog tables (the server's functions and version table).
    virtual void ensure(Handle& h) const = 0;
    // The catalog reads of the program's tables: one row when the table named by the one
    // parameter exists (in any case), and the names of the program's own tables (capitals),
    // sorted, without the engine's and the catalog's.
    virtual QString tableExistsSql() const = 0;
    virtual QString tableNamesSql() const = 0;
    struct Column {
        QString name;
        QString decl;
        bool big5Order = false;
    };
    // A table's columns in order, as the engine declares them.
    virtual std::vector<Column> columns(Handle& h, const QString& table) const = 0;
    // The autonomous tables of a server database are marked (the file keeps them apart).
    virtual bool markedAutonomous(Handle& h, const QString& table) const = 0;
    virtual void markAutonomous(Handle& h, const QString& table) const = 0;

    // The declaration of one column, and of all a new table has.
    virtual QString columnSql(const QString& table, const TableDef& def,
                              const FieldDef& f) const = 0;
    virtual QStringList columnsSql(const QString& table, const TableDef& def) const = 0;
    // The column list of CREATE INDEX.
    virtual QString indexColumns(const TableDef& def, const IndexDef& index) const = 0;
    // After CREATE TABLE: the numbering of autoincrement fields, and the indexes the engine needs
    // beyond the table's own.
    virtual void createNumbering(Handle& h, const QString& table, const TableDef& def) const = 0;
    virtual void createOrderIndexes(Handle& h, const QString& table, const TableDef& def) const = 0;
    // Whether the row id is a column apart from an autoincrement key (a copy of the rows then
    // copies both), rather than that key itself.
    virtual bool rowidApart() const = 0;
    // After DROP TABLE and ALTER TABLE RENAME: what the engine made beside the table.
    virtual void dropped(Handle& h, const QString& table) const = 0;
    virtual void renamed(Handle& h, const QString& table, const QString& target,
                         const TableDef& def) const = 0;

    // See catalog.h.
    virtual qint64 lastNumber(Handle& h, const QString& table) const = 0;
    virtual void setLastNumber(Handle& h, const QString& table, qint64 number) const = 0;
    virtual void rowidsGiven(Handle& h, const QString& table) const = 0;
    virtual QStringList prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,
                                        const QString& work) const = 0;
    virtual QStringList tablesToRemake(Handle& h) const = 0;
    // Tables an older program made whose text columns differ from the ones made now by their
    // collation alone, and the change of those columns in place: what else the table has (grants,
    // its owner, comments, indexes of nobody's declaration) stays. The file has none.
    virtual QStringList tablesToRecollate(Handle&) const { return {}; }
    virtual void recollate(Handle&, const QString&) const {}

    // The condition "column ref equals v, NULL included" of a keyset cursor, its parameters
    // appended to params (storage values).
    virtual QString sameAs(const QString& ref, const QVariant& v,
                           std::vector<QVariant>& params) const = 0;
};

// What an engine's dialect declares of the interface above, written once for both: each defines
// every one of them, so that a method added here is a build error on an engine that does not
// answer it. (What only one engine has, as the server's recollation, it declares beside.)
#define ZELVAR_DIALECT_OVERRIDES                                                                  \
    void ensure(Handle& h) const override;                                                        \
    QString tableExistsSql() const override;                                                      \
    QString tableNamesSql() const override;                                                       \
    std::vector<Column> columns(Handle& h, const QString& table) const override;                  \
    bool markedAutonomous(Handle& h, const QString& table) const override;                        \
    void markAutonomous(Handle& h, const QString& table) const override;                          \
    QString columnSql(const QString& table, const TableDef& def, const FieldDef& f)               \
        const override;                                                                           \
    QStringList columnsSql(const QString& table, const TableDef& def) const override;             \
    QString indexColumns(const TableDef& def, const IndexDef& index) const override;              \
    void createNumbering(Handle& h, const QString& table, const TableDef& def) const override;    \
    void createOrderIndexes(Handle& h, const QString& table, const TableDef& def) const override; \
    bool rowidApart() const override;                                                             \
    void dropped(Handle& h, const QString& table) const override;                                 \
    void renamed(Handle& h, const QString& table, const QString& target, const TableDef& def)     \
        const override;                                                                           \
    qint64 lastNumber(Handle& h, const QString& table) const override;                            \
    void setLastNumber(Handle& h, const QString& table, qint64 number) const override;            \
    void rowidsGiven(Handle& h, const QString& table) const override;                             \
    QStringList prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,             \
                                const QString& work) const override;                              \
    QStringList tablesToRemake(Handle& h) const override;                                         \
    QString sameAs(const QString& ref, const QVariant& v, std::vector<QVariant>& params)          \
        const override

}  // namespace zelvar::db
