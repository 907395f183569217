// Internal: our catalog of field types and indexes, and the table DDL built from it.
#include "platform/db/catalog.h"

#include <sqlite3.h>

#include <QRegularExpression>
#include <optional>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/pgconnection.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/store.h"

namespace zelvar::db::catalog {
namespace {

// The field is the rowid alias only when it is autoincrement and the primary index has exactly
// that one field, compared case-insensitively. ID autoincrement with primary (ID) qualifies;
// primary (ID;CODE) does not.
bool isRowidAlias(const TableDef& def, const FieldDef& f) {
    const IndexDef* pk = def.primaryIndex();
    return f.type == ftAutoInc && pk && pk->fields.size() == 1 &&
           pk->fields.first().compare(f.name, Qt::CaseInsensitive) == 0;
}

// Alpha sizes are not checked in the schema: a CHECK calling a function of ours would make the
// file unreadable to any SQLite but ours ("unknown function" in integrity_check). Datasets cut on
// Post and Handle::guardLengths refuses statements.
QString columnSql(const TableDef& def, const FieldDef& f) {
    QString s = ident(f.name.toUpper()) + ' ';
    // INTEGER PRIMARY KEY makes the column SQLite's rowid. AUTOINCREMENT records the highest
    // number in sqlite_sequence, so numbers of deleted rows are not handed out again.
    if (isRowidAlias(def, f)) return s + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    // On the column, so that every comparison and ORDER BY of it follows the Big5 order without
    // a word in the statements. Another SQLite still reads, writes and checks such a table (no
    // index holds the column); only a comparison of the column itself needs our collation.
    if (f.big5Order && (f.type == ftString || f.type == ftMemo))
        return s + declType(f) + QStringLiteral(" COLLATE BIG5");
    // SQLite derives the column's affinity from this type name; see declType.
    return s + declType(f);
}

// ---- the server --------------------------------------------------------------------------------
// A table there has the same columns in lower case plus "rowid": the autoincrement key's own
// number when the key is one, else numbered by its sequence. Each alpha column checks its length
// in Big5 itself (a constraint named len$table$field, which the error names as the field).

QString lower(const QString& s) {
    // Only ASCII letters are lowered; other characters stay as they are, so "客戶A" becomes "客戶a".
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() < 0x80) c = c.toLower();
    return out;
}

// The rowid alias becomes BIGINT PRIMARY KEY, with its number filled by the trigger from
// createServerAutoTriggers rather than a serial. A sized alpha field gets a named length check.
// For table BUY and field NAME of size 10 that is constraint "len$BUY$NAME" CHECK
// (zelvar_big5len("NAME") <= 10).
QString serverColumnSql(const QString& table, const TableDef& def, const FieldDef& f) {
    const QString name = f.name.toUpper();
    QString s = ident(name) + ' ';
    if (isRowidAlias(def, f)) return s + QStringLiteral("BIGINT PRIMARY KEY");
    s += declType(f);
    // The mark the server's statements are ordered by (pgbig5order.h).
    if (f.big5Order && (f.type == ftString || f.type == ftMemo))
        s += QStringLiteral(" COLLATE BIG5");
    if (f.type == ftString && f.size > 0)
        s += QStringLiteral(" CONSTRAINT %1 CHECK (zelvar_big5len(%2) <= %3)")
                 .arg(ident(QStringLiteral("len$%1$%2").arg(table.toUpper(), name)), ident(name))
                 .arg(f.size);
    return s;
}

// An index on the Big5 order of each Big5 alpha column, which the ordered lists and ranges read
// (a memo may be longer than an index entry can be).
void createServerBig5Indexes(Handle& h, const QString& table, const TableDef& def) {
    // Only the server gets these indexes; SQLite orders such columns by their COLLATE BIG5.
    if (!h.isServer()) return;
    // Only sized alpha fields get an index; memo fields are left out. Index names are lower case,
    // e.g. "big5$buy$name".
    for (const FieldDef& f : def.fields)
        if (f.big5Order && f.type == ftString)
            h.server()->execNative(
                QStringLiteral("CREATE INDEX %1 ON %2 (zelvar_big5key(%3))")
                    .arg(ident(QStringLiteral("big5$%1$%2").arg(lower(table), lower(f.name))),
                         ident(lower(table)), ident(lower(f.name))));
}

bool hasRowidAlias(const TableDef& def) {
    for (const FieldDef& f : def.fields)
        if (isRowidAlias(def, f)) return true;
    return false;
}

// With a rowid alias, "rowid" is a plain BIGINT that the trigger copies the key into. Without one,
// BIGSERIAL numbers rows by its own sequence, which rowidsGiven moves on after copies.
QString rowidColumnSql(const TableDef& def) {
    return hasRowidAlias(def) ? QStringLiteral("rowid BIGINT") : QStringLiteral("rowid BIGSERIAL");
}

// The numbers of autoincrement fields, before each row is stored: the key's from a sequence that
// an explicit number moves on (numbers are never handed out twice), the others the next after
// the highest.
void createServerAutoTriggers(Handle& h, const QString& table, const TableDef& def,
                              const QString& schema = {}) {
    // schema qualifies the sequence, the function and the table. prepareWorkCopy passes "pg_temp"
    // for its temporary copy.
    PgConnection& pg = *h.server();
    const QString t = lower(table);
    const QString in = schema.isEmpty() ? QString() : schema + '.';
    QString body;
    for (const FieldDef& f : def.fields) {
        if (f.type != ftAutoInc) continue;
        const QString c = ident(lower(f.name));
        if (isRowidAlias(def, f)) {
            // One sequence per table, named "<table>$seq". It is created only when missing, so a
            // rebuilt or renamed table keeps its count.
            const QString seq = in + ident(t + "$seq");
            pg.execNative(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(seq));
            const QString seqText = QStringLiteral("'%1'").arg(seq);
            // A NULL key takes nextval. An explicit key moves the sequence to the greater of that
            // key and its last value, 0 if never used. For example, with the sequence at 5,
            // inserting 9 sets it to 9 and the next NULL gets 10; inserting 3 leaves it at 5. The
            // key is then copied into rowid.
            body += QStringLiteral(
                        "IF NEW.%1 IS NULL THEN NEW.%1 := nextval(%2); ELSE PERFORM setval(%2, "
                        "GREATEST(NEW.%1, (SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                        "FROM %3))); END IF; NEW.rowid := NEW.%1; ")
                        .arg(c, seqText, seq);
        } else {
            // Other autoincrement fields are filled only when NULL, with the highest value in the
            // table plus one. Explicit values are kept as given.
            body += QStringLiteral(
                        "IF NEW.%1 IS NULL THEN NEW.%1 := (SELECT COALESCE(MAX(%1), 0) + 1 FROM "
                        "%2); END IF; ")
                        .arg(c, in + ident(t));
        }
    }
    // A table with no autoincrement field gets neither function nor trigger.
    if (body.isEmpty()) return;
    const QString fn = in + ident(t + "$auto");
    pg.execNative(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE "
                                 "plpgsql AS $zelvar$ BEGIN %2RETURN NEW; END $zelvar$")
                      .arg(fn, body));
    // The trigger is dropped first so this can run again after a rebuild or rename.
    pg.execNative(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; CREATE TRIGGER %1 BEFORE INSERT "
                                 "ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
                      .arg(ident(t + "$auto"), in + ident(t), fn));
}

// A case-insensitive key compares lower case; NULL first ascending, as SQLite orders.
QString serverIndexColumns(const TableDef& def, const IndexDef& index) {
    // Ascending keys get NULLS FIRST and descending ones NULLS LAST. PostgreSQL by default sorts
    // NULL above every value, while SQLite sorts it below.
    QStringList cols;
    for (const QString& fname : index.fields) {
        const FieldDef* f = def.findField(fname);
        QString c = ident(lower(fname.trimmed()));
        if (index.caseInsensitive && f && (f->type == ftString || f->type == ftMemo))
            c = QStringLiteral("lower(%1)").arg(c);
        c += index.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
        cols << c;
    }
    return cols.join(", ");
}

// On SQLite the rowid alias needs no trigger. Every other autoincrement field gets an AFTER INSERT
// trigger.
void createAutoTriggers(Handle& h, const QString& table, const TableDef& def) {
    if (h.isServer()) {
        createServerAutoTriggers(h, table, def);
        return;
    }
    for (const FieldDef& f : def.fields) {
        if (f.type != ftAutoInc || isRowidAlias(def, f)) continue;
        // An autoincrement field that is not the rowid: the next number after the highest.
        const QString c = ident(f.name.toUpper());
        // MAX ignores the new row's NULL. With values 1, 2 and 7 present, a row inserted with NULL
        // gets 8. The trigger is named "<TABLE>$AUTO$<FIELD>".
        h.exec(QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN NEW.%3 IS NULL BEGIN "
                              "UPDATE %2 SET %3 = (SELECT COALESCE(MAX(%3), 0) + 1 FROM %2) WHERE "
                              "rowid = NEW.rowid; END")
                   .arg(ident(table + "$AUTO$" + f.name.toUpper()), ident(table), c));
    }
}

// Case-insensitive keys over string or memo fields use COLLATE NOCASE, which folds only ASCII
// letters.
QString indexColumns(const TableDef& def, const IndexDef& index) {
    QStringList cols;
    for (const QString& fname : index.fields) {
        const FieldDef* f = def.findField(fname);
        QString c = ident(fname.trimmed().toUpper());
        if (index.caseInsensitive && f && (f->type == ftString || f->type == ftMemo))
            c += " COLLATE NOCASE";
        if (index.descending) c += " DESC";
        cols << c;
    }
    return cols.join(", ");
}

void createIndexSql(Handle& h, const QString& table, const TableDef& def, const IndexDef& index) {
    const IndexDef* pk = def.primaryIndex();
    // The primary key that is the autoincrement field is the rowid itself.
    if (index.primary && pk && pk->fields.size() == 1) {
        const FieldDef* f = def.findField(pk->fields.first());
        if (f && isRowidAlias(def, *f)) return;
    }
    // Every index field must exist in def before any SQL is issued, so an index never names a
    // missing column.
    for (const QString& fname : index.fields)
        if (!def.findField(fname))
            throw EDatabaseError(dbeFieldNotFound,
                                 QStringLiteral("索引 %1 的欄位 %2 不存在 (index field not found)")
                                     .arg(index.name, fname));
    try {
        // Primary and unique indexes are UNIQUE. The name comes from sqliteIndexName, e.g.
        // "BUY$BYDATE" or "BUY$PRIMARY".
        h.exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique || index.primary ? "UNIQUE " : "",
                        ident(sqliteIndexName(table, index)), ident(table),
                        h.isServer() ? serverIndexColumns(def, index) : indexColumns(def, index)));
    } catch (const EDatabaseError& e) {
        // Rows already there repeat the key: the user must know which index of which table.
        if (e.Code() != dbeKeyViolation) throw;
        throw EDatabaseError(
            dbeKeyViolation,
            QStringLiteral("無法建立唯一索引 %1：資料表 %2 中有 %3 重複的資料。\n%4")
                .arg(index.primary ? QStringLiteral("PRIMARY") : index.name, table,
                     index.fields.join(QLatin1Char(';')), e.Message()));
    }
}

// Replaces the table's catalog rows: all its field and index rows are deleted, then def is written
// in order. Fields are numbered from 1. The primary index is stored with an empty name, and index
// fields are upper-cased and joined by ';'.
void writeCatalog(Handle& h, const QString& table, const TableDef& def) {
    {
        Stmt del(h, QStringLiteral("DELETE FROM main.zelvar_fields WHERE tbl = ?"));
        del.bind(1, table);
        del.step();
    }
    {
        Stmt del(h, QStringLiteral("DELETE FROM main.zelvar_indexes WHERE tbl = ?"));
        del.bind(1, table);
        del.step();
    }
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
        ins.bindAll({table, i.primary ? QString() : i.name, sqliteIndexName(table, i),
                     upper.join(';'), static_cast<int>(i.Options())});
        ins.step();
    }
}

QStringList columnsSql(Handle& h, const QString& table, const TableDef& def) {
    QStringList cols;
    for (const FieldDef& f : def.fields)
        cols << (h.isServer() ? serverColumnSql(table, def, f) : columnSql(def, f));
    // On the server the rowid column is appended after every field.
    if (h.isServer()) cols << rowidColumnSql(def);
    return cols;
}

// The table comes first, then numbering triggers, declared indexes and Big5 indexes. All of these
// are created inside the caller's savepoint.
void createTableSql(Handle& h, const QString& table, const TableDef& def) {
    const QStringList cols = columnsSql(h, table, def);
    h.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(ident(table), cols.join(", ")));
    createAutoTriggers(h, table, def);
    for (const IndexDef& i : def.indexes) createIndexSql(h, table, def, i);
    createServerBig5Indexes(h, table, def);
}

// Runs fn inside savepoint "zelvar_ddl" and releases it on success. On any exception it rolls back
// to the savepoint. A failing rollback is swallowed so the original exception is what propagates.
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

// Like read, but a missing table raises dbeTableNotFound instead of returning empty.
TableDef checkedRead(Handle& h, const QString& table) {
    auto def = read(h, table);
    if (!def)
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    return *def;
}

// The expression that converts column c of field from into field to (restructure).
QString convertExpr(const FieldDef& from, const FieldDef& to) {
    const QString c = ident(from.name.toUpper());
    // Sized strings go through zelvar_char; on the server, ensureServer defines it to drop
    // trailing characters until the Big5 length fits. Numeric targets turn blank or
    // whitespace-only text into NULL. Integers are rounded, so "2.5" becomes 3. Boolean maps TRUE,
    // T, Y, 1 and 1.0 to 1; "YES" gives 0 and NULL stays NULL. Other types are copied unchanged.
    switch (to.type) {
        case ftString:
            return to.size > 0 ? QStringLiteral("zelvar_char(%1, %2)").arg(c).arg(to.size)
                               : QStringLiteral("CAST(%1 AS TEXT)").arg(c);
        case ftMemo:
            return QStringLiteral("CAST(%1 AS TEXT)").arg(c);
        case ftFloat:
        case ftCurrency:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL ELSE CAST(%1 AS REAL) END")
                .arg(c);
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL OR trim(%1) = '' THEN NULL ELSE CAST(round(CAST(%1 AS "
                       "REAL)) AS INTEGER) END")
                .arg(c);
        case ftBoolean:
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL THEN NULL WHEN upper(CAST(%1 AS TEXT)) IN "
                       "('TRUE','T','Y','1','1.0') THEN 1 ELSE 0 END")
                .arg(c);
        default:
            return c;
    }
}

// Makes the table anew as next, filling column targets from the expressions sources over the old
// rows, and keeps what a user could see: row ids (bookmarks, stored order) and the autoincrement
// counter, so numbers of deleted rows are not handed out again.
void rebuildAs(Handle& h, const QString& table, const TableDef& next, const QStringList& targets,
               const QStringList& sources) {
    // rowidAlias decides how rows are copied and whether the AUTOINCREMENT counter is carried.
    bool rowidAlias = false;
    for (const FieldDef& f : next.fields) rowidAlias = rowidAlias || isRowidAlias(next, f);
    const QString temp = table + "$RESTRUCTURE";
    inSavepoint(h, [&] {
        ensure(h);
        std::optional<qint64> sequence;
        // The counter is read before the old table goes, because dropping an AUTOINCREMENT table
        // deletes its sqlite_sequence row. On the server no such table is found, and the
        // "<table>$seq" sequence simply outlives the drop.
        if (tableExists(h, QStringLiteral("sqlite_sequence"))) {
            Stmt s(h, QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
            s.bind(1, table);
            if (s.step()) sequence = s.int64(0);
        }
        // Any table already under the temporary name is dropped so CREATE cannot collide with it.
        h.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(ident(temp)));
        const QStringList cols = columnsSql(h, table, next);
        h.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(ident(temp), cols.join(", ")));
        // On the server the key column is a plain BIGINT, and the new table has no trigger yet, so
        // rowid is copied explicitly. On SQLite the alias column is the rowid, so copying the
        // targets carries it. Without an alias, rowid is copied to keep bookmarks and stored
        // order.
        if (rowidAlias && h.isServer())  // the new table's trigger is made below
            h.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                       .arg(ident(temp), targets.join(", "), sources.join(", "), ident(table)));
        else if (rowidAlias)
            h.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                       .arg(ident(temp), targets.join(", "), sources.join(", "), ident(table)));
        else
            h.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %3 FROM %4")
                       .arg(ident(temp), targets.join(", "), sources.join(", "), ident(table)));
        h.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
        h.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(temp), ident(table)));
        // Moves the server's BIGSERIAL past the copied rowids; on SQLite this does nothing.
        if (!rowidAlias) rowidsGiven(h, table);
        // The new table's counter is raised to the old one, never lowered. For example, rows up to
        // 100 with an old counter of 120 give 120, so the next number is 121. If the new table has
        // no counter row yet, one is inserted.
        if (sequence && rowidAlias) {
            Stmt s(h, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE "
                                     "name = ?"));
            s.bindAll({QVariant::fromValue<qint64>(*sequence), table});
            s.step();
            if (h.changes() == 0) {
                Stmt ins(h, QStringLiteral("INSERT INTO main.sqlite_sequence (name, seq) VALUES "
                                           "(?, ?)"));
                ins.bindAll({table, QVariant::fromValue<qint64>(*sequence)});
                ins.step();
            }
        }
        // Dropping the old table took its triggers and indexes, so they are made again for the new
        // definition, and the catalog is rewritten.
        createAutoTriggers(h, table, next);
        for (const IndexDef& i : next.indexes) createIndexSql(h, table, next, i);
        createServerBig5Indexes(h, table, next);
        writeCatalog(h, table, next);
    });
    // touch comes after the savepoint is released, so it only runs when the whole rebuild
    // succeeded.
    h.touch(table);
}

}  // namespace

QString ident(const QString& name) {
    QString n = name;
    // Embedded double quotes are doubled: a"b becomes "a""b".
    n.replace('"', QStringLiteral("\"\""));
    return '"' + n + '"';
}

// Primary indexes are named "<TABLE>$PRIMARY" and the others "<TABLE>$<NAME>", all in upper case.
QString sqliteIndexName(const QString& table, const IndexDef& index) {
    return table.toUpper() + "$" +
           (index.primary ? QStringLiteral("PRIMARY") : index.name.toUpper());
}

QString declType(const FieldDef& f) {
    // The names also set SQLite's affinity by its rules. INT gives integer (AUTOINC_INTEGER,
    // LOGICAL_INT); CHAR or TEXT gives text (CHAR(n), DATE_TEXT, MEMO_TEXT); REAL gives real
    // (MONEY_REAL, FLOAT); BLOB gives none.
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

// Turns a declared column type back into a field type for columns without a catalog row. The order
// matters: SMALLINT, AUTOINC_INTEGER and LOGICAL_INT are caught before the INT test, and
// TIMESTAMP_TEXT before TIME. MEMO_TEXT is caught before TEXT, and GRAPHIC_BLOB before BLOB.
// PostgreSQL's "CHARACTER(10)" matches the sized pattern and gives a string of 10.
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
    // An empty declaration is unknown; any other unmatched one, e.g. "NUMBER", becomes a float.
    return FieldDef(name, d.isEmpty() ? ftUnknown : ftFloat);
}

// Returns the SQL as text for the caller to run: an ALTER TABLE using the SQLite column form, then
// a catalog upsert. The aggregate SELECT always yields one row, so a table with no catalog fields
// gets position 1. Values are quoted by doubling single quotes.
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
    return {QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(ident(table), columnSql(def, field)),
            QStringLiteral(
                "INSERT OR REPLACE INTO main.zelvar_fields (tbl, pos, name, type, size, required) "
                "SELECT %1, COALESCE(MAX(pos), 0) + 1, %2, %3, %4, 0 FROM main.zelvar_fields WHERE "
                "tbl = %1")
                .arg(quote(table), quote(field.name.toUpper()), quote(FieldTypeName(field.type)))
                .arg(field.size)};
}

// The functions the server's schema and statements call (the embedded engine has them from the
// program), and the one-row table of the schema version.
void ensureServer(Handle& h) {
    // One DO block creates each missing object. A single probe guards each group:
    // zelvar_char(text,integer) guards its three overloads, and zelvar_big5key guards the key,
    // least, greatest, min and max. zelvar_big5len counts two per character outside 0x01–0x7f, so
    // "A客" gives 3. zelvar_big5key converts the whole string to Big5. On failure it goes character
    // by character and prefixes any character that has no Big5 code. The schema version is written
    // only when the table is created.
    h.server()->execNative(
        QStringLiteral(
            "DO $zelvar$ BEGIN "
            "IF to_regclass('zelvar_schema') IS NULL THEN "
            "CREATE TABLE zelvar_schema (version INTEGER NOT NULL); "
            "INSERT INTO zelvar_schema VALUES (%1); END IF; "
            "IF to_regclass('zelvar_autonomous') IS NULL THEN "
            "CREATE TABLE zelvar_autonomous (tbl TEXT PRIMARY KEY); END IF; "
            "IF to_regprocedure('zelvar_big5len(text)') IS NULL THEN "
            "CREATE FUNCTION zelvar_big5len(x text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
            "$f$ SELECT COALESCE(length(x) + length(regexp_replace(x, '[\\x01-\\x7f]', '', 'g')), "
            "0) $f$; END IF; "
            "IF to_regprocedure('zelvar_char(text,integer)') IS NULL THEN "
            "CREATE FUNCTION zelvar_char(x text, n integer) RETURNS text LANGUAGE plpgsql "
            "IMMUTABLE AS $f$ DECLARE s text := x; BEGIN WHILE zelvar_big5len(s) > n LOOP "
            "s := left(s, -1); END LOOP; RETURN s; END $f$; "
            "CREATE FUNCTION zelvar_char(x double precision, n integer) RETURNS text LANGUAGE sql "
            "IMMUTABLE AS $f$ SELECT zelvar_char(CASE WHEN x = trunc(x) AND abs(x) < 1e15 THEN "
            "CAST(CAST(x AS BIGINT) AS TEXT) ELSE CAST(x AS TEXT) END, n) $f$; "
            "CREATE FUNCTION zelvar_char(x bigint, n integer) RETURNS text LANGUAGE sql IMMUTABLE "
            "AS $f$ SELECT zelvar_char(CAST(x AS TEXT), n) $f$; END IF; "
            // The Big5 order: a column's mark, its key (characters outside Big5 after every Big5
            // one, by code point, as the file's collation orders them) and MIN / MAX by it.
            "IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'zelvar_big5') THEN "
            "CREATE COLLATION zelvar_big5 FROM \"C\"; END IF; "
            "IF to_regprocedure('zelvar_big5key(text)') IS NULL THEN "
            "CREATE FUNCTION zelvar_big5key(x text) RETURNS bytea LANGUAGE plpgsql IMMUTABLE "
            "STRICT PARALLEL SAFE AS $f$ DECLARE k bytea := ''; c text; BEGIN "
            "RETURN convert_to(x, 'BIG5'); "
            "EXCEPTION WHEN untranslatable_character THEN "
            "FOREACH c IN ARRAY regexp_split_to_array(x, '') LOOP BEGIN "
            "k := k || convert_to(c, 'BIG5'); EXCEPTION WHEN untranslatable_character THEN "
            "k := k || '\\xff'::bytea || convert_to(c, 'UTF8'); END; END LOOP; "
            "RETURN k; END $f$; "
            "CREATE FUNCTION zelvar_big5least(a text, b text) RETURNS text LANGUAGE sql "
            "IMMUTABLE STRICT AS $f$ SELECT CASE WHEN zelvar_big5key(b) < zelvar_big5key(a) "
            "THEN b ELSE a END $f$; "
            "CREATE FUNCTION zelvar_big5greatest(a text, b text) RETURNS text LANGUAGE sql "
            "IMMUTABLE STRICT AS $f$ SELECT CASE WHEN zelvar_big5key(b) > zelvar_big5key(a) "
            "THEN b ELSE a END $f$; "
            "CREATE AGGREGATE zelvar_big5min(text) (SFUNC = zelvar_big5least, STYPE = text); "
            "CREATE AGGREGATE zelvar_big5max(text) (SFUNC = zelvar_big5greatest, STYPE = text); "
            "END IF; END $zelvar$")
            .arg(Store::schemaVersion()));
}

void ensure(Handle& h) {
    if (h.isServer()) ensureServer(h);
    // Both engines keep these catalog tables; the keys on (tbl, name) allow one row per field and
    // per index name of a table.
    h.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS main.zelvar_fields (tbl TEXT NOT NULL, pos INTEGER NOT NULL, "
        "name TEXT NOT NULL, type TEXT NOT NULL, size INTEGER NOT NULL DEFAULT 0, "
        "required INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (tbl, name));"
        "CREATE TABLE IF NOT EXISTS main.zelvar_indexes (tbl TEXT NOT NULL, name TEXT NOT NULL, "
        "sqlname TEXT NOT NULL, fields TEXT NOT NULL, options INTEGER NOT NULL DEFAULT 0, "
        "PRIMARY KEY (tbl, name));"));
}

bool markedAutonomous(Handle& h, const QString& table) {
    // Always false on SQLite. On the server, create stores names upper-cased, which is why the
    // lookup applies upper().
    if (!h.isServer()) return false;
    Stmt s(h, QStringLiteral("SELECT 1 FROM zelvar_autonomous WHERE tbl = upper(?)"));
    s.bind(1, table);
    return s.step();
}

bool tableExists(Handle& h, const QString& table) {
    // Server table names are lower case in the current schema; on SQLite, NOCASE finds "buy" as
    // BUY.
    if (h.isServer()) {
        Stmt s(h, QStringLiteral("SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = "
                                 "current_schema() AND tablename = lower(?)"));
        s.bind(1, table);
        return s.step();
    }
    Stmt s(
        h,
        QStringLiteral(
            "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    s.bind(1, table);
    return s.step();
}

QStringList tableNames(Handle& h) {
    QStringList names;
    if (h.isServer()) {
        // Internal zelvar_ tables and, on SQLite, sqlite_ tables are left out. '!' escapes '_',
        // which LIKE otherwise reads as any one character.
        Stmt s(h, QStringLiteral("SELECT upper(tablename) FROM pg_catalog.pg_tables WHERE "
                                 "schemaname = current_schema() AND tablename NOT LIKE "
                                 "'zelvar!_%' ESCAPE '!' ORDER BY 1"));
        while (s.step()) names << s.text(0);
        return names;
    }
    Stmt s(h, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND name "
                             "NOT LIKE 'sqlite!_%' ESCAPE '!' "
                             "AND name NOT LIKE 'zelvar!_%' ESCAPE '!' ORDER BY name"));
    while (s.step()) names << s.text(0);
    return names;
}

std::optional<TableDef> read(Handle& h, const QString& rawTable) {
    const QString table = rawTable.toUpper();
    if (!tableExists(h, table)) return std::nullopt;
    TableDef def;
    def.name = table;
    // The columns as SQLite has them, in order; the catalog gives their declared types.
    std::vector<std::pair<QString, QString>> columns;
    QStringList serverBig5;
    if (h.isServer()) {
        // The server's own rowid column and dropped columns are excluded. A column collated
        // zelvar_big5 is recorded as Big5-ordered.
        Stmt s(h,
               QStringLiteral("SELECT upper(attname), format_type(atttypid, atttypmod), "
                              "(SELECT collname FROM pg_collation WHERE oid = attcollation) FROM "
                              "pg_attribute WHERE attrelid = to_regclass(quote_ident(lower(?))) "
                              "AND attnum > 0 AND NOT attisdropped AND attname <> 'rowid' "
                              "ORDER BY attnum"));
        s.bind(1, table);
        while (s.step()) {
            columns.emplace_back(s.text(0), s.text(1));
            if (s.text(2) == QLatin1String("zelvar_big5")) serverBig5 << s.text(0);
        }
    } else {
        Stmt s(h, QStringLiteral("SELECT name, type, pk FROM main.pragma_table_info(?)"));
        s.bind(1, table);
        while (s.step()) columns.emplace_back(s.text(0), s.text(1));
    }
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
    for (const auto& [name, decl] : columns) {
        auto it = declared.find(name.toUpper());
        FieldDef f = it != declared.end() ? *it : fieldFromDecl(name, decl);
        // The name is taken as the engine stores it, even when the catalog row gives a different
        // case.
        f.name = name;
        if (f.type == ftUnknown) f.type = ftMemo;
        const char* collation = nullptr;
        // On SQLite, a column declared COLLATE BIG5 sets big5Order, whether or not the catalog
        // lists the field.
        if (!h.isServer() &&
            sqlite3_table_column_metadata(h.db(), "main", table.toUtf8().constData(),
                                          name.toUtf8().constData(), nullptr, &collation, nullptr,
                                          nullptr, nullptr) == SQLITE_OK &&
            collation && qstricmp(collation, "BIG5") == 0)
            f.big5Order = true;
        if (serverBig5.contains(name)) f.big5Order = true;
        def.fields.push_back(f);
    }
    {
        // Indexes are read in catalog insertion order, which is def's order as writeCatalog stored
        // it.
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

void create(Handle& h, const TableDef& def) {
    const QString table = def.name.toUpper();
    // Every check runs before anything is written: an existing table, no fields, an unknown type,
    // a field name repeated in any case, or more than one primary index.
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
        // On the server, a table is marked autonomous when def says so or TDatabase::IsAutonomous
        // names it.
        if (h.isServer() && (def.autonomous || TDatabase::IsAutonomous(table))) {
            Stmt s(h, QStringLiteral("INSERT INTO zelvar_autonomous (tbl) VALUES (?) ON CONFLICT "
                                     "DO NOTHING"));
            s.bind(1, table);
            s.step();
        }
    });
    h.touch(table);
}

void drop(Handle& h, const QString& rawTable) {
    const QString table = rawTable.toUpper();
    if (!tableExists(h, table))
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    inSavepoint(h, [&] {
        ensure(h);
        h.exec(QStringLiteral("DROP TABLE %1").arg(ident(table)));
        // PostgreSQL drops the trigger with the table, but the numbering function and sequence are
        // separate objects and are dropped here.
        if (h.isServer())
            h.server()->execNative(
                QStringLiteral("DROP FUNCTION IF EXISTS %1(); DROP SEQUENCE "
                               "IF EXISTS %2")
                    .arg(ident(lower(table) + "$auto"), ident(lower(table) + "$seq")));
        Stmt d1(h, QStringLiteral("DELETE FROM main.zelvar_fields WHERE tbl = ?"));
        d1.bind(1, table);
        d1.step();
        Stmt d2(h, QStringLiteral("DELETE FROM main.zelvar_indexes WHERE tbl = ?"));
        d2.bind(1, table);
        d2.step();
    });
    h.touch(table);
}

void addIndex(Handle& h, const QString& rawTable, const IndexDef& index) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    // Only one primary index is allowed. Secondary names must be unique in any case.
    for (const IndexDef& i : def.indexes) {
        if ((index.primary && i.primary) ||
            (!index.primary && !i.primary && i.name.compare(index.name, Qt::CaseInsensitive) == 0))
            throw EDatabaseError(dbeGeneral,
                                 QStringLiteral("索引 %1 已存在 (index already exists)")
                                     .arg(index.primary ? QStringLiteral("PRIMARY") : index.name));
    }
    inSavepoint(h, [&] {
        ensure(h);
        // The new index is added to def first, so createIndexSql's rowid-alias test and
        // writeCatalog both see it.
        def.indexes.push_back(index);
        createIndexSql(h, table, def, index);
        writeCatalog(h, table, def);
    });
    h.touch(table);
}

void dropIndex(Handle& h, const QString& rawTable, const QString& indexName) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    auto it = std::find_if(def.indexes.begin(), def.indexes.end(), [&](const IndexDef& i) {
        // An empty name or "PRIMARY" selects the primary index; any other name selects a secondary
        // index of that name.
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
        // IF EXISTS covers a primary on the rowid alias, which never had an index of its own.
        h.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ident(sqliteIndexName(table, gone))));
        writeCatalog(h, table, def);
    });
    h.touch(table);
}

void addField(Handle& h, const QString& rawTable, const FieldDef& field) {
    const QString table = rawTable.toUpper();
    TableDef def = checkedRead(h, table);
    // Name clashes are checked case-insensitively, and an unknown type is refused before anything
    // changes.
    if (def.findField(field.name))
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 已存在 (field already exists)").arg(field.name));
    if (field.type == ftUnknown)
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 的型態不明 (unknown field type)").arg(field.name));
    def.fields.push_back(field);
    inSavepoint(h, [&] {
        ensure(h);
        // The server form receives def with the new field, so its rowid-alias test sees the whole
        // table.
        h.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                   .arg(ident(table),
                        h.isServer() ? serverColumnSql(table, def, field) : columnSql(def, field)));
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
    // An empty new name drops the field.
    const bool dropping = newDef.name.isEmpty();
    // A rename that only changes case is not treated as a clash.
    if (!dropping && newDef.name.compare(oldName, Qt::CaseInsensitive) != 0 &&
        def.findField(newDef.name))
        throw EDatabaseError(
            dbeGeneral, QStringLiteral("欄位 %1 已存在 (field already exists)").arg(newDef.name));
    TableDef next = def;
    // nit points at the same position in next as fit does in def.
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
    QStringList targets, sources;
    // Targets and sources follow the old field order. A dropped field gets neither, and the
    // changed field keeps its position.
    for (size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef& f = def.fields[i];
        if (f.name.compare(oldName, Qt::CaseInsensitive) == 0) {
            if (dropping) continue;
            targets << ident(newDef.name.toUpper());
            // The old column is copied as it is when the type is unchanged and the field is not a
            // string that shrinks; a new size of 0 counts as unlimited. CHAR(6) to CHAR(10) is a
            // plain copy, while CHAR(10) to CHAR(6) goes through convertExpr.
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
    // When a list is given, it replaces every field's Big5 flag: listed string and memo fields get
    // it and all others lose it. Without a list, the flags are left as read.
    if (big5Order)
        for (FieldDef& f : def.fields)
            f.big5Order = big5Order->contains(f.name, Qt::CaseInsensitive) &&
                          (f.type == ftString || f.type == ftMemo);
    QStringList columns;
    for (const FieldDef& f : def.fields) columns << ident(f.name.toUpper());
    rebuildAs(h, table, def, columns, columns);
}

// Returns the last number handed out, or 0 when no counter exists or none has been used.
qint64 lastNumber(Handle& h, const QString& table) {
    if (h.isServer()) {
        const QString seq = ident(lower(table) + "$seq");
        Stmt exists(h, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
        exists.bind(1, seq);
        // to_regclass yields NULL for a missing sequence, so the function returns 0 instead of
        // failing.
        if (!exists.step() || !exists.int64(0)) return 0;
        Stmt s(h, QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %1")
                      .arg(seq));
        return s.step() ? s.int64(0) : 0;
    }
    if (!tableExists(h, QStringLiteral("sqlite_sequence"))) return 0;
    Stmt s(h, QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"));
    s.bind(1, table.toUpper());
    return s.step() ? s.int64(0) : 0;
}

// Numbers of 0 or below are ignored, and the counter is only raised, never lowered. On SQLite a
// table with no sqlite_sequence row yet is left as is.
void setLastNumber(Handle& h, const QString& table, qint64 number) {
    if (number <= 0) return;
    if (h.isServer()) {
        const QString seq = ident(lower(table) + "$seq");
        h.server()->execNative(
            QStringLiteral("DO $zelvar$ BEGIN IF to_regclass('%1') IS NOT NULL THEN PERFORM "
                           "setval('%1', GREATEST(%2, (SELECT CASE WHEN is_called THEN "
                           "last_value ELSE 0 END FROM %1))); END IF; END $zelvar$")
                .arg(seq)
                .arg(number));
        return;
    }
    Stmt s(h, QStringLiteral("UPDATE main.sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    s.bindAll({QVariant::fromValue<qint64>(number), table.toUpper()});
    s.step();
}

void rowidsGiven(Handle& h, const QString& table) {
    if (!h.isServer()) return;  // SQLite numbers after the highest row id anyway
    // The third argument false makes the next nextval return exactly the value set. With a highest
    // rowid of 41 the next is 42; an empty table starts at 1.
    h.server()->execNative(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), "
                                          "COALESCE(MAX(rowid), 0) + 1, false) FROM %1")
                               .arg(ident(lower(table))));
}

// Prepares an empty temporary table shaped like the table and returns its column names. An
// existing work table of the same shape is only emptied; otherwise it is dropped and made again.
QStringList prepareWorkCopy(Handle& h, const QString& rawTable, const QString& work) {
    const QString table = rawTable.toUpper();
    QStringList columns;
    if (h.isServer()) {
        const TableDef def = checkedRead(h, table);
        auto shape = [&](const QString& name) {
            Stmt s(h, QStringLiteral("SELECT string_agg(attname || ' ' || format_type(atttypid, "
                                     "atttypmod), ',' ORDER BY attnum) FROM pg_attribute WHERE "
                                     "attrelid = to_regclass(?) AND attnum > 0 AND NOT "
                                     "attisdropped"));
            s.bind(1, name);
            return s.step() ? s.text(0) : QString();
        };
        // Shapes are compared as comma-joined "name type" lists in column order.
        const QString stored = shape(ident(lower(table)));
        const QString existing = shape(QStringLiteral("pg_temp.") + ident(lower(work)));
        for (const FieldDef& f : def.fields) columns << f.name.toUpper();
        if (!existing.isEmpty() && existing == stored) {
            h.exec(QStringLiteral("DELETE FROM temp.%1").arg(ident(work)));
            return columns;
        }
        h.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(ident(work)));
        h.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                   .arg(ident(work), columnsSql(h, work, def).join(", ")));
        // The temporary copy gets its own numbering triggers, qualified with pg_temp.
        createServerAutoTriggers(h, work, def, QStringLiteral("pg_temp"));
        return columns;
    }
    QString stored, existing;
    {
        // Reads the table's stored CREATE statement and the work table's, looking up the table
        // name case-insensitively and the work name exactly.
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
    // Matches "CREATE TABLE" and the quoted or bare table name, so CREATE TABLE "BUY" (...)
    // becomes CREATE TEMP TABLE "w" (...) with the column list untouched.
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
    // The column names are read from the work table itself.
    Stmt cols(h, QStringLiteral("SELECT name FROM temp.pragma_table_info(?)"));
    cols.bind(1, work);
    while (cols.step()) columns << cols.text(0);
    return columns;
}

// On SQLite, lists tables whose stored CREATE statement calls zelvar_big5len, which are length
// checks made with the program's function. The server always returns an empty list.
QStringList tablesCheckedByFunction(Handle& h) {
    QStringList names;
    if (h.isServer()) return names;
    Stmt s(h, QStringLiteral("SELECT name FROM main.sqlite_master WHERE type = 'table' AND sql "
                             "LIKE '%zelvar!_big5len(%' ESCAPE '!' ORDER BY name"));
    while (s.step()) names << s.text(0);
    return names;
}

void rename(Handle& h, const QString& rawTable, const QString& rawNew) {
    const QString table = rawTable.toUpper();
    const QString target = rawNew.toUpper();
    TableDef def = checkedRead(h, table);
    if (tableExists(h, target))
        throw EDatabaseError(dbeTableExists,
                             QStringLiteral("資料表 %1 已存在 (table already exists)").arg(target));
    inSavepoint(h, [&] {
        ensure(h);
        // Index names embed the table name, e.g. "OLD$X", so below every index is dropped and
        // created again under the new one.
        h.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(ident(table), ident(target)));
        if (h.isServer()) {
            // The numbering trigger names its table and sequence.
            h.server()->execNative(
                QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; DROP FUNCTION IF EXISTS %1(); "
                               "ALTER SEQUENCE IF EXISTS %3 RENAME TO %4")
                    .arg(ident(lower(table) + "$auto"), ident(lower(target)),
                         ident(lower(table) + "$seq"), ident(lower(target) + "$seq")));
            createAutoTriggers(h, target, def);
        }
        for (const IndexDef& i : def.indexes) {
            h.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(ident(sqliteIndexName(table, i))));
        }
        // The catalog rows move to the new name by deleting the old ones and writing def under
        // target.
        Stmt d1(h, QStringLiteral("DELETE FROM main.zelvar_fields WHERE tbl = ?"));
        d1.bind(1, table);
        d1.step();
        Stmt d2(h, QStringLiteral("DELETE FROM main.zelvar_indexes WHERE tbl = ?"));
        d2.bind(1, table);
        d2.step();
        def.name = target;
        for (const IndexDef& i : def.indexes) createIndexSql(h, target, def, i);
        writeCatalog(h, target, def);
    });
    // Both names are touched, since the old name no longer exists and the new one now does.
    h.touch(table);
    h.touch(target);
}

}  // namespace zelvar::db::catalog
