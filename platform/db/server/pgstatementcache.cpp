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
        !shape.returning && factsOf(shape.table).rowid) {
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
    // Prepared and described in one round trip: a new session prepares every statement again.
    const QByteArray text = sql.toUtf8();
    session_.readOwed();
    if (!PQenterPipelineMode(conn)) session_.raise(nullptr, sql);
    std::vector<PGresult*> results =
        session_.pipelined(PQsendPrepare(conn, p.name.constData(), text.constData(), 0, nullptr) &&
                           PQsendDescribePrepared(conn, p.name.constData()));
    const size_t failed = PgSession::firstFailure(results);
    if (failed > 0) onServer_.insert(p.name);
    if (failed < 2 || results.size() < 2) {
        PGresult* error = keepOnly(results, failed);
        Result keep(error);
        session_.raise(error, sql);
    }
    Result d(keepOnly(results, 1));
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
    names_.clear();
    facts_.clear();
}

// Nothing prepared stays on an ended session, and what was read of its catalog is read again on
// the next (a temporary table of the same name is another table there).
void PgStatementCache::sessionGone() {
    ++generation_;
    prepared_.clear();
    onServer_.clear();
    retired_->clear();
    names_.clear();
    facts_.clear();
}

// What the translation needs of a table (its key, its Big5 columns, its row id), asked of the
// catalog in one round trip; a table not made yet is asked again as it is next named.
const PgStatementCache::TableFacts& PgStatementCache::factsOf(const QString& table) {
    auto it = facts_.constFind(table);
    if (it != facts_.constEnd()) return *it;
    static const TableFacts none;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    // The key: the primary key, else the first unique index, without expressions.
    Result r(waitExecParams(
        session_.conn(),
        "WITH t(oid) AS (SELECT to_regclass(quote_ident($1))) SELECT t.oid IS NOT NULL, "
        "(SELECT string_agg(a.attname, ',' ORDER BY array_position(i.indkey, a.attnum)) FROM "
        "pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
        "WHERE i.indexrelid = (SELECT j.indexrelid FROM pg_index j WHERE j.indrelid = t.oid AND "
        "j.indisunique AND j.indexprs IS NULL ORDER BY j.indisprimary DESC, j.indexrelid LIMIT "
        "1)), (SELECT string_agg(a.attname, ',') FROM pg_attribute a JOIN pg_collation c ON "
        "c.oid = a.attcollation WHERE a.attrelid = t.oid AND a.attnum > 0 AND NOT "
        "a.attisdropped AND c.collname = 'zelvar_big5'), EXISTS (SELECT 1 FROM pg_attribute "
        "WHERE attrelid = t.oid AND attname = 'rowid' AND NOT attisdropped) FROM t",
        1, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.r) != 1 || *PQgetvalue(r.r, 0, 0) != 't') return none;
    const auto names = [&](int column) {
        const QString list = QString::fromUtf8(PQgetvalue(r.r, 0, column));
        return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
    };
    TableFacts f;
    f.key = names(1);
    f.big5 = names(2);
    f.rowid = *PQgetvalue(r.r, 0, 3) == 't';
    return *facts_.insert(table, f);
}

pg::Text PgStatementCache::translated(const QString& sqlite) {
    return pg::translate(
        sqlite, [this](const QString& table) { return factsOf(table).key; },
        [this](const QString& table) { return factsOf(table).big5; });
}

// A table's name and its columns' names, asked of the catalog once for the table (a form's
// grid names every column of the tables it shows).
const PgStatementCache::TableNames& PgStatementCache::namesOf(unsigned oid) {
    auto it = names_.constFind(oid);
    if (it != names_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(oid);
    const char* values[] = {id.constData()};
    Result r(waitExecParams(session_.conn(),
                            "SELECT c.relname, a.attnum, a.attname FROM pg_class c LEFT JOIN "
                            "pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 WHERE c.oid = "
                            "$1::oid",
                            1, nullptr, values, nullptr, nullptr, 0));
    TableNames t;
    if (r.ok())
        for (int i = 0; i < PQntuples(r.r); ++i) {
            t.table = QString::fromUtf8(PQgetvalue(r.r, i, 0)).toUpper();
            if (!PQgetisnull(r.r, i, 1))
                t.columns.insert(QByteArray(PQgetvalue(r.r, i, 1)).toInt(),
                                 QString::fromUtf8(PQgetvalue(r.r, i, 2)).toUpper());
        }
    return *names_.insert(oid, t);
}

QString PgStatementCache::tableName(unsigned oid) { return oid ? namesOf(oid).table : QString(); }

QString PgStatementCache::columnName(unsigned table, int column) {
    if (!table || column <= 0) return {};
    return namesOf(table).columns.value(column);
}

}  // namespace zelvar::db
