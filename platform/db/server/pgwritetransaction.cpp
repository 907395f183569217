// Internal: the server session's write transaction: the workstations' write lock, the COMMIT
// with its token and its outcome when the session ends before its answer, the caller's
// savepoints.
#include "platform/db/server/pgwritetransaction.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/connection.h"
#include "platform/db/server/pgfaults.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

namespace {

// Told when a COMMIT's answer was lost and nothing tells whether it was stored.
[[noreturn]] void outcomeUnknown() {
    throw EDatabaseError(
        dbeOutcomeUnknown,
        QStringLiteral("與資料庫伺服器的連線中斷，無法確認剛才的動作是否已經存入。\n"
                       "請確認網路與資料庫伺服器，查看資料是否已經存入後再決定是否重做。"));
}

// A save's token: what its transaction writes with its COMMIT, found after a crash only if the
// COMMIT was stored. (An id of the server's would not do: one whose records the crash took is
// handed out again to the next transactions.)
QByteArray newToken() {
    QByteArray token;
    for (int i = 0; i < 4; ++i)
        token +=
            QByteArray::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, '0');
    return token;
}

// The saves' tokens of a day ago are removed with every this many saves of a connection.
constexpr unsigned kSavesPerCleanup = 500;

}  // namespace

QByteArray PgWriteTransaction::writeLockSql() { return kWriteLock; }

const char* PgWriteTransaction::writeLock() const {
    return autonomous_ ? kAutonomousLock : kWriteLock;
}

pg_result* PgWriteTransaction::open(const std::function<bool()>& alsoSend) {
    pg_conn* conn = session_.conn();
    const char* lock = writeLock();
    locked_ = false;
    if (!PQenterPipelineMode(conn)) session_.raise(nullptr, QStringLiteral("BEGIN"));
    std::vector<PGresult*> results = session_.pipelined(
        session_.sendText("BEGIN") && session_.sendText(lock) && (!alsoSend || alsoSend()));
    const size_t expected = alsoSend ? 3 : 2;
    const size_t failed = PgSession::firstFailure(results);
    if (results.size() == expected && failed == expected) {
        locked_ = true;
        return keepOnly(results, 2);
    }
    if (alsoSend && failed == 2 && PQstatus(conn) == CONNECTION_OK) {
        // Only the read failed, and the transaction with it: begun again as asked.
        keepOnly(results, results.size());
        Result r(waitExec(conn, "ROLLBACK"));
        return open();
    }
    PGresult* error = keepOnly(results, failed);
    Result keep(error);
    if (failed > 0 && PQstatus(conn) == CONNECTION_OK) Result r(waitExec(conn, "ROLLBACK"));
    session_.raise(error, QString::fromLatin1(failed == 0 ? "BEGIN" : lock));
}

bool PgWriteTransaction::end() { return std::exchange(locked_, false); }

void PgWriteTransaction::commit(const QString& sql, bool locked) {
    // The server would answer the COMMIT of a transaction it aborted with ROLLBACK and no error.
    if (session_.transactionStatus() == PQTRANS_INERROR) refuseFailedCommit();
    // A transaction under the write lock writes its token with its COMMIT, in the same round
    // trip (and now and then removes old ones).
    const QByteArray token = locked && session_.savesTable() ? newToken() : QByteArray();
    const QByteArray commit = sql.toUtf8();
    pg_conn* conn = session_.conn();
    session_.readOwed();
    const char* values[] = {token.constData()};
    const bool sent =
        PQenterPipelineMode(conn) &&
        (token.isEmpty() ||
         (PQsendQueryParams(conn, "INSERT INTO zelvar_saves (token) VALUES ($1)", 1, nullptr,
                            values, nullptr, nullptr, 0) &&
          (saves_++ % kSavesPerCleanup != 0 ||
           session_.sendText("DELETE FROM zelvar_saves WHERE made < now() - interval '1 day'")))) &&
        session_.sendText(commit.constData()) && PQpipelineSync(conn) && awaitSent(conn);
    if (sent && locked) pgfaults::commitSent(conn);
    bool left = false;
    std::vector<PGresult*> results = session_.pipelineResults(sent, left);
    // The first error, else the COMMIT's own answer.
    const size_t failed = PgSession::firstFailure(results);
    PGresult* answer = keepOnly(results, failed < results.size() ? failed : results.size() - 1);
    const QByteArray state =
        answer ? QByteArray(PQresultErrorField(answer, PG_DIAG_SQLSTATE)) : QByteArray();
    const bool ended = left || PQstatus(conn) != CONNECTION_OK || state.startsWith("08") ||
                       state.startsWith("57P");
    if (answer && PQresultStatus(answer) == PGRES_COMMAND_OK && !ended) {
        const bool stored = qstrcmp(PQcmdStatus(answer), "COMMIT") == 0;
        PQclear(answer);
        temporary_.transactionEnded(stored ? PgTemporaryTables::Ended::Committed
                                           : PgTemporaryTables::Ended::RolledBack);
        if (!stored) refuseFailedCommit();
        return;
    }
    if (!ended) {
        // The server's own refusal (a deferred check): the transaction is rolled back.
        temporary_.transactionEnded(PgTemporaryTables::Ended::RolledBack);
        Result keep(answer);
        session_.raise(answer, sql);
    }
    PQclear(answer);
    session_.lose();
    // A transaction without the write lock wrote only this session's own tables (see
    // TDatabase::StartReadTransaction), which the end took anyway: told committed, what it wrote
    // comes back with them, and the next action makes the session again.
    if (!locked) {
        temporary_.transactionEnded(PgTemporaryTables::Ended::Committed);
        return;
    }
    if (token.isEmpty()) {
        // A database not upgraded yet keeps no tokens.
        temporary_.transactionEnded(PgTemporaryTables::Ended::Unknown);
        outcomeUnknown();
    }
    // Asked on a new session (sessionMade) once that transaction has certainly ended. The ended
    // session's server side may still be finishing the COMMIT, and the session that asks may be
    // ended too (a server restarting ends every session): asked again on a new one.
    asked_ = token;
    asking_ = QDeadlineTimer(serverTimeouts().outcome.count());
    WaitNotice notice(ServerWait::For::Outcome, asking_);
    while (!asked_.isEmpty() && !asking_.hasExpired()) {
        try {
            session_.remake();
        } catch (const EDatabaseError&) {
            // A server still starting, or the new session ended too (asked again until patience
            // runs out), or the outcome came and what followed it ended the session (made again
            // at the next action).
        }
    }
    if (!asked_.isEmpty()) {
        asked_.clear();
        outcome_ = Outcome::Unknown;
        temporary_.transactionEnded(PgTemporaryTables::Ended::Unknown);
        session_.lose();
    }
    if (outcome_ == Outcome::Saved) return;
    if (outcome_ == Outcome::NotSaved) PgSession::lostConnection();
    outcomeUnknown();
}

// Once this session holds the write lock the ended transaction held, that transaction has ended:
// stored with its token, or not at all. Asked before anything else runs on the new session, its
// temporary tables included (their rows hang on the answer). A read-only session (a standby's,
// where a connection text allows one) may be behind the primary: a token found there was stored,
// one not found tells nothing.
void PgWriteTransaction::sessionMade() {
    if (asked_.isEmpty()) return;
    pg_conn* conn = session_.conn();
    const char* values[] = {asked_.constData()};
    const QByteArray wait = "SET LOCAL lock_timeout = " +
                            QByteArray::number(std::max<qint64>(1, asking_.remainingTime()));
    if (!PQenterPipelineMode(conn)) {
        session_.lose();
        PgSession::lostConnection();
    }
    // A session that ends here ends the remaking: asked again on the next.
    std::vector<PGresult*> results = session_.pipelined(
        session_.sendText("BEGIN") && session_.sendText(wait.constData()) &&
        session_.sendText(writeLock()) &&
        PQsendQueryParams(conn,
                          "SELECT count(*), current_setting('transaction_read_only') FROM "
                          "zelvar_saves WHERE token = $1",
                          1, nullptr, values, nullptr, nullptr, 0) &&
        session_.sendText("ROLLBACK"));
    const bool answered =
        results.size() == 5 && PgSession::firstFailure(results) == 5 && PQntuples(results[3]) == 1;
    const bool found = answered && qstrcmp(PQgetvalue(results[3], 0, 0), "0") != 0;
    const bool readOnly = answered && qstrcmp(PQgetvalue(results[3], 0, 1), "on") == 0;
    keepOnly(results, results.size());
    if (!answered && PQstatus(conn) != CONNECTION_OK) {
        session_.lose();
        PgSession::lostConnection();
    }
    asked_.clear();
    if (!answered || (readOnly && !found)) {
        // An answer, but none to go by (the lock waited out its time, or a standby's "not
        // there"): nothing more is made on this session.
        if (!answered && session_.transactionStatus() != PQTRANS_IDLE)
            Result r(waitExec(conn, "ROLLBACK"));
        outcome_ = Outcome::Unknown;
        temporary_.transactionEnded(PgTemporaryTables::Ended::Unknown);
        session_.lose();
        PgSession::lostConnection();
    }
    outcome_ = found ? Outcome::Saved : Outcome::NotSaved;
    temporary_.transactionEnded(found ? PgTemporaryTables::Ended::Committed
                                      : PgTemporaryTables::Ended::RolledBack);
}

void PgWriteTransaction::savepointMade(const QString& name, bool began) {
    if (began) {
        savepoints_.clear();
        savepointsOpened_ = true;
    } else if (savepoints_.empty()) {
        savepointsOpened_ = false;
    }
    savepoints_.push_back(name);
}

bool PgWriteTransaction::savepointReleased(const QString& name) {
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), name);
    if (it != savepoints_.rend()) savepoints_.erase(std::next(it).base(), savepoints_.end());
    if (!savepoints_.empty() || !savepointsOpened_) return false;
    savepointsOpened_ = false;
    return true;
}

bool PgWriteTransaction::beganWith(const QString& name) const {
    return savepointsOpened_ && !savepoints_.empty() && savepoints_.front() == name;
}

void PgWriteTransaction::callerEnded() {
    savepoints_.clear();
    savepointsOpened_ = false;
}

}  // namespace zelvar::db
