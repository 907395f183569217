// Internal: transactions on the server: the caller's, and each write's own under the
// workstations' write lock.
#include <QThread>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void PgConnection::execNative(const QString& sql) {
    using Verb = pg::Shape::Verb;
    const auto statements = pg::describeEach(sql);
    const Verb verb = statements.empty() ? Verb::Unknown : statements.front().second.verb;
    const bool rollback = verb == Verb::Rollback;
    const bool ending = rollback || verb == Verb::Commit;
    if (ending && lost()) {
        // The server ended the transaction with the session: nothing of it was kept. A commit
        // is refused, and the transaction stays open here until its caller rolls it back.
        if (!rollback) lostConnection();
        callerEnded();
        return;
    }
    settle();
    // What the transaction held ends with it, whatever its end's answer.
    const bool locked = ending && std::exchange(writeLocked_, false);
    try {
        if (ending && !rollback)
            commitTransaction(sql, locked);
        else
            command(sql);
    } catch (...) {
        if (rollback || (ending && !lost())) callerEnded();
        throw;
    }
    if (ending)
        callerEnded();
    else if (verb == Verb::Begin)
        callerBegan();
    else
        for (const auto& [statement, shape] : statements) noteTemporary(statement, shape);
}

void PgConnection::command(const QString& sql) {
    dropAlongRead();
    Result r(waitExec(conn_, sql.toUtf8().constData()));
    if (!r.ok()) raise(r.r, sql);
}

void PgConnection::resumable(const std::function<void()>& fn) {
    settle();
    const bool outside = !inTransaction() && !cursor_;
    commitSent_ = false;
    try {
        fn();
        return;
    } catch (const EDatabaseError&) {
        // Nothing of fn is kept unless its own commit went out: then it may have been.
        if (!outside || !lost() || commitSent_) throw;
    }
    settle();
    fn();
}

void PgConnection::asOneWrite(const pg::Text& t, const std::function<void()>& fn) {
    if (!t.write) {
        fn();
        return;
    }
    const bool own = !inTransaction();
    // A statement that writes only this session's own table (a form's work copy) needs no lock
    // other workstations take, nor a transaction beside its own: one round trip instead of four.
    if (own && onlyTemporary(t)) {
        commitSent_ = true;
        fn();
        return;
    }
    if (own)
        openWrite();
    else
        execNative(QStringLiteral("SAVEPOINT zelvar_stmt"));
    try {
        fn();
        const int changed = changes_;
        commitSent_ = own;
        execNative(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE zelvar_stmt"));
        changes_ = changed;
    } catch (...) {
        Result undo(
            waitExec(conn_, own ? "ROLLBACK" : "ROLLBACK TO zelvar_stmt; RELEASE zelvar_stmt"));
        if (own) writeLocked_ = false;
        throw;
    }
}

bool PgConnection::inTransaction() const {
    if (lost() || !conn_) return callerTx();
    return transactionStatus() != PQTRANS_IDLE && !cursorTransaction_;
}

void PgConnection::setLockTimeout(int milliseconds) {
    lockTimeout_ = std::max(1, milliseconds);
    execNative(QStringLiteral("SET lock_timeout = %1").arg(lockTimeout_));
}

void PgConnection::openWrite() {
    settle();
    if (lost()) lostConnection();
    try {
        openWriteOnce();
    } catch (const EDatabaseError&) {
        // The end of the session was met before anything of the transaction was written.
        if (!lost() || callerTx()) throw;
        reconnect();
        openWriteOnce();
    }
}

void PgConnection::openWriteOnce() {
    // The transaction and the workstations' write lock: one round trip.
    const char* lock = writeLock();
    writeLocked_ = false;
    if (!PQenterPipelineMode(conn_)) raise(nullptr, QStringLiteral("BEGIN"));
    std::vector<PGresult*> results = pipelined(sendText("BEGIN") && sendText(lock));
    const size_t failed = firstFailure(results);
    if (results.size() == 2 && failed == 2) {
        writeLocked_ = true;
        keepOnly(results, 2);
        return;
    }
    PGresult* error = keepOnly(results, failed);
    Result keep(error);
    if (failed > 0 && PQstatus(conn_) == CONNECTION_OK) Result r(waitExec(conn_, "ROLLBACK"));
    raise(error, QString::fromLatin1(failed == 0 ? "BEGIN" : lock));
}

void PgConnection::beginWrite() {
    openWrite();
    callerBegan();
}

QByteArray PgConnection::writeLockSql() { return kWriteLock; }

const char* PgConnection::writeLock() const { return autonomous_ ? kAutonomousLock : kWriteLock; }

void PgConnection::beginRead() {
    settle();
    if (lost()) lostConnection();
    const QString begin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ");
    try {
        command(begin);
    } catch (const EDatabaseError&) {
        // The end of the session was met by the BEGIN: nothing of the transaction was read.
        if (!lost()) throw;
        reconnect();
        command(begin);
    }
    callerBegan();
}

void PgConnection::commit() {
    owner().exec(QStringLiteral("COMMIT"));
    savepoints_.clear();
    savepointsOpened_ = false;
}

void PgConnection::rollback() {
    owner().exec(QStringLiteral("ROLLBACK"));
    savepoints_.clear();
    savepointsOpened_ = false;
}

}  // namespace zelvar::db
