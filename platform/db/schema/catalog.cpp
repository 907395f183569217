// Internal: our catalog of field types and indexes, and the table DDL built from it.
#include "platform/db/schema/catalog.h"

#include <QRegularExpression>
#include <optional>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/dialect.h"
#include "platform/db/engine/handle.h"
#include "platform/db/sqlite/sqlitedialect.h"

namespace zelvar::db::catalog {
namespace {

// Creates the SQLite index for one IndexDef of def. It creates nothing when the table's primary
// key is a single autoincrement field that is the row id. Otherwise it creates a UNIQUE index for
// a unique or primary IndexDef, and a plain one for the rest.
void createIndexSql(Handle& h, const QString& table, const TableDef& def, const IndexDef& index) {
    const IndexDef* pk = def.primaryIndex();
    // The primary key that is the autoincrement field is the rowid itself.
    if (index.primary && pk && pk->fields.size() == 1) {
        const FieldDef* f = def.findField(pk->fields.first());
        if (f && isRowidAlias(def, *f)) return;
    }
    // Every field the index names must be a field of def; this is checked before any SQL runs, so
    // a bad name never leaves a half-made index.
    for (const QString& fname : index.fields)
        if (!def.findField(fname))
            throw EDatabaseError(dbeFieldNotFound,
                                 QStringLiteral("索引 %1 的欄位 %2 不存在 (index field not found)")
                                     .arg(index.name, fname));
    // The dialect writes the column list, so the per-column collation or case handling of the
    // index comes from it, not from this statement.
    try {
        h.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique || index.primary ? "UNIQUE " : "",
                        ident(sqliteIndexName(table, index)), ident(table),
                        h.dialect().indexColumns(def, index)));
    } catch (const EDatabaseError& e) {
        // Rows already there repeat the key: the user must know which index of which table.
        if (e.Code() != dbeKeyViolation) throw;
        // The engine's key violation is raised again with the index ("PRIMARY" for the primary
        // one), the table and the fields joined by ';', with the engine's own message on the next
        // line; any other error goes out unchanged.
        throw EDatabaseError(
            dbeKeyViolation,
            QStringLiteral("無法建立唯一索引 %1：資料表 %2 中有 %3 重複的資料。\n%4")
                .arg(index.primary ? QStringLiteral("PRIMARY") : index.name, table,
                     index.fields.join(QLatin1Char(';')), e.Message()));
    }
}

// The table's fields and indexes leave the catalog.
void forgetCatalog(Handle& h, const QString& table) {
    // Both catalog tables are cleared for the same table name; callers pass the upper-case name,
    // the form writeCatalog stores.
    for (const char* sql : {"DELETE FROM main.zelvar_fields WHERE tbl = ?",
                            "DELETE FROM main.zelvar_indexes WHERE tbl = ?"}) {
        Stmt del(h, QString::fromLatin1(sql));
        del.bind(1, table);
        del.step();
    }
}

// Replaces every catalog row of the table: the old rows go first, then one row per field and per
// index of def. Positions count from 1 in def order, so fields A, B, C get pos 1, 2, 3; names are
// stored in capitals.
void writeCatalog(Handle& h, const QString& table, const TableDef& def) {
    forgetCatalog(h, table);
    int pos = 0;
    for (const FieldDef& f : def.fields) {
        Stmt ins(h, QStringLiteral("INSERT INTO main.zelvar_fields (tbl, pos, name, type, size, "
                                   "required) VALUES (?,?,?,?,?,?)"));
        ins.bindAll(
            {table, ++pos, f.name.toUpper(), FieldTypeName(f.type), f.size, f.required ? 1 : 0});
        ins.step();
    }
    for (const IndexDef& i : def.indexes) {
        Stmt ins(h, QStringLiteral("INSERT INTO main.zelvar_indexes (tbl, name, sqlname, fields, "
                                   "options) VALUES (?,?,?,?,?)"));
        QStringList upper;
        for (const QString& f : i.fields) upper << f.trimmed().toUpper();
        // The primary index is stored with an empty name, which the (tbl, name) key of
        // zelvar_indexes allows once per table. Its fields are trimmed and capitalised, so
        // {"name", " id"} becomes "NAME;ID".
        ins.bindAll({table, i.primary ? QString() : i.name, sqliteIndexName(table, i),
                     upper.join(';'), static_cast<int>(i.Options())});
        ins.step();
    }
}

// The order matters: the table must exist before the dialect numbers it and before indexes refer
// to its columns; the order indexes come last.
void createTableSql(Handle& h, const QString& table, const TableDef& def) {
    const Dialect& d = h.dialect();
    h.exec(QStringLiteral("CREATE TABLE %1 (%2)")
               .arg(ident(table), d.columnsSql(table, def).join(", ")));
    d.createNumbering(h, table, def);
    for (const IndexDef& i : def.indexes) createIndexSql(h, table, def, i);
    d.createOrderIndexes(h, table, def);
}

// Runs fn inside the savepoint zelvar_ddl, releasing it on success. On any exception it rolls back
// to the savepoint. A failure of that rollback is swallowed, so the caller sees fn's exception,
// not the rollback's.
template <typename Fn>
void inSavepoint(Handle& h, Fn fn) {
    h.savepoint(QStringLiteral("zelvar_ddl"));
    try {
        fn();
        h.release(QStringLiteral("zelvar_ddl"));
    } catch (...) {
        try {
            h.rollbackTo(QStringLiteral("zelvar_ddl"));
        } catch (...) {
        }
        throw;
    }
}

// The expression that converts column c of field from into field to (restructure).
QString convertExpr(const FieldDef& from, const FieldDef& to) {
    // Columns are stored in capitals, so the old field's name is capitalised and quoted to name
    // its column.
    const QString c = ident(from.name.toUpper());
    switch (to.type) {
        // A sized string passes the column and the new size to zelvar_char; a string of size 0 is
        // only cast to text.
        case ftString:
            return to.size > 0 ? QStringLiteral("zelvar_char(%1, %2)").arg(c).arg(to.size)
                               : QStringLiteral("CAST(%1 AS TEXT)").arg(c);
        case ftMemo:
            return QStringLiteral("CAST(%1 AS TEXT)").arg(c);
        // Blank or empty text becomes NULL rather than the 0.0 that CAST alone gives for it.
        case ftFloat:
        case ftCurrency:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL ELSE CAST(%1 AS REAL) END")
                .arg(c);
        // Integers go through REAL and round, so '2.6' becomes 2.6, then 3.0, then 3, rather than
        // being cut to 2.
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL ELSE CAST(round(CAST(%1 AS "
                       "REAL)) AS INTEGER) END")
                .arg(c);
        // Only TRUE, T, Y, 1 and 1.0 (any case, since the text is capitalised) give 1. Any other
        // non-null value, 'YES' for one, gives 0.
        case ftBoolean:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL THEN NULL WHEN upper(CAST(%1 AS TEXT)) IN "
                       "('TRUE','T','Y','1','1.0') THEN 1 ELSE 0 END")
                .arg(c);
        // Dates, times, blobs and graphics are copied as they are.
        default:
            return c;
    }
}

// Makes the table anew as next, filling column targets from the expressions sources over the old
// rows, and keeps what a user could see: row ids (bookmarks, stored order) and the autoincrement
// counter, so numbers of deleted rows are not handed out again.
void rebuildAs(Handle& h, const QString& table, const TableDef& next, const QStringList& targets,
               const QStringList& sources) {
    bool rowidAlias = false;
    // True when any field of next is the autoincrement field that is the whole primary key.
    for (const FieldDef& f : next.fields) rowidAlias = rowidAlias || isRowidAlias(next, f);
    // The work table is dropped first, in case one with that name is already in the file.
    const QString temp = table + "$RESTRUCTURE";
    inSavepoint(h, [&] {
        ensure(h);
        // The counter is read before the old table is dropped, because dropping an AUTOINCREMENT
        // table deletes its sqlite_sequence row.
        std::optional<qint64> sequence;
        // sqlite_sequence exists only once some AUTOINCREMENT table was made, so the select is
        // only run when it is there.
        if (tableExists(h, QStringLiteral("sqlite_sequence"))) {
            Stmt s(h, QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
            s.bind(1, table);
            if (s.step()) sequence = s.int64(0);
        }
        h.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(ident(temp)));
        const Dialect& d = h.dialect();
        const QStringList cols = d.columnsSql(table, next);
        h.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(ident(temp), cols.join(", ")));
        // A row id that is the key itself comes with the key (the new table's numbering is made
        // below, so a row id apart is copied as it is).
        if (rowidAlias && !d.rowidApart())
            h.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(ident(temp), targets.join(", "), sources.join(", "), ident(table)));
        else
            h.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                       .arg(ident(temp), targets.join(", "), sources.join(", "), ident(table)));
        // Drop and rename run inside the savepoint; if anything later throws, the old table comes
        // back whole.
        h.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
        h.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(temp), ident(table)));
        // Without a row-id key the rows came with their old row ids, so the dialect is told that
        // rows made later are numbered after them.
        if (!rowidAlias) rowidsGiven(h, table);
        // Takes the higher of the saved counter and whatever the copied rows left. For example,
        // with 50 saved and highest copied id 40, the counter stays 50, so numbers 41–50 are not
        // handed out again.
        if (sequence && rowidAlias) {
            Stmt s(h, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE "
                                     "name = ?"));
            s.bindAll({QVariant::fromValue<qint64>(*sequence), table});
            s.step();
            // No row was updated, so the table has no counter row yet; one is inserted with the
            // saved value.
            if (h.changes() == 0) {
                Stmt ins(h, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES "
                                           "(?, ?)"));
                ins.bindAll({table, QVariant::fromValue<qint64>(*sequence)});
                ins.step();
            }
        }
        // Indexes are made after the rows are copied, so a unique index over repeated keys fails
        // here with the message naming the index, and the whole rebuild rolls back.
        d.createNumbering(h, table, next);
        for (const IndexDef& i : next.indexes) createIndexSql(h, table, next, i);
        d.createOrderIndexes(h, table, next);
        writeCatalog(h, table, next);
    });
    // Reached only when the savepoint completed; an exception skips the touch.
    h.touch(table);
}

}  // namespace

// For example, a primary key over {"id"} and an autoincrement field "ID" gives true; a two-field
// key, or an integer field that is not autoincrement, gives false.
bool isRowidAlias(const TableDef& def, const FieldDef& f) {
    const IndexDef* pk = def.primaryIndex();
    return f.type == ftAutoInc && pk && pk->fields.size() == 1 &&
           pk->fields.first().compare(f.name, Qt::CaseInsensitive) == 0;
}

TableDef checkedRead(Handle& h, const QString& table) {
    auto def = read(h, table);
    if (!def)
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    return *def;
}

// Embedded quotes are doubled, so a"b becomes "a""b".
QString ident(const QString& name) {
    QString n = name;
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

// Table "orders" with index "byDate" gives ORDERS$BYDATE, and its primary index gives
// ORDERS$PRIMARY.
QString sqliteIndexName(const QString& table, const IndexDef& index) {
    return table.toUpper() + "$" +
           (index.primary ? QStringLiteral("PRIMARY") : index.name.toUpper());
}

// Each declared name maps back to the same type through fieldFromDecl. An unknown type is declared
// TEXT, which fieldFromDecl reads as memo.
QString declType(const FieldDef& f) {
    switch (f.type) {
        case ftString:
            return QStringLiteral("CHAR(%1)").arg(f.size);
        case ftSmallint:
            return QStringLiteral("SMALLINT");
        case ftInteger:
            return QStringLiteral("INTEGER");
        case ftAutoInc:
            return QStringLiteral("AUTOINC_INTEGER");
        case ftFloat:
            return QStringLiteral("FLOAT");
        case ftCurrency:
            return QStringLiteral("MONEY_REAL");
        case ftBoolean:
            return QStringLiteral("LOGICAL_INT");
        case ftDate:
            return QStringLiteral("DATE_TEXT");
        case ftTime:
            return QStringLiteral("TIME_TEXT");
        case ftDateTime:
            return QStringLiteral("TIMESTAMP_TEXT");
        case ftMemo:
            return QStringLiteral("MEMO_TEXT");
        case ftBlob:
            return QStringLiteral("BLOB");
        case ftGraphic:
            return QStringLiteral("GRAPHIC_BLOB");
        case ftUnknown:
            break;
    }
    return QStringLiteral("TEXT");
}

// The prefix tests run before the contains tests, so LOGICAL_INT is boolean, AUTOINC_INTEGER
// autoincrement and SMALLINT short, not integer; TIMESTAMP is tested before TIME. For example,
// "VARCHAR(20)" gives a string of 20, while an unsized "VARCHAR" falls to CHAR and gives memo.
FieldDef fieldFromDecl(const QString& name, const QString& rawDecl) {
    const QString d = rawDecl.trimmed().toUpper();
    static const QRegularExpression sized(
        QStringLiteral("^(?:VAR)?CHAR(?:ACTER)?\\s*\\(\\s*(\\d+)\\s*\\)"));
    auto m = sized.match(d);
    if (m.hasMatch()) return FieldDef(name, ftString, m.captured(1).toInt());
    if (d.startsWith("MONEY")) return FieldDef(name, ftCurrency);
    if (d.startsWith("SMALLINT")) return FieldDef(name, ftSmallint);
    if (d.startsWith("AUTOINC")) return FieldDef(name, ftAutoInc);
    if (d.startsWith("LOGICAL") || d.startsWith("BOOL")) return FieldDef(name, ftBoolean);
    if (d.startsWith("DATE_") || d == "DATE") return FieldDef(name, ftDate);
    if (d.startsWith("TIMESTAMP") || d.startsWith("DATETIME")) return FieldDef(name, ftDateTime);
    if (d.startsWith("TIME")) return FieldDef(name, ftTime);
    if (d.startsWith("MEMO")) return FieldDef(name, ftMemo);
    if (d.startsWith("GRAPHIC")) return FieldDef(name, ftGraphic);
    if (d.contains("INT")) return FieldDef(name, ftInteger);
    if (d.contains("CHAR") || d.contains("CLOB") || d.contains("TEXT"))
        return FieldDef(name, ftMemo);
    if (d.contains("BLOB")) return FieldDef(name, ftBlob);
    if (d.contains("REAL") || d.contains("FLOA") || d.contains("DOUB") || d.contains("NUMERIC") ||
        d.contains("DECIMAL"))
        return FieldDef(name, ftFloat);
    // An empty declaration gives unknown (read turns it into memo); anything else unmatched,
    // "NUMBER" for example, gives float.
    return FieldDef(name, d.isEmpty() ? ftUnknown : ftFloat);
}

// Returns the statements as text instead of running them, so values are inlined with single quotes
// doubled (O'K becomes 'O''K'). The new position is one past the table's highest, or 1 when it has
// none. INSERT OR REPLACE overwrites a row of the same table and name, and required is always 0.
QStringList addFieldStatements(const QString& rawTable, const FieldDef& field) {
    const QString table = rawTable.toUpper();
    TableDef def;
    def.name = table;
    def.fields.push_back(field);
    auto quote = [](const QString& s) {
        QString t = s;
        t.replace('\'', "''");
        return '\'' + t + '\'';
    };
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                .arg(ident(table), sqliteColumnSql(def, field)),
            QStringLiteral(
                "INSERT OR REPLACE INTO main.zelvar_fields (tbl, pos, name, type, size, required) "
                "SELECT %1, COALESCE(MAX(pos), 0) + 1, %2, %3, %4, 0 FROM main.zelvar_fields WHERE "
                "tbl = %1")
                .arg(quote(table), quote(field.name.toUpper()), quote(FieldTypeName(field.type)))
                .arg(field.size)};
}

// The dialect prepares its own part first. The (tbl, name) keys allow one catalog row per field
// name and per index name of a table.
void ensure(Handle& h) {
    h.dialect().ensure(h);
    h.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS main.zelvar_fields (tbl TEXT NOT NULL, pos INTEGER NOT NULL, "
        "name TEXT NOT NULL, type TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, "
        "required INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tbl, name));"
        "CREATE TABLE IF NOT EXISTS main.zelvar_indexes (tbl TEXT NOT NULL, name TEXT NOT NULL, "
        "sqlname TEXT NOT NULL, fields TEXT NOT NULL, options INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tbl, name));"));
}

bool markedAutonomous(Handle& h, const QString& table) {
    return h.dialect().markedAutonomous(h, table);
}

// True when the dialect's query returns at least one row for the name.
bool tableExists(Handle& h, const QString& table) {
    Stmt s(h, h.dialect().tableExistsSql());
    s.bind(1, table);
    return s.step();
}

QStringList tableNames(Handle& h) {
    QStringList names;
    Stmt s(h, h.dialect().tableNamesSql());
    while (s.step()) names << s.text(0);
    return names;
}

// The engine's columns decide which fields exist and their order: a catalog row without a column
// is ignored, and a column without a catalog row is typed from its declaration. The name keeps the
// engine's spelling. big5Order from the column can only set the flag, never clear it. Indexes come
// back in the order writeCatalog wrote them, which is def order.
std::optional<TableDef> read(Handle& h, const QString& rawTable) {
    const QString table = rawTable.toUpper();
    if (!tableExists(h, table)) return std::nullopt;
    TableDef def;
    def.name = table;
    // The columns as the engine has them, in order; the catalog gives their declared types.
    const std::vector<Dialect::Column> columns = h.dialect().columns(h, table);
    QHash<QString, FieldDef> declared;
    {
        Stmt s(h, QStringLiteral(
                      "SELECT name, type, size, required FROM main.zelvar_fields WHERE tbl = ?"));
        s.bind(1, table);
        while (s.step())
            declared.insert(s.text(0).toUpper(),
                            FieldDef(s.text(0), FieldTypeFromName(s.text(1)),
                                     static_cast<int>(s.int64(2)), s.int64(3) != 0));
    }
    for (const Dialect::Column& c : columns) {
        auto it = declared.find(c.name.toUpper());
        FieldDef f = it != declared.end() ? *it : fieldFromDecl(c.name, c.decl);
        f.name = c.name;
        if (f.type == ftUnknown) f.type = ftMemo;
        if (c.big5Order) f.big5Order = true;
        def.fields.push_back(f);
    }
    {
        Stmt s(h, QStringLiteral("SELECT name, fields, options FROM main.zelvar_indexes WHERE tbl "
                                 "= ? ORDER BY rowid"));
        s.bind(1, table);
        while (s.step()) {
            IndexDef i(s.text(0), s.text(1), static_cast<TIndexOptions>(s.int64(2)));
            def.indexes.push_back(i);
        }
    }
    return def;
}

// Everything is checked before any SQL runs. The checks are: the table already exists, it has no
// fields, a field type is unknown, a name repeats ignoring case ("Id" and "ID"), or there is more
// than one primary index.
void create(Handle& h, const TableDef& def) {
    const QString table = def.name.toUpper();
    if (tableExists(h, table))
        throw EDatabaseError(dbeTableExists,
                             QStringLiteral("資料表 %1 已存在 (table already exists)").arg(table));
    if (def.fields.empty())
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("資料表 %1 沒有欄位定義 (no field definitions)").arg(table));
    QSet<QString> seen;
    for (const FieldDef& f : def.fields) {
        if (f.type == ftUnknown)
            throw EDatabaseError(
                dbeGeneral, QStringLiteral("欄位 %1 的型態不明 (unknown field type)").arg(f.name));
        if (seen.contains(f.name.toUpper()))
            throw EDatabaseError(dbeGeneral,
                                 QStringLiteral("欄位 %1 重複 (duplicate field name)").arg(f.name));
        seen.insert(f.name.toUpper());
    }
    int primaries = 0;
    for (const IndexDef& i : def.indexes) primaries += i.primary ? 1 : 0;
    if (primaries > 1)
        throw EDatabaseError(dbeGeneral,
                             QStringLiteral("主索引只能有一個 (only one primary index)"));
    inSavepoint(h, [&] {
        ensure(h);
        createTableSql(h, table, def);
        writeCatalog(h, table, def);
        // A table is marked autonomous when def asks for it or when TDatabase::IsAutonomous says
        // so for its name.
        if (def.autonomous || TDatabase::IsAutonomous(table)) h.dialect().markAutonomous(h, table);
    });
    h.touch(table);
}

// The dialect learns of the drop before the catalog rows go, all in one savepoint.
void drop(Handle& h, const QString& rawTable) {
    const QString table = rawTable.toUpper();
    if (!tableExists(h, table))
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    inSavepoint(h, [&] {
        ensure(h);
        h.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
        h.dialect().dropped(h, table);
        forgetCatalog(h, table);
    });
    h.touch(table);
}

// A second primary index is refused, as is a non-primary one whose name matches an existing
// non-primary name ignoring case. The index joins def before the catalog is written, so it is
// recorded even when createIndexSql makes no SQLite index for a row-id primary.
void addIndex(Handle& h, const QString& rawTable, const IndexDef& index) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    for (const IndexDef& i : def.indexes) {
        if ((index.primary && i.primary) ||
            (!index.primary && !i.primary && i.name.compare(index.name, Qt::CaseInsensitive) == 0))
            throw EDatabaseError(dbeGeneral,
                                 QStringLiteral("索引 %1 已存在 (index already exists)")
                                     .arg(index.primary ? QStringLiteral("PRIMARY") : index.name));
    }
    inSavepoint(h, [&] {
        ensure(h);
        def.indexes.push_back(index);
        createIndexSql(h, table, def, index);
        writeCatalog(h, table, def);
    });
    h.touch(table);
}

void dropIndex(Handle& h, const QString& rawTable, const QString& indexName) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    // An empty name or "PRIMARY" (any case) picks the primary index; any other name picks a
    // non-primary index by name, ignoring case.
    auto it = std::find_if(def.indexes.begin(), def.indexes.end(), [&](const IndexDef& i) {
        return indexName.isEmpty() || indexName.compare("PRIMARY", Qt::CaseInsensitive) == 0
                   ? i.primary
                   : !i.primary && i.name.compare(indexName, Qt::CaseInsensitive) == 0;
    });
    if (it == def.indexes.end())
        throw EDatabaseError(dbeIndexNotFound,
                             QStringLiteral("找不到索引 %1 (index not found)").arg(indexName));
    const IndexDef gone = *it;
    def.indexes.erase(it);
    inSavepoint(h, [&] {
        ensure(h);
        // IF EXISTS, since a primary index that is the row id never had a SQLite index.
        h.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ident(sqliteIndexName(table, gone))));
        writeCatalog(h, table, def);
    });
    h.touch(table);
}

// The field is appended to def before the column is added, so the dialect sees the full
// definition. writeCatalog rewrites every row, putting the new field last.
void addField(Handle& h, const QString& rawTable, const FieldDef& field) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    if (def.findField(field.name))
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 已存在 (field already exists)").arg(field.name));
    if (field.type == ftUnknown)
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 的型態不明 (unknown field type)").arg(field.name));
    def.fields.push_back(field);
    inSavepoint(h, [&] {
        ensure(h);
        h.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                   .arg(ident(table), h.dialect().columnSql(table, def, field)));
        writeCatalog(h, table, def);
    });
    h.touch(table);
}

void changeField(Handle& h, const QString& rawTable, const QString& oldName,
                 const FieldDef& newDef) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    auto fit = std::find_if(def.fields.begin(), def.fields.end(), [&](const FieldDef& f) {
        return f.name.compare(oldName, Qt::CaseInsensitive) == 0;
    });
    if (fit == def.fields.end())
        throw EDatabaseError(dbeFieldNotFound,
                             QStringLiteral("找不到欄位 '%1' (Field '%1' not found)").arg(oldName));
    const FieldDef old = *fit;
    const bool dropping = newDef.name.isEmpty();
    // The collision check runs only on a real rename, so renaming "name" to "NAME" is allowed.
    if (!dropping && newDef.name.compare(oldName, Qt::CaseInsensitive) != 0 &&
        def.findField(newDef.name))
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 已存在 (field already exists)").arg(newDef.name));
    TableDef next = def;
    // The iterator is found by offset, so nit points at the same position in the copy.
    auto nit = next.fields.begin() + (fit - def.fields.begin());
    if (dropping)
        next.fields.erase(nit);
    else
        *nit = newDef;
    // Indexes follow a renamed field; an index over a dropped field goes.
    for (auto it = next.indexes.begin(); it != next.indexes.end();) {
        bool drop = false;
        for (QString& f : it->fields)
            if (f.compare(oldName, Qt::CaseInsensitive) == 0) {
                if (dropping)
                    drop = true;
                else
                    f = newDef.name.toUpper();
            }
        it = drop ? next.indexes.erase(it) : it + 1;
    }
    // Built in the old field order, skipping the dropped field, so target i takes its value from
    // source i.
    QStringList targets, sources;
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.compare(oldName, Qt::CaseInsensitive) == 0) {
            if (dropping) continue;
            targets << ident(newDef.name.toUpper());
            // Copied as it is when the type is the same and a string does not shrink. For example,
            // string 10 to 20, or to size 0, is copied; string 20 to 10, or any type change, goes
            // through convertExpr.
            sources << (old.type == newDef.type && (old.type != ftString ||
                                                    newDef.size >= old.size || newDef.size == 0)
                            ? ident(old.name.toUpper())
                            : convertExpr(old, newDef));
        } else {
            targets << ident(f.name.toUpper());
            sources << ident(f.name.toUpper());
        }
    }
    rebuildAs(h, table, next, targets, sources);
}

void rebuild(Handle& h, const QString& rawTable, const std::optional<QStringList>& big5Order) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    // With a list, each field is flagged exactly when listed (ignoring case) and is string or
    // memo, so flags of unlisted fields are cleared. Without one, the flags stay as read.
    if (big5Order)
        for (FieldDef& f : def.fields)
            f.big5Order = big5Order->contains(f.name, Qt::CaseInsensitive) &&
                          (f.type == ftString || f.type == ftMemo);
    QStringList columns;
    // Every column is copied to itself; only the table's declaration, indexes and numbering are
    // made again.
    for (const FieldDef& f : def.fields) columns << ident(f.name.toUpper());
    rebuildAs(h, table, def, columns, columns);
}

qint64 lastNumber(Handle& h, const QString& table) { return h.dialect().lastNumber(h, table); }

void setLastNumber(Handle& h, const QString& table, qint64 number) {
    // Zero or a negative number leaves the counter as it is.
    if (number <= 0) return;
    h.dialect().setLastNumber(h, table, number);
}

void rowidsGiven(Handle& h, const QString& table) { h.dialect().rowidsGiven(h, table); }

QStringList prepareWorkCopy(Handle& h, const QString& rawTable, const TableDef& def,
                            const QString& work) {
    return h.dialect().prepareWorkCopy(h, rawTable.toUpper(), def, work);
}

QStringList tablesToRemake(Handle& h) { return h.dialect().tablesToRemake(h); }

QStringList tablesToRecollate(Handle& h) { return h.dialect().tablesToRecollate(h); }

void recollate(Handle& h, const QString& rawTable) {
    const QString table = rawTable.toUpper();
    h.dialect().recollate(h, table);
    // The dialect changes the table in place; the touch marks it changed afterwards.
    h.touch(table);
}

void rename(Handle& h, const QString& rawTable, const QString& rawNew) {
    const QString table = rawTable.toUpper();
    const QString target = rawNew.toUpper();
    // The source must exist and the target must not, both checked before the savepoint.
    TableDef def = checkedRead(h, table);
    if (tableExists(h, target))
        throw EDatabaseError(dbeTableExists,
                             QStringLiteral("資料表 %1 已存在 (table already exists)").arg(target));
    inSavepoint(h, [&] {
        ensure(h);
        h.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(table), ident(target)));
        h.dialect().renamed(h, table, target, def);
        // SQLite index names embed the table name, so the old-named indexes are dropped and made
        // again under the new name after the catalog rows move.
        for (const IndexDef& i : def.indexes) {
            h.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ident(sqliteIndexName(table, i))));
        }
        forgetCatalog(h, table);
        def.name = target;
        for (const IndexDef& i : def.indexes) createIndexSql(h, target, def, i);
        writeCatalog(h, target, def);
    });
    // Both names are touched, since readers of either one see a change.
    h.touch(table);
    h.touch(target);
}

}  // namespace zelvar::db::catalog
