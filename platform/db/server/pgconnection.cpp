// Internal: the server connection's statements: translated, prepared, run (under the length
// guard) and explained.
#include "platform/db/server/pgconnection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void PgConnection::exec(const QString& sqlite) {
    // Transaction verbs mean the same on both engines.
    using Verb = pg::Shape::Verb;
    switch (pg::describe(sqlite).verb) {
        case Verb::Begin:
        case Verb::Commit:
        case Verb::Rollback:
        case Verb::RollbackTo:
        case Verb::Savepoint:
        case Verb::Release:
            execNative(sqlite);
            return;
        default:
            break;
    }
    resumable([&] { execOnce(sqlite); });
}

void PgConnection::execOnce(const QString& sqlite) {
    const pg::Text t = translated(sqlite);
    if (t.statements.isEmpty() || (t.schemaChange && temporaryThere(t))) {
        changes_ = 0;
        return;
    }
    QStringList statements = t.statements;
    if (guard_ && t.write && !t.schemaChange)
        for (QString& one : statements) {
            const QString checked = withLengthCheck(one);
            if (!checked.isEmpty()) one = checked;
        }
    const QString truncate = emptyingInstead(t);
    const QString sql = truncate.isEmpty() ? statements.join(QStringLiteral(";\n")) : truncate;
    asOneWrite(t, [&] {
        Result r(waitExec(conn_, sql.toUtf8().constData()));
        if (!r.ok()) raise(r.r, sql);
        changes_ = QByteArray(PQcmdTuples(r.r)).toInt();
        noteDeadRows(t);
    });
    if (t.schemaChange) {
        for (qsizetype i = 0; i < t.statements.size(); ++i)
            noteTemporary(t.statements[i], t.shapes[static_cast<size_t>(i)]);
        schemaChanged();
    }
}

bool PgConnection::onlyTemporary(const pg::Text& t) const { return !temporaryTarget(t).isEmpty(); }

QString PgConnection::temporaryTarget(const pg::Text& t) const {
    using Verb = pg::Shape::Verb;
    if (t.statements.size() != 1 || t.schemaChange) return {};
    const pg::Shape& s = t.shape();
    if (s.withWrites || s.table.isEmpty() ||
        (s.verb != Verb::Insert && s.verb != Verb::Update && s.verb != Verb::Delete))
        return {};
    const bool made = std::any_of(temporary_.begin(), temporary_.end(),
                                  [&](const auto& made) { return made.first == s.table; });
    return made ? s.table : QString();
}

QString PgConnection::emptyingInstead(const pg::Text& t) {
    // Up to this many rows deleted or changed stay in the file as dead rows.
    constexpr int kDeadRowsKept = 1000;
    if (!t.write || deadRows_.isEmpty() || !t.shape().everyRow) return {};
    const QString target = temporaryTarget(t);
    if (target.isEmpty() || deadRows_.value(target) < kDeadRowsKept) return {};
    deadRows_.remove(target);
    return QStringLiteral("TRUNCATE pg_temp.\"%1\"").arg(target);
}

void PgConnection::noteDeadRows(const pg::Text& t) {
    if (!t.write || changes_ <= 0 || t.shape().verb == pg::Shape::Verb::Insert) return;
    const QString target = temporaryTarget(t);
    if (!target.isEmpty()) deadRows_[target] += changes_;
}

void PgConnection::schemaChanged() {
    ++generation_;
    prepared_.clear();
    tableNames_.clear();
    columnNames_.clear();
    keys_.clear();
    big5_.clear();
    rowids_.clear();
    if (!inTransaction() || transactionStatus() == PQTRANS_INTRANS) {
        execNative(QStringLiteral("DEALLOCATE ALL"));
        onServer_.clear();
    }
}

QStringList PgConnection::keyOf(const QString& table) {
    auto it = keys_.constFind(table);
    if (it != keys_.constEnd()) return *it;
    // The primary key, else the first unique index, without expressions.
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(
        conn_,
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

QStringList PgConnection::big5Of(const QString& table) {
    auto it = big5_.constFind(table);
    if (it != big5_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(
        conn_,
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

pg::Text PgConnection::translated(const QString& sqlite) {
    return pg::translate(
        sqlite, [this](const QString& table) { return keyOf(table); },
        [this](const QString& table) { return big5Of(table); });
}

bool PgConnection::hasRowid(const QString& table) {
    auto it = rowids_.constFind(table);
    if (it != rowids_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(
        waitExecParams(conn_,
                       "SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
                       "AND attname = 'rowid' AND NOT attisdropped",
                       1, nullptr, values, nullptr, nullptr, 0));
    const bool has = r.ok() && PQntuples(r.r) > 0;
    // A table not made yet may be made with one: only a settled answer is kept.
    if (r.ok()) rowids_.insert(table, has);
    return has;
}

std::shared_ptr<PgConnection::Prepared> PgConnection::prepare(const QString& sqlite) {
    auto it = prepared_.constFind(sqlite);
    if (it != prepared_.constEnd() && (*it)->generation == generation_) return *it;
    // A statement the server cannot prepare would fail the cursor's transaction with it.
    std::shared_ptr<Prepared> p;
    resumable([&] { p = prepareOnce(sqlite); });
    return p;
}

std::shared_ptr<PgConnection::Prepared> PgConnection::prepareOnce(const QString& sqlite) {
    auto p = std::make_shared<Prepared>();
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
    p->retired = retired_;
    describe(*p);
    // Those forgotten here and used nowhere else are released on the server as they go.
    if (prepared_.size() > 512) prepared_.clear();
    prepared_.insert(sqlite, p);
    return p;
}

PgConnection::Prepared::~Prepared() {
    const auto r = retired.lock();
    if (!r || name.isEmpty()) return;
    r->push_back(name);
    if (cursorPrepared) r->push_back(name + "c");
}

void PgConnection::releaseRetired() {
    if (retired_->empty() || transactionStatus() == PQTRANS_INERROR) return;
    QString sql;
    for (const QByteArray& name : *retired_)
        if (onServer_.remove(name))
            sql += QStringLiteral("DEALLOCATE %1; ").arg(QLatin1String(name));
    retired_->clear();
    if (!sql.isEmpty()) command(sql);
}

void PgConnection::describe(Prepared& p) {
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
    const QString sql = p.text.statements.first();
    Result r(waitPrepare(conn_, p.name.constData(), sql.toUtf8().constData(), 0, nullptr));
    if (!r.ok()) raise(r.r, sql);
    onServer_.insert(p.name);
    Result d(waitDescribePrepared(conn_, p.name.constData()));
    if (!d.ok()) raise(d.r, sql);
    p.cursorPrepared = false;
    p.columns.clear();
    p.positions.clear();
    if (p.returnsRowid) return;
    for (int i = 0; i < PQnfields(d.r); ++i) {
        const QString name = QString::fromUtf8(PQfname(d.r, i));
        // Brought by *, or the length check of guardLengths.
        if (name == QLatin1String("rowid") || name == QLatin1String("zelvar_len")) continue;
        Column c;
        c.name = name.toUpper();
        c.type = PQftype(d.r, i);
        c.table = PQftable(d.r, i);
        c.tableColumn = PQftablecol(d.r, i);
        p.columns.push_back(c);
        p.positions.push_back(i);
    }
}

pg_result* PgConnection::run(const std::shared_ptr<Prepared>& statement,
                             const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                             const std::vector<int>& formats) {
    const std::shared_ptr<Prepared> p = guarded(statement);
    if (alongRead_)
        if (pg_result* r = takeAlongRead(*p, values, nulls, formats)) return finishRun(*p, r);
    pg_result* result = nullptr;
    try {
        resumable([&] {
            PQclear(std::exchange(result, nullptr));
            if (p->text.write && !p->text.schemaChange && inTransaction() && !lost())
                result = runInSavepoint(p, values, nulls, formats);
            else
                asOneWrite(p->text, [&] { result = runStatement(p, values, nulls, formats); });
        });
    } catch (...) {
        PQclear(result);  // a write whose commit failed
        throw;
    }
    return result;
}

pg_result* PgConnection::finishRun(const Prepared& p, pg_result* r) {
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Result keep(r);
        raise(r, p.text.statements.first());
    }
    changes_ = QByteArray(PQcmdTuples(r)).toInt();
    noteDeadRows(p.text);
    if (p.returnsRowid && PQntuples(r) > 0)
        lastRowId_ = QByteArray(PQgetvalue(r, PQntuples(r) - 1, 0)).toLongLong();
    if (p.checkOnly) {
        PQclear(r);
        return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    }
    return r;
}

void PgConnection::guardLengths(const TableDef& def, const std::function<void()>& statements,
                                const QStringList* columns) {
    Guard g;
    g.table = def.name.toLower();
    for (const FieldDef& f : def.fields)
        if (f.type == ftString && f.size > 0 &&
            (!columns || columns->contains(f.name, Qt::CaseInsensitive)))
            g.columns.emplace_back(f.name.toLower(), f.size);
    // An outer guard already watches; a write of no alpha field needs none.
    if (g.columns.empty() || guard_) {
        statements();
        return;
    }
    g.key = g.table;
    for (const auto& [name, size] : g.columns) g.key += ' ' + name + ' ' + QString::number(size);
    guard_ = &g;
    try {
        statements();
    } catch (...) {
        guard_ = nullptr;
        throw;
    }
    guard_ = nullptr;
}

QString PgConnection::withLengthCheck(const QString& statement, bool* ownRows) const {
    // A text only measured when its UTF-8 bytes and twice its characters both pass the field
    // (never fewer than its Big5 bytes): a short one costs the row a comparison.
    return pg::returningAlso(
        statement, guard_->table,
        [&](const QString& qualifier) {
            QStringList checks;
            for (const auto& [name, size] : guard_->columns) {
                const QString column = qualifier + QStringLiteral(".\"") + name + '"';
                checks << QStringLiteral(
                              "CASE WHEN octet_length(%1) > %2 AND length(%1) * 2 > %2 THEN "
                              "zelvar_toolong(%1, %2, 'len$%3$%4') END")
                              .arg(column)
                              .arg(size)
                              .arg(guard_->table, name);
            }
            return checks.size() == 1
                       ? checks.first()
                       : QStringLiteral("COALESCE(%1)").arg(checks.join(QStringLiteral(", ")));
        },
        ownRows);
}

std::shared_ptr<PgConnection::Prepared> PgConnection::guarded(const std::shared_ptr<Prepared>& p) {
    if (!guard_ || !p->text.write || p->text.schemaChange || p->text.statements.size() != 1)
        return p;
    if (p->guarded && p->guardKey == guard_->key) return p->guarded;
    bool ownRows = false;
    const QString sql = withLengthCheck(p->text.statements.first(), &ownRows);
    if (sql.isEmpty()) return p;
    auto g = std::make_shared<Prepared>();
    g->text = p->text;
    g->text.statements.first() = sql;
    g->returnsRowid = p->returnsRowid;
    g->checkOnly = !ownRows;
    g->retired = retired_;
    resumable([&] { describe(*g); });
    p->guarded = g;
    p->guardKey = guard_->key;
    return g;
}

pg_result* PgConnection::runStatement(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    if (p->text.schemaChange && temporaryThere(p->text)) {
        changes_ = 0;
        return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    }
    if (p->text.schemaChange) {
        // DDL takes no parameters; its extra statements (the row id of CREATE TABLE AS) follow.
        const QString sql = p->text.statements.join(QStringLiteral(";\n"));
        PGresult* r = waitExec(conn_, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            Result keep(r);
            raise(r, sql);
        }
        changes_ = 0;
        for (qsizetype i = 0; i < p->text.statements.size(); ++i)
            noteTemporary(p->text.statements[i], p->text.shapes[static_cast<size_t>(i)]);
        schemaChanged();
        return r;
    }
    if (const QString truncate = emptyingInstead(p->text); !truncate.isEmpty())
        return finishRun(*p, waitExec(conn_, truncate.toUtf8().constData()));
    if (along_ && p->text.write && !inTransaction() && onlyTemporary(p->text))
        if (pg_result* r = runWithAlong(p, values, nulls, formats)) return r;
    if (p->generation != generation_) describe(*p);
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    return finishRun(*p, waitExecPrepared(conn_, p->name.constData(), n, v.v.data(),
                                          v.lengths.data(), v.formats.data(), 0));
}

namespace {

// A plan node and those under it as the file's plan lines: a table read whole is "SCAN T", one
// an index walks whole "SCAN T USING INDEX I", one an index finds rows of "SEARCH T ...".
void planLines(const QJsonObject& node, QStringList& out) {
    const QString table = node.value(QStringLiteral("Relation Name")).toString().toUpper();
    if (!table.isEmpty()) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString index = node.value(QStringLiteral("Index Name")).toString().toUpper();
        const QString usingIndex =
            index.isEmpty() ? QString() : QStringLiteral(" USING INDEX ") + index;
        if (type == QStringLiteral("Seq Scan"))
            out << QStringLiteral("SCAN ") + table;
        else if (node.contains(QStringLiteral("Index Cond")) ||
                 type == QStringLiteral("Bitmap Heap Scan"))
            out << QStringLiteral("SEARCH ") + table + usingIndex;
        else
            out << QStringLiteral("SCAN ") + table + usingIndex;
    }
    for (const QJsonValue child : node.value(QStringLiteral("Plans")).toArray())
        planLines(child.toObject(), out);
}

}  // namespace

QStringList PgConnection::explain(const Prepared& p, const std::vector<QByteArray>& values,
                                  const std::vector<bool>& nulls, const std::vector<int>& formats) {
    using Verb = pg::Shape::Verb;
    const Verb verb = p.text.shape().verb;
    if (p.text.schemaChange || p.text.statements.size() != 1 ||
        (verb != Verb::Read && verb != Verb::Insert && verb != Verb::Update &&
         verb != Verb::Delete))
        return {};
    // In a savepoint of the open transaction (an open cursor's too), or a transaction of its
    // own: the setting and a failed EXPLAIN end with it.
    const bool own = transactionStatus() == PQTRANS_IDLE;
    auto command = [&](const char* sql) { PQclear(waitExec(conn_, sql)); };
    command(own ? "BEGIN" : "SAVEPOINT zelvar_plan");
    // A test's tables hold a few rows, which any plan would read whole.
    command("SET LOCAL enable_seqscan = off");
    const int n = static_cast<int>(p.text.parameters.size());
    Values v(n, values, nulls, formats);
    const QByteArray sql = "EXPLAIN (FORMAT JSON) " + p.text.statements.first().toUtf8();
    Result r(waitExecParams(conn_, sql.constData(), n, nullptr, v.v.data(), v.lengths.data(),
                            v.formats.data(), 0));
    command(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT zelvar_plan");
    if (!own) command("RELEASE SAVEPOINT zelvar_plan");
    QStringList out;
    if (!r.ok() || PQntuples(r.r) < 1) return out;
    const QJsonArray plans = QJsonDocument::fromJson(PQgetvalue(r.r, 0, 0)).array();
    for (const QJsonValue plan : plans)
        planLines(plan.toObject().value(QStringLiteral("Plan")).toObject(), out);
    return out;
}

QString PgConnection::tableName(unsigned oid) {
    if (!oid) return {};
    auto it = tableNames_.constFind(oid);
    if (it != tableNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(oid);
    const char* values[] = {id.constData()};
    Result r(waitExecParams(conn_, "SELECT relname FROM pg_class WHERE oid = $1::oid", 1, nullptr,
                            values, nullptr, nullptr, 0));
    QString name;
    if (r.ok() && PQntuples(r.r) > 0) name = QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper();
    tableNames_.insert(oid, name);
    return name;
}

QString PgConnection::columnName(unsigned table, int column) {
    if (!table || column <= 0) return {};
    const QString key = QStringLiteral("%1:%2").arg(table).arg(column);
    auto it = columnNames_.constFind(key);
    if (it != columnNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(table);
    const QByteArray col = QByteArray::number(column);
    const char* values[] = {id.constData(), col.constData()};
    Result r(
        waitExecParams(conn_,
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
