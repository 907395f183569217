// Internal: the server connection's prepared statements and what was read of the catalog for
// them.
#include "platform/db/server/pgstatementcache.h"

#include "platform/db/databaseerror.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

std::shared_ptr<PgPrepared> PgStatementCache::find(const QString& sqlite) const {
    auto it = prepared_.constFind(sqlite);
    if (it != prepared_.constEnd() && (*it)->generation == generation_) return *it;
    return nullptr;
}

std::shared_ptr<PgPrepared> PgStatementCache::make(
    const QString& sqlite, const std::function<QString(const pg::Text&)>& keptRows) {
    auto p = std::make_shared<PgPrepared>();
    p->text = translated(sqlite);
    if (p->text.statements.isEmpty())
        throw EDatabaseError(dbeSqlError, QStringLiteral("空的 SQL 敘述 (empty SQL statement)"));
    // Only the first statement of a text is prepared, as SQLite does; CREATE TABLE ... AS adds
    // its row id column after it runs.
    const pg::Shape& shape = p->text.shape();
    if (shape.verb == pg::Shape::Verb::Insert && shape.values && !shape.inPart &&
        !shape.returning && hasRowid(shape.table)) {
        p->text.statements.first() += QStringLiteral(" RETURNING rowid");
        p->returnsRowid = true;
    }
    if (const QString kept = keptRows ? keptRows(p->text) : QString(); !kept.isEmpty()) {
        p->text.statements.first() +=
            (p->returnsRowid ? QStringLiteral(", ") : QStringLiteral(" RETURNING ")) + kept;
        p->rowsKept = true;
    }
    p->retired = retired_;
    describe(*p);
    // Those forgotten here and used nowhere else are released on the server as they go.
    if (prepared_.size() > 512) prepared_.clear();
    prepared_.insert(sqlite, p);
    return p;
}

std::shared_ptr<PgPrepared> PgStatementCache::variant(const PgPrepared& p,
                                                      const QString& statement) {
    auto v = std::make_shared<PgPrepared>();
    v->text = p.text;
    v->text.statements.first() = statement;
    v->returnsRowid = p.returnsRowid;
    v->rowsKept = p.rowsKept;
    v->retired = retired_;
    return v;
}

PgPrepared::~PgPrepared() {
    const auto r = retired.lock();
    if (!r || name.isEmpty()) return;
    r->push_back(name);
    if (cursorPrepared) r->push_back(name + "c");
}

void PgStatementCache::releaseRetired() {
    if (retired_->empty() || session_.transactionStatus() == PQTRANS_INERROR) return;
    QString sql;
    for (const QByteArray& name : *retired_)
        if (onServer_.remove(name))
            sql += QStringLiteral("DEALLOCATE %1; ").arg(QLatin1String(name));
    retired_->clear();
    if (!sql.isEmpty()) session_.command(sql);
}

void PgStatementCache::describe(PgPrepared& p) {
    releaseRetired();
    if (onServer_.contains(p.name)) {
        retired_->push_back(p.name);
        if (p.cursorPrepared) retired_->push_back(p.name + "c");
        releaseRetired();
    }
    p.name = "z" + QByteArray::number(++named_);
    p.generation = generation_;
    // Schema statements are not prepared: their text runs as it is when the statement steps.
    if (p.text.schemaChange) return;
    pg_conn* conn = session_.conn();
    const QString sql = p.text.statements.first();
    Result r(waitPrepare(conn, p.name.constData(), sql.toUtf8().constData(), 0, nullptr));
    if (!r.ok()) session_.raise(r.r, sql);
    onServer_.insert(p.name);
    Result d(waitDescribePrepared(conn, p.name.constData()));
    if (!d.ok()) session_.raise(d.r, sql);
    p.cursorPrepared = false;
    p.columns.clear();
    p.positions.clear();
    if (p.returnsRowid || p.rowsKept) return;
    for (int i = 0; i < PQnfields(d.r); ++i) {
        const QString name = QString::fromUtf8(PQfname(d.r, i));
        // Brought by *, or the length check of guardLengths.
        if (name == QLatin1String("rowid") || name == QLatin1String("zelvar_len")) continue;
        PgColumn c;
        c.name = name.toUpper();
        c.type = PQftype(d.r, i);
        c.table = PQftable(d.r, i);
        c.tableColumn = PQftablecol(d.r, i);
        p.columns.push_back(c);
        p.positions.push_back(i);
    }
}

void PgStatementCache::schemaChanged() {
    ++generation_;
    prepared_.clear();
    tableNames_.clear();
    columnNames_.clear();
    keys_.clear();
    big5_.clear();
    rowids_.clear();
}

// The Big5 columns are the database's, not the session's.
void PgStatementCache::sessionGone() {
    ++generation_;
    prepared_.clear();
    onServer_.clear();
    retired_->clear();
    tableNames_.clear();
    columnNames_.clear();
    keys_.clear();
    rowids_.clear();
}

QStringList PgStatementCache::keyOf(const QString& table) {
    auto it = keys_.constFind(table);
    if (it != keys_.constEnd()) return *it;
    // The primary key, else the first unique index, without expressions.
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(
        session_.conn(),
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(quote_ident($1)) AND "
        "i.indisunique AND i.indexprs IS NULL AND i.indexrelid = (SELECT j.indexrelid FROM "
        "pg_index j WHERE j.indrelid = i.indrelid AND j.indisunique AND j.indexprs IS NULL "
        "ORDER BY j.indisprimary DESC, j.indexrelid LIMIT 1) ORDER BY array_position(i.indkey, "
        "a.attnum)",
        1, nullptr, values, nullptr, nullptr, 0));
    QStringList key;
    if (r.ok())
        for (int i = 0; i < PQntuples(r.r); ++i) key << QString::fromUtf8(PQgetvalue(r.r, i, 0));
    keys_.insert(table, key);
    return key;
}

QStringList PgStatementCache::big5Of(const QString& table) {
    auto it = big5_.constFind(table);
    if (it != big5_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(
        session_.conn(),
        "SELECT to_regclass(quote_ident($1)) IS NOT NULL, (SELECT string_agg(a.attname, ',') FROM "
        "pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid = "
        "to_regclass(quote_ident($1)) AND a.attnum > 0 AND NOT a.attisdropped AND c.collname = "
        "'zelvar_big5')",
        1, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.r) != 1) return {};
    const QString names = QString::fromUtf8(PQgetvalue(r.r, 0, 1));
    const QStringList columns = names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
    // A table not made yet may be made with some: only a settled answer is kept.
    if (*PQgetvalue(r.r, 0, 0) == 't') big5_.insert(table, columns);
    return columns;
}

pg::Text PgStatementCache::translated(const QString& sqlite) {
    return pg::translate(
        sqlite, [this](const QString& table) { return keyOf(table); },
        [this](const QString& table) { return big5Of(table); });
}

bool PgStatementCache::hasRowid(const QString& table) {
    auto it = rowids_.constFind(table);
    if (it != rowids_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(
        waitExecParams(session_.conn(),
                       "SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
                       "AND attname = 'rowid' AND NOT attisdropped",
                       1, nullptr, values, nullptr, nullptr, 0));
    const bool has = r.ok() && PQntuples(r.r) > 0;
    // A table not made yet may be made with one: only a settled answer is kept.
    if (r.ok()) rowids_.insert(table, has);
    return has;
}

QString PgStatementCache::tableName(unsigned oid) {
    if (!oid) return {};
    auto it = tableNames_.constFind(oid);
    if (it != tableNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(oid);
    const char* values[] = {id.constData()};
    Result r(waitExecParams(session_.conn(), "SELECT relname FROM pg_class WHERE oid = $1::oid", 1,
                            nullptr, values, nullptr, nullptr, 0));
    QString name;
    if (r.ok() && PQntuples(r.r) > 0) name = QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper();
    tableNames_.insert(oid, name);
    return name;
}

QString PgStatementCache::columnName(unsigned table, int column) {
    if (!table || column <= 0) return {};
    const QString key = QStringLiteral("%1:%2").arg(table).arg(column);
    auto it = columnNames_.constFind(key);
    if (it != columnNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(table);
    const QByteArray col = QByteArray::number(column);
    const char* values[] = {id.constData(), col.constData()};
    Result r(
        waitExecParams(session_.conn(),
                       "SELECT attname FROM pg_attribute WHERE attrelid = $1::oid AND attnum = "
                       "$2::int2",
                       2, nullptr, values, nullptr, nullptr, 0));
    const QString name = r.ok() && PQntuples(r.r) > 0
                             ? QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper()
                             : QString();
    columnNames_.insert(key, name);
    return name;
}

}  // namespace zelvar::db
