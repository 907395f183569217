// Internal: our catalog of each database. What differs between the file and a server (the DDL,
// the introspection, the numbering of autoincrement fields) is asked of the handle's Dialect
// (dialect.h); the rest is written once here. SQLite keeps affinities, not the engine's types, so
// each file holds two tables of its own: main.zelvar_fields (table, position, name, declared type,
// size, required) and main.zelvar_indexes (table, logical name, SQLite name, fields, options).
// Fields read back with the declared type. A table made outside the layer (plain CREATE TABLE)
// has no catalog rows: its fields are derived from the column declarations.
//
// SQLite storage of the types: alpha n is CHAR(n) (the Big5 length is kept by the datasets, which
// cut on Post, and by Handle::guardLengths for statements); number FLOAT and
// money MONEY_REAL (REAL affinity, so arithmetic stays floating point); short SMALLINT, long
// INTEGER; autoincrement INTEGER PRIMARY KEY AUTOINCREMENT when it is the whole primary key, else
// AUTOINC_INTEGER filled by a trigger; logical LOGICAL_INT (0/1); date, time, timestamp ISO text;
// memo MEMO_TEXT; blob / graphic BLOB. An index "NAME" of table T is the SQLite index "T$NAME"
// ("T$PRIMARY" for the primary index); case-insensitive keys use COLLATE NOCASE. Text ordered in
// Big5 (FieldDef::big5Order) is declared COLLATE BIG5 on its column and read back from it. A
// server keeps the same catalog tables and declared types (pgschemadialect.h).
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/schema/tabledef.h"

namespace zelvar::db {

class Handle;

namespace catalog {

void ensure(Handle& h);
bool tableExists(Handle& h, const QString& table);
// On a server: whether the table was made as an autonomous one (its writes go through the
// autocommit connection). The embedded engine knows it by the file the table is in.
bool markedAutonomous(Handle& h, const QString& table);
std::optional<TableDef> read(Handle& h, const QString& table);
// The same, raising dbeTableNotFound when there is no such table.
TableDef checkedRead(Handle& h, const QString& table);
QStringList tableNames(Handle& h);
void create(Handle& h, const TableDef& def);
void drop(Handle& h, const QString& table);
void addIndex(Handle& h, const QString& table, const IndexDef& index);
void dropIndex(Handle& h, const QString& table, const QString& indexName);
void addField(Handle& h, const QString& table, const FieldDef& field);
// Rebuilds the table with field oldName changed to newDef (or removed when newDef.name is empty),
// keeping the rows.
void changeField(Handle& h, const QString& table, const QString& oldName, const FieldDef& newDef);
void rename(Handle& h, const QString& table, const QString& newName);
// Makes the table anew from its catalog, keeping rows, row ids and the autoincrement counter;
// with big5Order, exactly those text fields are ordered in Big5.
void rebuild(Handle& h, const QString& table,
             const std::optional<QStringList>& big5Order = std::nullopt);
// The last number the autoincrement key of a table handed out (deleted rows' numbers are never
// handed out again), and the same set on a copy of it; 0 when none.
qint64 lastNumber(Handle& h, const QString& table);
void setLastNumber(Handle& h, const QString& table, qint64 number);
// After rows were written with their row ids given: rows made later are numbered after them.
void rowidsGiven(Handle& h, const QString& table);
// A temporary table of this connection with table's columns, types and row ids, empty: made from
// table's structure, or only emptied when it is there with that structure already. Returns its
// columns (capitals on the server, as declared in SQLite). def is table's structure as the
// connection knows it (its store's cache), so that nothing of the catalog is read again.
QStringList prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,
                            const QString& work);
// Tables an older program made that the upgrade makes again, rows kept: a file's whose length
// checks (before schema version 1) call a function of ours; a server's with length constraints
// (the layer checks lengths now) or that do not announce their writes.
QStringList tablesToRemake(Handle& h);
// Tables whose text columns differ only by their collation from the ones made now (a server's
// made before its texts were all in "C"), and their change in place (Dialect::recollate).
QStringList tablesToRecollate(Handle& h);
void recollate(Handle& h, const QString& table);
// The column declaration of a field type, and a type from a declaration (tables without catalog
// rows, query columns).
QString declType(const FieldDef& f);
FieldDef fieldFromDecl(const QString& name, const QString& decl);
// The statements that add a field to a table and record it in the catalog of the file they run in
// (ALTER TABLE of the program's SQL, translated).
QStringList addFieldStatements(const QString& table, const FieldDef& field);
// Whether f is the autoincrement field that is the whole primary key (the row id itself).
bool isRowidAlias(const TableDef& def, const FieldDef& f);
// SQLite's name of an index.
QString sqliteIndexName(const QString& table, const IndexDef& index);
// A SQL identifier in double quotes.
QString ident(const QString& name);

}  // namespace catalog
}  // namespace zelvar::db
