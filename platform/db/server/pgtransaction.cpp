// Internal: the server connection's transactions: the caller's, and each write's own under the
// workstations' write lock (PgWriteTransaction); an action made again on a new session.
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
    if (!ending) {
        settle();
    } else if (!session_.lost()) {
        // An end the session meets only now (under a read's end) counts as one met before.
        try {
            settle();
        } catch (const EDatabaseError&) {
            if (!session_.lost()) throw;
        }
    }
    if (ending && session_.lost()) {
        // The server ended the transaction with the session: nothing of it was kept. A commit
        // is refused, and the transaction stays open here until its caller rolls it back.
        if (!rollback) PgSession::lostConnection();
        temporary_.transactionEnded(PgTemporaryTables::Ended::RolledBack);
        session_.callerEnded();
        return;
    }
    // What the transaction held ends with it, whatever its end's answer.
    const bool locked = ending && write_.end();
    // What the transaction wrote in the work copies is kept as it ends (a COMMIT tells itself).
    if (rollback) temporary_.transactionEnded(PgTemporaryTables::Ended::RolledBack);
    if (verb == Verb::RollbackTo) temporary_.rolledBackToSavepoint();
    try {
        if (ending && !rollback)
            write_.commit(sql, locked);
        else
            command(sql);
    } catch (...) {
        if (rollback || (ending && !session_.lost())) session_.callerEnded();
        // A rollback the end of the session met kept nothing, as it asked.
        if (rollback && session_.lost()) return;
        throw;
    }
    if (ending)
        session_.callerEnded();
    else if (verb == Verb::Begin)
        session_.callerBegan();
    else
        for (const auto& [statement, shape] : statements) temporary_.note(statement, shape);
}

void PgConnection::command(const QString& sql) {
    along_.drop();
    session_.command(sql);
}

void PgConnection::resumable(const std::function<void()>& fn) {
    settle();
    const bool outside = !inTransaction() && !cursor_.isOpen();
    write_.actionBegins();
    try {
        fn();
        return;
    } catch (const EDatabaseError&) {
        // Nothing of fn is kept unless its own commit went out: then it may have been.
        if (!outside || !session_.lost() || write_.commitSent()) throw;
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
    // One whose rows come back on a new session without it may run again there; the rows of
    // any other went with the session, and it is not run again on what is left.
    if (own && temporary_.only(t)) {
        write_.commitGoes(!temporary_.follows(t));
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
        write_.commitGoes(own);
        execNative(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE zelvar_stmt"));
        changes_ = changed;
    } catch (...) {
        Result undo(waitExec(session_.conn(),
                             own ? "ROLLBACK" : "ROLLBACK TO zelvar_stmt; RELEASE zelvar_stmt"));
        if (own) write_.end();
        throw;
    }
}

bool PgConnection::inTransaction() const {
    if (session_.lost() || !session_.conn()) return session_.callerTx();
    // Unknown: the session ended under a read's end, found before the next action finds it.
    const int status = session_.transactionStatus();
    if (status == PQTRANS_UNKNOWN) return session_.callerTx();
    return status != PQTRANS_IDLE && !cursor_.ownTransaction();
}

void PgConnection::setLockTimeout(int milliseconds) {
    session_.keepLockTimeout(std::max(1, milliseconds));
    execNative(QStringLiteral("SET lock_timeout = %1").arg(session_.lockTimeout()));
}

void PgConnection::openWrite(bool withAlong) {
    settle();
    if (session_.lost()) PgSession::lostConnection();
    const auto open = [&] {
        if (!withAlong) {
            write_.open();
            return;
        }
        try {
            along_.answered(write_.open(along_.waiting() ? along_.sender() : nullptr));
        } catch (...) {
            along_.answered(nullptr);
            throw;
        }
    };
    try {
        open();
    } catch (const EDatabaseError&) {
        // The end of the session was met before anything of the transaction was written.
        if (!session_.lost() || session_.callerTx()) throw;
        session_.remake();
        open();
    }
}

void PgConnection::beginWrite() {
    // A read waiting to go along a write goes with the caller's write transaction's start.
    openWrite(true);
    session_.callerBegan();
}

void PgConnection::beginRead() {
    settle();
    if (session_.lost()) PgSession::lostConnection();
    const QString begin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ");
    try {
        command(begin);
    } catch (const EDatabaseError&) {
        // The end of the session was met by the BEGIN: nothing of the transaction was read.
        if (!session_.lost()) throw;
        session_.remake();
        command(begin);
    }
    session_.callerBegan();
}

void PgConnection::commit() {
    owner().exec(QStringLiteral("COMMIT"));
    write_.callerEnded();
}

void PgConnection::rollback() {
    owner().exec(QStringLiteral("ROLLBACK"));
    write_.callerEnded();
}

}  // namespace zelvar::db
