// Internal: the embedded file's tables, indexes and catalog reads.
#include "platform/db/sqlite/sqlitedialect.h"

#include <sqlite3.h>

#include <QRegularExpression>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/sqlite/sqliteconnection.h"

namespace zelvar::db {

using catalog::ident;
using catalog::tableExists;

// Alpha sizes are not checked in the schema: a CHECK calling a function of ours would make the
// file unreadable to any SQLite but ours ("unknown function" in integrity_check). Datasets cut on
// Post and Handle::guardLengths refuses statements.
QString sqliteColumnSql(const TableDef& def, const FieldDef& f) {
    QString s = ident(f.name.toUpper()) + ' ';
    if (catalog::isRowidAlias(def, f))
        return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // On the column, so that every comparison and ORDER BY of it follows the Big5 order without
    // a word in the statements. Another SQLite still reads, writes and checks such a table (no
    // index holds the column); only a comparison of the column itself needs our collation.
    if (f.big5Order && (f.type == ftString || f.type == ftMemo))
        return s + catalog::declType(f) + QStringLiteral(" COLLATE BIG5");
    return s + catalog::declType(f);
}

void SqliteDialect::ensure(Handle&) const {}

// An autoincrement key is the file's own row id.
bool SqliteDialect::rowidApart() const { return false; }

QString SqliteDialect::tableExistsSql() const {
    return QStringLiteral(
        "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
}

QString SqliteDialect::tableNamesSql() const {
    return QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT "
        "LIKE 'sqlite!_%' ESCAPE '!' AND name NOT LIKE 'zelvar!_%' ESCAPE '!' "
        "ORDER BY name");
}

std::vector<Dialect::Column> SqliteDialect::columns(Handle& h, const QString& table) const {
    std::vector<Column> out;
    {
        Stmt s(h, QStringLiteral("SELECT name, type, pk FROM main.pragma_table_info(?)"));
        s.bind(1, table);
        while (s.step()) out.push_back({s.text(0), s.text(1)});
    }
    for (Column& c : out) {
        const char* collation = nullptr;
        // The handle's own connection: a dialect serves the handles of its engine only.
        if (sqlite3_table_column_metadata(static_cast<const SqliteConnection&>(h.connection()).db(),
                                          "main", table.toUtf8().constData(),
                                          c.name.toUtf8().constData(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) == SQLITE_OK &&
            collation && qstricmp(collation, "BIG5") == 0)
            c.big5Order = true;
    }
    return out;
}

// The file a table is in tells whether it is autonomous.
bool SqliteDialect::markedAutonomous(Handle&, const QString&) const { return false; }
void SqliteDialect::markAutonomous(Handle&, const QString&) const {}

QString SqliteDialect::columnSql(const QString&, const TableDef& def, const FieldDef& f) const {
    return sqliteColumnSql(def, f);
}

QStringList SqliteDialect::columnsSql(const QString&, const TableDef& def) const {
    QStringList cols;
    for (const FieldDef& f : def.fields) cols << sqliteColumnSql(def, f);
    return cols;
}

QString SqliteDialect::indexColumns(const TableDef& def, const IndexDef& index) const {
    QStringList cols;
    for (const QString& fname : index.fields) {
        const FieldDef* f = def.findField(fname);
        QString c = ident(fname.trimmed().toUpper());
        // SQLite's LIKE ignores the case of ASCII letters: only a NOCASE key serves its prefix.
        if ((index.caseInsensitive || index.search) && f &&
            (f->type == ftString || f->type == ftMemo))
            c += " COLLATE NOCASE";
        if (index.descending) c += " DESC";
        cols << c;
    }
    return cols.join(", ");
}

void SqliteDialect::createNumbering(Handle& h, const QString& table, const TableDef& def) const {
    for (const FieldDef& f : def.fields) {
        if (f.type != ftAutoInc || catalog::isRowidAlias(def, f)) continue;
        // An autoincrement field that is not the rowid: the next number after the highest.
        const QString c = ident(f.name.toUpper());
        h.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                              "UPDATE %2 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) WHERE "
                              "rowid = NEW.rowid; END")
                   .arg(ident(table + "$AUTO$" + f.name.toUpper()), ident(table), c));
    }
}

void SqliteDialect::createOrderIndexes(Handle&, const QString&, const TableDef&) const {}

// Triggers and the sqlite_sequence row go with the table and follow its name.
void SqliteDialect::dropped(Handle&, const QString&) const {}
void SqliteDialect::renamed(Handle&, const QString&, const QString&, const TableDef&) const {}

qint64 SqliteDialect::lastNumber(Handle& h, const QString& table) const {
    if (!tableExists(h, QStringLiteral("sqlite_sequence"))) return 0;
    Stmt s(h, QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
    s.bind(1, table.toUpper());
    return s.step() ? s.int64(0) : 0;
}

void SqliteDialect::setLastNumber(Handle& h, const QString& table, qint64 number) const {
    Stmt s(h, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    s.bindAll({QVariant::fromValue<qint64>(number), table.toUpper()});
    s.step();
}

// SQLite numbers after the highest row id anyway.
void SqliteDialect::rowidsGiven(Handle&, const QString&) const {}

QStringList SqliteDialect::prepareWorkCopy(Handle& h, const QString& table, const TableDef&,
                                           const QString& work) const {
    QStringList columns;
    QString stored, existing;
    {
        Stmt s(h, QStringLiteral("SELECT (SELECT sql FROM main.sqlite_master WHERE type = 'table' "
                                 "AND name = ? COLLATE NOCASE), (SELECT sql FROM "
                                 "temp.sqlite_master WHERE type = 'table' AND name = ?)"));
        s.bindAll({table, work});
        if (s.step()) {
            stored = s.text(0);
            existing = s.text(1);
        }
    }
    if (stored.isEmpty())
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    static const QRegularExpression head(QStringLiteral("^CREATE TABLE\\s+(\"[^\"]*\"|\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // SQLite keeps a temporary table's declaration without its TEMP.
    QString declaration = stored;
    declaration.replace(head, QStringLiteral("CREATE TABLE \"%1\"").arg(work));
    if (existing.isEmpty() || existing != declaration) {
        QString create = stored;
        create.replace(head, QStringLiteral("CREATE TEMP TABLE \"%1\"").arg(work));
        h.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(ident(work)));
        h.exec(create);
    } else {
        h.exec(QStringLiteral("DELETE FROM temp.%1").arg(ident(work)));
    }
    Stmt cols(h, QStringLiteral("SELECT name FROM temp.pragma_table_info(?)"));
    cols.bind(1, work);
    while (cols.step()) columns << cols.text(0);
    return columns;
}

QStringList SqliteDialect::tablesToRemake(Handle& h) const {
    QStringList names;
    Stmt s(h, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND sql "
                             "LIKE '%zelvar!_big5len(%' ESCAPE '!' ORDER BY name"));
    while (s.step()) names << s.text(0);
    return names;
}

QString SqliteDialect::sameAs(const QString& ref, const QVariant& v,
                              std::vector<QVariant>& params) const {
    params.push_back(toStorage(v));
    return ref + QStringLiteral(" IS ?");
}

}  // namespace zelvar::db
