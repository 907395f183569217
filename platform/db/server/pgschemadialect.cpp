// Internal: a server database's tables, indexes and catalog reads.
#include "platform/db/server/pgschemadialect.h"

#include "platform/db/engine/handle.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/store.h"

namespace zelvar::db {
namespace {

using catalog::ident;

QString lower(const QString& s) {
    QString out = s;
    for (QChar& c : out)
        if (c.unicode() < 0x80) c = c.toLower();
    return out;
}

// The handle's own connection, for what the session keeps of the schema's set-up (a dialect
// serves the handles of its engine only).
PgConnection& server(Handle& h) { return static_cast<PgConnection&>(h.connection()); }

bool hasRowidAlias(const TableDef& def) {
    for (const FieldDef& f : def.fields)
        if (catalog::isRowidAlias(def, f)) return true;
    return false;
}

}  // namespace

// Every table carries a row id column of its own beside an autoincrement key.
bool PgSchemaDialect::rowidApart() const { return true; }

// The functions the server's schema and statements call (the embedded engine has them from the
// program), and the one-row table of the schema version.
void PgSchemaDialect::ensure(Handle& h) const {
    h.execOwn(
        QStringLiteral(
            "DO $zelvar$ BEGIN "
            "IF to_regclass('zelvar_schema') IS NULL THEN "
            "CREATE TABLE zelvar_schema (version INTEGER NOT NULL); "
            "INSERT INTO zelvar_schema VALUES (%1); END IF; "
            "IF to_regclass('zelvar_autonomous') IS NULL THEN "
            "CREATE TABLE zelvar_autonomous (tbl TEXT PRIMARY KEY); END IF; "
            // A token of each save, written by its transaction (see PgWriteTransaction::commit).
            "IF to_regclass('zelvar_saves') IS NULL THEN "
            "CREATE TABLE zelvar_saves (token TEXT COLLATE \"C\" PRIMARY KEY, made TIMESTAMPTZ "
            "NOT NULL DEFAULT now()); END IF; "
            "IF to_regprocedure('zelvar_big5len(text)') IS NULL THEN "
            "CREATE FUNCTION zelvar_big5len(x text) RETURNS integer LANGUAGE sql IMMUTABLE AS "
            "$f$ SELECT COALESCE(length(x) + length(regexp_replace(x, '[\\x01-\\x7f]', '', 'g')), "
            "0) $f$; END IF; "
            "IF to_regprocedure('zelvar_announce()') IS NULL THEN "
            "CREATE FUNCTION zelvar_announce() RETURNS trigger LANGUAGE plpgsql AS $f$ BEGIN "
            "PERFORM pg_notify('zelvar_data', ''); RETURN NULL; END $f$; END IF; "
            // The length check guardLengths adds to a statement: the error a constraint named
            // len$table$field gives.
            "IF to_regprocedure('zelvar_toolong(text,integer,text)') IS NULL THEN "
            "CREATE FUNCTION zelvar_toolong(x text, n integer, field text) RETURNS integer "
            "LANGUAGE plpgsql VOLATILE AS $f$ BEGIN IF zelvar_big5len(x) > n THEN RAISE "
            "EXCEPTION USING ERRCODE = 'check_violation', CONSTRAINT = field, MESSAGE = "
            "'value too long for ' || field; END IF; RETURN NULL; END $f$; END IF; "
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
            "STRICT PARALLEL UNSAFE AS $f$ DECLARE k bytea := ''; c text; BEGIN "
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
            "END IF; "
            // Its exception blocks are subtransactions, which no parallel query may start: a key
            // made as parallel-safe fails every ordered read the planner splits among workers.
            "IF (SELECT proparallel FROM pg_proc WHERE oid = "
            "to_regprocedure('zelvar_big5key(text)')) <> 'u' THEN "
            "ALTER FUNCTION zelvar_big5key(text) PARALLEL UNSAFE; END IF; END $zelvar$")
            .arg(Store::schemaVersion()));
    server(h).savesTableMade();
}

QString PgSchemaDialect::tableExistsSql() const {
    return QStringLiteral(
        "SELECT 1 FROM pg_catalog.pg_tables WHERE schemaname = current_schema() "
        "AND tablename = lower(?)");
}

QString PgSchemaDialect::tableNamesSql() const {
    return QStringLiteral(
        "SELECT upper(tablename) FROM pg_catalog.pg_tables WHERE schemaname = "
        "current_schema() AND tablename NOT LIKE 'zelvar!_%' ESCAPE '!' ORDER "
        "BY 1");
}

std::vector<Dialect::Column> PgSchemaDialect::columns(Handle& h, const QString& table) const {
    std::vector<Column> out;
    Stmt s(h, QStringLiteral("SELECT upper(attname), format_type(atttypid, atttypmod), "
                             "(SELECT collname FROM pg_collation WHERE oid = attcollation) FROM "
                             "pg_attribute WHERE attrelid = to_regclass(quote_ident(lower(?))) "
                             "AND attnum > 0 AND NOT attisdropped AND attname <> 'rowid' "
                             "ORDER BY attnum"));
    s.bind(1, table);
    while (s.step())
        out.push_back({s.text(0), s.text(1), s.text(2) == QLatin1String("zelvar_big5")});
    return out;
}

bool PgSchemaDialect::markedAutonomous(Handle& h, const QString& table) const {
    Stmt s(h, QStringLiteral("SELECT 1 FROM zelvar_autonomous WHERE tbl = upper(?)"));
    s.bind(1, table);
    return s.step();
}

void PgSchemaDialect::markAutonomous(Handle& h, const QString& table) const {
    Stmt s(h, QStringLiteral("INSERT INTO zelvar_autonomous (tbl) VALUES (?) ON CONFLICT "
                             "DO NOTHING"));
    s.bind(1, table);
    s.step();
}

QString PgSchemaDialect::columnSql(const QString& table, const TableDef& def,
                                   const FieldDef& f) const {
    const QString name = f.name.toUpper();
    QString s = ident(name) + ' ';
    if (catalog::isRowidAlias(def, f)) return s + QStringLiteral("BIGINT PRIMARY KEY");
    s += catalog::declType(f);
    // The mark the server's statements are ordered by (pgbig5order.h).
    if (f.big5Order && (f.type == ftString || f.type == ftMemo))
        s += QStringLiteral(" COLLATE BIG5");
    // No length check: the server prepares every check of a table anew for each statement that
    // writes it (a partner's balance update paid for its forty names). Values are cut on Post and
    // statements checked by guardLengths, as on the file.
    return s;
}

QStringList PgSchemaDialect::columnsSql(const QString& table, const TableDef& def) const {
    QStringList cols;
    for (const FieldDef& f : def.fields) cols << columnSql(table, def, f);
    cols << (hasRowidAlias(def) ? QStringLiteral("rowid BIGINT")
                                : QStringLiteral("rowid BIGSERIAL"));
    return cols;
}

// A case-insensitive key compares lower case; NULL first ascending, as SQLite orders.
QString PgSchemaDialect::indexColumns(const TableDef& def, const IndexDef& index) const {
    QStringList cols;
    for (const QString& fname : index.fields) {
        const FieldDef* f = def.findField(fname);
        QString c = ident(lower(fname.trimmed()));
        const bool text = f && (f->type == ftString || f->type == ftMemo);
        // The expressions a translated LIKE and COLLATE NOCASE compare: the dialect turns
        // lower(x) into lower(CAST(x AS TEXT) COLLATE "C") here as there.
        if (index.search && text)
            c = QStringLiteral("lower(%1) text_pattern_ops").arg(c);
        else if (index.caseInsensitive && text)
            c = QStringLiteral("lower(%1)").arg(c);
        c += index.descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
        cols << c;
    }
    return cols.join(", ");
}

void PgSchemaDialect::createNumbering(Handle& h, const QString& table, const TableDef& def) const {
    createTriggers(h, table, def, {});
    // Each statement that writes the table tells every listening session (PgConnection::
    // dataVersion), so a workstation knows what it keeps of the table (the settings) is stale. A
    // work copy, temporary and of one session, tells nobody.
    h.execOwn(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; CREATE TRIGGER %1 AFTER INSERT OR "
                             "UPDATE OR DELETE OR TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE "
                             "FUNCTION zelvar_announce()")
                  .arg(ident(lower(table) + "$announce"), ident(lower(table))));
}

// The numbers of autoincrement fields, before each row is stored: the key's from a sequence that
// an explicit number moves on (numbers are never handed out twice), the others the next after
// the highest.
QStringList PgSchemaDialect::createTriggers(Handle& h, const QString& table, const TableDef& def,
                                            const QString& schema) const {
    QStringList ran;
    const auto run = [&](const QString& sql) {
        h.execOwn(sql);
        ran << sql;
    };
    const QString t = lower(table);
    const QString in = schema.isEmpty() ? QString() : schema + '.';
    QString body;
    for (const FieldDef& f : def.fields) {
        if (f.type != ftAutoInc) continue;
        const QString c = ident(lower(f.name));
        if (catalog::isRowidAlias(def, f)) {
            const QString seq = in + ident(t + "$seq");
            run(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1").arg(seq));
            const QString seqText = QStringLiteral("'%1'").arg(seq);
            body += QStringLiteral(
                        "IF NEW.%1 IS NULL THEN NEW.%1 := nextval(%2); ELSE PERFORM setval(%2, "
                        "GREATEST(NEW.%1, (SELECT CASE WHEN is_called THEN last_value ELSE 0 END "
                        "FROM %3))); END IF; NEW.rowid := NEW.%1; ")
                        .arg(c, seqText, seq);
        } else {
            body += QStringLiteral(
                        "IF NEW.%1 IS NULL THEN NEW.%1 := (SELECT COALESCE(MAX(%1), 0) + 1 FROM "
                        "%2); END IF; ")
                        .arg(c, in + ident(t));
        }
    }
    if (body.isEmpty()) return ran;
    const QString fn = in + ident(t + "$auto");
    run(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE "
                       "plpgsql AS $zelvar$ BEGIN %2RETURN NEW; END $zelvar$")
            .arg(fn, body));
    run(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; CREATE TRIGGER %1 BEFORE INSERT "
                       "ON %2 FOR EACH ROW EXECUTE FUNCTION %3()")
            .arg(ident(t + "$auto"), in + ident(t), fn));
    return ran;
}

// An index on the Big5 order of each Big5 alpha column, which the ordered lists and ranges read
// (a memo may be longer than an index entry can be).
void PgSchemaDialect::createOrderIndexes(Handle& h, const QString& table,
                                         const TableDef& def) const {
    for (const FieldDef& f : def.fields)
        if (f.big5Order && f.type == ftString)
            h.execOwn(QStringLiteral("CREATE INDEX %1 ON %2 (zelvar_big5key(%3))")
                          .arg(ident(QStringLiteral("big5$%1$%2").arg(lower(table), lower(f.name))),
                               ident(lower(table)), ident(lower(f.name))));
}

void PgSchemaDialect::dropped(Handle& h, const QString& table) const {
    h.execOwn(QStringLiteral("DROP FUNCTION IF EXISTS %1(); DROP SEQUENCE "
                             "IF EXISTS %2")
                  .arg(ident(lower(table) + "$auto"), ident(lower(table) + "$seq")));
}

// The numbering trigger names its table and sequence.
void PgSchemaDialect::renamed(Handle& h, const QString& table, const QString& target,
                              const TableDef& def) const {
    h.execOwn(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; DROP FUNCTION IF EXISTS %1(); "
                             "ALTER SEQUENCE IF EXISTS %3 RENAME TO %4")
                  .arg(ident(lower(table) + "$auto"), ident(lower(target)),
                       ident(lower(table) + "$seq"), ident(lower(target) + "$seq")));
    h.execOwn(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                  .arg(ident(lower(table) + "$announce"), ident(lower(target))));
    createNumbering(h, target, def);
}

qint64 PgSchemaDialect::lastNumber(Handle& h, const QString& table) const {
    const QString seq = ident(lower(table) + "$seq");
    Stmt exists(h, QStringLiteral("SELECT to_regclass(?) IS NOT NULL"));
    exists.bind(1, seq);
    if (!exists.step() || !exists.int64(0)) return 0;
    Stmt s(
        h,
        QStringLiteral("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM %1").arg(seq));
    return s.step() ? s.int64(0) : 0;
}

void PgSchemaDialect::setLastNumber(Handle& h, const QString& table, qint64 number) const {
    const QString seq = ident(lower(table) + "$seq");
    h.execOwn(QStringLiteral("DO $zelvar$ BEGIN IF to_regclass('%1') IS NOT NULL THEN PERFORM "
                             "setval('%1', GREATEST(%2, (SELECT CASE WHEN is_called THEN "
                             "last_value ELSE 0 END FROM %1))); END IF; END $zelvar$")
                  .arg(seq)
                  .arg(number));
}

void PgSchemaDialect::rowidsGiven(Handle& h, const QString& table) const {
    h.execOwn(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'rowid'), "
                             "COALESCE(MAX(rowid), 0) + 1, false) FROM %1")
                  .arg(ident(lower(table))));
}

QStringList PgSchemaDialect::prepareWorkCopy(Handle& h, const QString& table, const TableDef& def,
                                             const QString& work) const {
    // The stored table's columns and the work copy's, in one round trip.
    QString stored, existing, order;
    {
        const QString shape = QStringLiteral(
            "(SELECT string_agg(attname || ' ' || format_type(atttypid, atttypmod), ',' ORDER BY "
            "attnum) FROM pg_attribute WHERE attrelid = to_regclass(?) AND attnum > 0 AND NOT "
            "attisdropped)");
        Stmt s(h, QStringLiteral("SELECT %1, %1, (SELECT string_agg(attname, chr(1) ORDER BY "
                                 "attnum) FROM pg_attribute WHERE attrelid = to_regclass(?) AND "
                                 "attnum > 0 AND NOT attisdropped)")
                      .arg(shape));
        const QString storedName = ident(lower(table));
        s.bindAll({storedName, QStringLiteral("pg_temp.") + ident(lower(work)), storedName});
        if (s.step()) {
            stored = s.text(0);
            existing = s.text(1);
            order = s.text(2);
        }
    }
    QStringList columns;
    for (const FieldDef& f : def.fields) columns << f.name.toUpper();
    if (!existing.isEmpty() && existing == stored) {
        h.exec(QStringLiteral("DELETE FROM temp.%1").arg(ident(work)));
        return columns;
    }
    // In the stored table's own order: a field the upgrade added stands after its row id there,
    // and a copy that the shape check compares with it must have the same.
    QStringList declared = columnsSql(work, def);
    QStringList names = columns;
    names << QStringLiteral("ROWID");
    QStringList ordered;
    for (const QString& name : order.split(QChar(1), Qt::SkipEmptyParts)) {
        // The server keeps the names in lower case, the definition in capitals.
        const qsizetype i = names.indexOf(name.toUpper());
        if (i < 0) continue;
        ordered << declared.takeAt(i);
        names.removeAt(i);
    }
    ordered << declared;
    h.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(ident(work)));
    h.exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(ident(work), ordered.join(", ")));
    // Its line numbering is made again with it on a new session, and its rows with their row
    // ids: the key's own sequence numbers them, or the row id column's.
    const QString name = QStringLiteral("pg_temp.") + ident(lower(work));
    const QString numbering =
        hasRowidAlias(def) ? QStringLiteral("'pg_temp.%1'").arg(ident(lower(work) + "$seq"))
                           : QStringLiteral("pg_get_serial_sequence('%1', 'rowid')").arg(name);
    server(h).madeWith(lower(work), createTriggers(h, work, def, QStringLiteral("pg_temp")),
                       numbering);
    return columns;
}

namespace {

const char* const kToRemake =
    "(EXISTS (SELECT 1 FROM pg_catalog.pg_constraint k WHERE k.conrelid = t.oid AND k.contype = "
    "'c' AND k.conname LIKE 'len$%') OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger g WHERE "
    "g.tgrelid = t.oid AND g.tgfoid = to_regproc('zelvar_announce')))";

// A text column that follows the database's locale (made before they were all in "C").
const char* const kOtherCollation =
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid JOIN "
    "pg_catalog.pg_collation l ON l.oid = a.attcollation "
    "WHERE a.attnum > 0 AND NOT a.attisdropped AND l.collname NOT IN "
    "('C', 'zelvar_big5')";

QStringList ourTables(Handle& h, const QString& condition) {
    QStringList names;
    Stmt s(h, QStringLiteral("SELECT upper(t.relname) FROM pg_catalog.pg_class t WHERE "
                             "t.relnamespace = current_schema()::regnamespace AND t.relkind = 'r' "
                             "AND t.relname IN (SELECT lower(tbl) FROM zelvar_fields) AND %1 "
                             "ORDER BY 1")
                  .arg(condition));
    while (s.step()) names << s.text(0);
    return names;
}

}  // namespace

// Tables made while every alpha column checked its own length (a constraint len$table$field,
// which cost every write of the table) or that do not announce their writes: the upgrade makes
// them again as tables are made now.
QStringList PgSchemaDialect::tablesToRemake(Handle& h) const {
    return ourTables(h, QString::fromLatin1(kToRemake));
}

// Only the collation differs: the columns change in place (no copy of the rows; the indexes over
// them are made again by the server), and whatever else the table has stays.
QStringList PgSchemaDialect::tablesToRecollate(Handle& h) const {
    return ourTables(
        h, QStringLiteral("NOT %1 AND EXISTS (SELECT 1 %2 AND c.oid = t.oid)")
               .arg(QString::fromLatin1(kToRemake), QString::fromLatin1(kOtherCollation)));
}

void PgSchemaDialect::recollate(Handle& h, const QString& table) const {
    QStringList changes;
    {
        Stmt s(h, QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod) %1 AND "
                                 "c.oid = to_regclass(quote_ident(lower(?))) ORDER BY a.attnum")
                      .arg(QString::fromLatin1(kOtherCollation)));
        s.bind(1, table);
        while (s.step())
            changes << QStringLiteral("ALTER COLUMN %1 TYPE %2 COLLATE \"C\"")
                           .arg(ident(s.text(0)), s.text(1));
    }
    if (changes.isEmpty()) return;
    // One statement: the table's indexes are made again once.
    h.execOwn(QStringLiteral("ALTER TABLE %1 %2").arg(ident(lower(table)), changes.join(", ")));
}

// The server cannot search an index for IS NOT DISTINCT FROM (its IS), so a value that is not
// NULL is compared with "=".
QString PgSchemaDialect::sameAs(const QString& ref, const QVariant& v,
                                std::vector<QVariant>& params) const {
    if (!v.isValid() || v.isNull()) return ref + QStringLiteral(" IS NULL");
    params.push_back(toStorage(v));
    return ref + QStringLiteral(" = ?");
}

}  // namespace zelvar::db
