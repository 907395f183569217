// Internal: the server connection: its objects composed, and its statements translated,
// prepared, run (under the length guard) and explained.
#include "platform/db/server/pgconnection.h"

#include <QAbstractEventDispatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

PgConnection::PgConnection(const QString& conninfo, const QString& user, const QString& password)
    : session_(conninfo, user, password) {
    using Turn = PgSessionListener::Turn;
    session_.addListener(&statements_);
    session_.addListener(&temporary_, Turn::Restore);
    session_.addListener(&cursor_);
    session_.addListener(&along_);
    session_.addListener(&write_, Turn::Outcome);
}

PgConnection::~PgConnection() = default;

void PgConnection::configure() {}
QStringList PgConnection::plan(const QString&) { return {}; }
int PgConnection::changes() const { return changes_; }
std::int64_t PgConnection::lastInsertRowId() const { return lastRowId_; }
// The busy timeout of the Handle is the server's lock wait, so it goes straight to setLockTimeout.
void PgConnection::setBusyTimeout(int milliseconds) { setLockTimeout(milliseconds); }
// Counts how often the session was made again after the server ended one, which is what
// sessionNumber reports.
int PgConnection::sessionNumber() const { return session_.remakes(); }
int PgConnection::rowsLost(const QString& table) const { return temporary_.losses(table); }
const Dialect& PgConnection::dialect() const { return dialect_; }

void PgConnection::exec(const QString& sqlite) {
    // Transaction verbs mean the same on both engines.
    using Verb = pg::Shape::Verb;
    // pg::describe classifies the SQLite text. The six transaction verbs go to execNative as
    // written: they are neither translated nor wrapped in resumable. Every other statement is
    // translated and run as a resumable action.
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
    const pg::Text t = statements_.translated(sqlite);
    // There is nothing to send, or the schema change makes a table that temporary_ already reports
    // as there. In both cases changes() becomes 0 and no round trip is made.
    if (t.statements.isEmpty() || (t.schemaChange && temporary_.there(t))) {
        changes_ = 0;
        return;
    }
    QStringList statements = t.statements;
    // The length check applies only while a guard watches, and only to writes that are not DDL.
    // withLengthCheck returns empty for a statement that writes another table, and that statement
    // stays as it was.
    if (guard_ && t.write && !t.schemaChange)
        for (QString& one : statements) {
            const QString checked = withLengthCheck(one);
            if (!checked.isEmpty()) one = checked;
        }
    // A write of a work copy returns what it left there, for the rows kept of it.
    if (const QString kept = temporary_.returning(t); !kept.isEmpty())
        statements.first() += QStringLiteral(" RETURNING ") + kept;
    // When temporary_ offers a TRUNCATE instead, it replaces the whole joined text, including any
    // RETURNING added above.
    const QString truncate = temporary_.emptyingInstead(t);
    const QString sql = truncate.isEmpty() ? statements.join(QStringLiteral(";\n")) : truncate;
    asOneWrite(t, [&] {
        Result r(waitExec(session_.conn(), sql.toUtf8().constData()));
        if (!r.ok()) session_.raise(r.r, sql);
        // PQcmdTuples gives the affected row count as text, or an empty string for a command
        // without a count, which toInt reads as 0.
        changes_ = QByteArray(PQcmdTuples(r.r)).toInt();
        temporary_.noteDeadRows(t, changes_);
        temporary_.written(t, r.r, 0, inTransaction());
    });
    // The DDL has run, so each statement is noted with its shape. Shapes are paired with
    // statements by index, so there must be at least as many shapes as statements.
    if (t.schemaChange) {
        for (qsizetype i = 0; i < t.statements.size(); ++i)
            temporary_.note(t.statements[i], t.shapes[static_cast<size_t>(i)]);
        schemaChanged();
    }
}

void PgConnection::schemaChanged() {
    statements_.schemaChanged();
    // DEALLOCATE ALL is sent only outside a transaction or in one that the server reports as
    // healthy (PQTRANS_INTRANS). A failed transaction would refuse it, and the cache would then
    // wrongly believe the statements were released.
    if (!inTransaction() || session_.transactionStatus() == PQTRANS_INTRANS) {
        execNative(QStringLiteral("DEALLOCATE ALL"));
        statements_.releasedAll();
    }
}

std::shared_ptr<PgConnection::Prepared> PgConnection::prepare(const QString& sqlite) {
    // A cached statement returns without a round trip. A new one is made as a resumable action,
    // and the callback gives it the RETURNING that a work copy write needs, the same addition that
    // execOnce appends.
    if (std::shared_ptr<Prepared> p = statements_.find(sqlite)) return p;
    // A statement the server cannot prepare would fail the cursor's transaction with it.
    std::shared_ptr<Prepared> p;
    resumable([&] {
        p = statements_.make(sqlite, [&](const pg::Text& t) { return temporary_.returning(t); });
    });
    return p;
}

pg_result* PgConnection::run(const std::shared_ptr<Prepared>& statement,
                             const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                             const std::vector<int>& formats) {
    // The guarded variant is chosen first, so the rows read along, the savepoint and finishRun all
    // see the text that actually runs.
    const std::shared_ptr<Prepared> p = guarded(statement);
    // If along_ holds rows for this very statement and these values, they are answered without a
    // round trip and still checked by finishRun.
    if (along_.hasRows())
        if (pg_result* r = along_.take(*p, values, nulls, formats)) return finishRun(*p, r);
    pg_result* result = nullptr;
    // This is decided before running, because a failure can leave the write lock taken or the
    // session lost and change the answer.
    const bool reads = readsOnly(p->text.write);
    try {
        resumable([&] {
            // When resumable runs the lambda again on a new session, any result left by the
            // previous attempt is freed first.
            PQclear(std::exchange(result, nullptr));
            // A write inside a transaction on a live session runs under its own savepoint.
            // Anything else runs through asOneWrite.
            if (p->text.write && !p->text.schemaChange && inTransaction() && !session_.lost())
                result = runInSavepoint(p, values, nulls, formats);
            else
                asOneWrite(p->text, [&] { result = runStatement(p, values, nulls, formats); });
        });
    } catch (const EDatabaseError& e) {
        PQclear(result);
        if (reads) PgSession::toldAsRead(e);
        throw;
    } catch (...) {
        PQclear(result);  // a write whose commit failed
        throw;
    }
    return result;
}

bool PgConnection::readsOnly(bool writes) const {
    // Example: a read outside any write lock on a live session gives true. The same read after the
    // session was lost under a caller's transaction gives false.
    return !writes && !write_.locked() && !(session_.lost() && session_.callerTx());
}

pg_result* PgConnection::fetch(int rows) {
    const bool reads = readsOnly(false);
    try {
        return cursor_.fetch(rows);
    } catch (const EDatabaseError& e) {
        if (reads) PgSession::toldAsRead(e);
        throw;
    }
}

pg_result* PgConnection::finishRun(const Prepared& p, pg_result* r) {
    const auto status = PQresultStatus(r);
    // raise does not return. The Result frees r as the exception unwinds.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Result keep(r);
        session_.raise(r, p.text.statements.first());
    }
    changes_ = QByteArray(PQcmdTuples(r)).toInt();
    temporary_.noteDeadRows(p.text, changes_);
    // The last argument is 1 when column 0 of the result holds the row id, and 0 otherwise.
    temporary_.written(p.text, r, p.returnsRowid ? 1 : 0, inTransaction());
    if (p.returnsRowid && PQntuples(r) > 0)
        lastRowId_ = QByteArray(PQgetvalue(r, PQntuples(r) - 1, 0)).toLongLong();
    // A result that only carried the length check, or the kept rows of a work copy without a row
    // id, is swapped for an empty COMMAND_OK. The caller then sees no rows it did not ask for.
    if (p.checkOnly || (p.rowsKept && !p.returnsRowid)) {
        PQclear(r);
        return PQmakeEmptyPGresult(session_.conn(), PGRES_COMMAND_OK);
    }
    return r;
}

void PgConnection::guardLengths(const TableDef& def, const std::function<void()>& statements,
                                const QStringList* columns) {
    // Only string fields with a positive size are watched, limited to columns when that list is
    // given (compared without case).
    Guard g;
    g.table = def.name.toLower();
    for (const FieldDef& f : def.fields)
        if (f.type == ftString && f.size > 0 &&
            (!columns || columns->contains(f.name, Qt::CaseInsensitive)))
            g.columns.emplace_back(f.name.toLower(), f.size);
    // An outer guard already watches; a write of no alpha field needs none.
    if (g.columns.empty() || guard_) {
        // If an inner guardLengths finds the outer guard already set, it runs its statements under
        // that outer guard and does not replace it.
        statements();
        return;
    }
    g.key = g.table;
    // The key is the table followed by each column name and size, for example "items name 40 code
    // 10". guarded() uses it to reuse a checked variant only under the same guard.
    for (const auto& [name, size] : g.columns) g.key += ' ' + name + ' ' + QString::number(size);
    // guard_ points at the local g, so it is cleared on both the normal and the exceptional exit
    // before g goes out of scope.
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
                // Example for column name, size 40, table items: CASE WHEN octet_length(q."name")
                // > 40 AND length(q."name") * 2 > 40 THEN zelvar_toolong(q."name", 40,
                // 'len$items$name') END. A text that passes either test yields NULL.
                checks << QStringLiteral(
                              "CASE WHEN octet_length(%1) > %2 AND length(%1) * 2 > %2 THEN "
                              "zelvar_toolong(%1, %2, 'len$%3$%4') END")
                              .arg(column)
                              .arg(size)
                              .arg(guard_->table, name);
            }
            // With several columns, COALESCE returns the first non-null check. Since only a
            // failing column produces a value, it picks up the first column to reach
            // zelvar_toolong.
            return checks.size() == 1
                       ? checks.first()
                       : QStringLiteral("COALESCE(%1)").arg(checks.join(QStringLiteral(", ")));
        },
        ownRows);
}

std::shared_ptr<PgConnection::Prepared> PgConnection::guarded(const std::shared_ptr<Prepared>& p) {
    // Only a guarded, single-statement, non-DDL write is rewritten. Anything else runs as
    // prepared.
    if (!guard_ || !p->text.write || p->text.schemaChange || p->text.statements.size() != 1)
        return p;
    // The variant is cached on p together with the guard key it was made under. A guard with
    // another key builds a new variant and replaces the old one.
    if (p->guarded && p->guardKey == guard_->key) return p->guarded;
    bool ownRows = false;
    const QString sql = withLengthCheck(p->text.statements.first(), &ownRows);
    if (sql.isEmpty()) return p;
    std::shared_ptr<Prepared> g = statements_.variant(*p, sql);
    // When the rewritten statement's rows are no longer the caller's, finishRun hides them behind
    // an empty result.
    g->checkOnly = !ownRows;
    // The variant is described so that its columns are known before it runs.
    resumable([&] { statements_.describe(*g); });
    p->guarded = g;
    p->guardKey = guard_->key;
    return g;
}

pg_result* PgConnection::runStatement(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    pg_conn* conn = session_.conn();
    // This is the same skip as in execOnce, for a table that temporary_ already has.
    if (p->text.schemaChange && temporary_.there(p->text)) {
        changes_ = 0;
        return PQmakeEmptyPGresult(conn, PGRES_COMMAND_OK);
    }
    if (p->text.schemaChange) {
        // DDL takes no parameters; its extra statements (the row id of CREATE TABLE AS) follow.
        const QString sql = p->text.statements.join(QStringLiteral(";\n"));
        PGresult* r = waitExec(conn, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            Result keep(r);
            session_.raise(r, sql);
        }
        changes_ = 0;
        // For a schema change changes() is 0, and each statement is noted with its shape before
        // the prepared statements are invalidated.
        for (qsizetype i = 0; i < p->text.statements.size(); ++i)
            temporary_.note(p->text.statements[i], p->text.shapes[static_cast<size_t>(i)]);
        schemaChanged();
        return r;
    }
    if (const QString truncate = temporary_.emptyingInstead(p->text); !truncate.isEmpty())
        return finishRun(*p, waitExec(conn, truncate.toUtf8().constData()));
    // Outside a transaction, a write to only this session's temporary tables can carry a waiting
    // read in its own round trip. If writeWith gives nothing, the write runs alone below.
    if (along_.waiting() && p->text.write && !inTransaction() && temporary_.only(p->text))
        if (pg_result* r = along_.writeWith(p, values, nulls, formats)) return finishRun(*p, r);
    // A read waiting for the next read rides only with a single-statement read that does not
    // return a row id.
    if (along_.waiting(true) && !p->text.write && !p->returnsRowid &&
        p->text.statements.size() == 1)
        return finishRun(*p, along_.readWith(p, values, nulls, formats, inTransaction()));
    statements_.current(*p);
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    return finishRun(*p, waitExecPrepared(session_.conn(), p->name.constData(), n, v.v.data(),
                                          v.lengths.data(), v.formats.data(), 0));
}

namespace {

// A plan node and those under it as the file's plan lines: a table read whole is "SCAN T", one
// an index walks whole "SCAN T USING INDEX I", one an index finds rows of "SEARCH T ...".
void planLines(const QJsonObject& node, QStringList& out) {
    // A node without a relation, such as a join or a sort, adds no line, but its children are
    // still walked.
    const QString table = node.value(QStringLiteral("Relation Name")).toString().toUpper();
    if (!table.isEmpty()) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString index = node.value(QStringLiteral("Index Name")).toString().toUpper();
        const QString usingIndex =
            index.isEmpty() ? QString() : QStringLiteral(" USING INDEX ") + index;
        // Example: an index scan of items with an Index Cond through items_code gives "SEARCH
        // ITEMS USING INDEX ITEMS_CODE"; without the condition it gives "SCAN ITEMS USING INDEX
        // ITEMS_CODE". A Bitmap Heap Scan gives SEARCH, with an index named only if its own node
        // names one.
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
    // Only a single statement that reads, inserts, updates or deletes is explained. Anything else
    // gets an empty plan.
    if (p.text.schemaChange || p.text.statements.size() != 1 ||
        (verb != Verb::Read && verb != Verb::Insert && verb != Verb::Update &&
         verb != Verb::Delete))
        return {};
    // In a savepoint of the open transaction (an open cursor's too), or a transaction of its
    // own: the setting and a failed EXPLAIN end with it.
    const bool own = session_.transactionStatus() == PQTRANS_IDLE;
    pg_conn* conn = session_.conn();
    // Results of the set-up and tear-down commands are freed unread, so any errors they report are
    // ignored.
    auto command = [&](const char* sql) { PQclear(waitExec(conn, sql)); };
    command(own ? "BEGIN" : "SAVEPOINT zelvar_plan");
    // A test's tables hold a few rows, which any plan would read whole.
    command("SET LOCAL enable_seqscan = off");
    const int n = static_cast<int>(p.text.parameters.size());
    Values v(n, values, nulls, formats);
    // EXPLAIN without ANALYZE plans the statement but does not execute it, so a write changes
    // nothing here.
    const QByteArray sql = "EXPLAIN (FORMAT JSON) " + p.text.statements.first().toUtf8();
    Result r(waitExecParams(conn, sql.constData(), n, nullptr, v.v.data(), v.lengths.data(),
                            v.formats.data(), 0));
    // The rollback also undoes the SET LOCAL. Inside a transaction, the savepoint is then released
    // so that none is left behind.
    command(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT zelvar_plan");
    if (!own) command("RELEASE SAVEPOINT zelvar_plan");
    QStringList out;
    // A failed EXPLAIN gives an empty plan rather than raising an error.
    if (!r.ok() || PQntuples(r.r) < 1) return out;
    // The JSON format answers one row with one cell: an array holding an object with a "Plan" for
    // each statement.
    const QJsonArray plans = QJsonDocument::fromJson(PQgetvalue(r.r, 0, 0)).array();
    for (const QJsonValue plan : plans)
        planLines(plan.toObject().value(QStringLiteral("Plan")).toObject(), out);
    return out;
}

pg_result* PgConnection::openCursor(const std::shared_ptr<Prepared>& p,
                                    const std::vector<QByteArray>& values,
                                    const std::vector<bool>& nulls, const std::vector<int>& formats,
                                    int rows, const void* owner, std::function<void()> displaced) {
    pg_result* first = nullptr;
    // This is decided before opening, as in run, because a failure can change the state it depends
    // on.
    const bool reads = readsOnly(false);
    try {
        resumable([&] {
            // The last argument is true outside a transaction.
            first =
                cursor_.open(p, values, nulls, formats, rows, owner, displaced, !inTransaction());
        });
    } catch (const EDatabaseError& e) {
        if (reads) PgSession::toldAsRead(e);
        throw;
    }
    return first;
}

void PgConnection::settle() {
    // The order matters. Rows read along are dropped, the answers owed for a read are consumed,
    // and the cursor is displaced before revive, because revive examines the session only when no
    // cursor is open.
    refuseInsideAWait();
    along_.drop();
    session_.readOwed();
    cursor_.displace();
    revive();
}

void PgConnection::revive() {
    if (!session_.lost() && !cursor_.isOpen()) {
        // An end met by the answer a read's end owed leaves libpq's state unknown: no
        // transaction of anyone's stands on it.
        const int status = session_.transactionStatus();
        if (status == PQTRANS_UNKNOWN || (status == PQTRANS_IDLE && session_.ended()))
            session_.lose();
    }
    // A live session needs nothing more.
    if (!session_.lost()) return;
    if (session_.callerTx()) PgSession::lostConnection();  // told until the caller rolls back
    session_.remake();
}

std::uint64_t PgConnection::dataVersion() {
    // The same busy flag is passed to both calls.
    const bool busy = cursor_.isOpen();
    // Listening is a command: the rows read along the last write go, as with any other.
    if (session_.startsListening(busy)) along_.drop();
    return session_.dataVersion(busy);
}

void PgConnection::releaseWhenIdle() {
    // Without an event dispatcher no timer is made, and a half-read result waits for the next
    // statement.
    if (!QAbstractEventDispatcher::instance()) return;
    if (!idle_) {
        // The single-shot timer is made once and kept. Each call restarts its countdown, so it
        // fires kIdleReleaseMs after the last call.
        idle_ = std::make_unique<QTimer>();
        idle_->setSingleShot(true);
        idle_->setInterval(Handle::kIdleReleaseMs);
        // The lambda captures this. The timer is owned by the connection through idle_, so it is
        // destroyed with it.
        QObject::connect(idle_.get(), &QTimer::timeout, [this] {
            // A read that fails here keeps its error for its reader's next step.
            try {
                owner().quiesce();
                settle();
            } catch (...) {
            }
        });
    }
    // A QTimer may be started only from the thread it lives in. A call from any other thread
    // leaves the timer as it was.
    if (idle_->thread() == QThread::currentThread()) idle_->start();
}

}  // namespace zelvar::db
