// Internal: statements sent together in one round trip, and the outcome of a COMMIT whose
// answer the end of the session took.
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pgfaults.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void PgConnection::readAlongNextWrite(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    if (p->text.write || p->text.schemaChange || p->returnsRowid || p->text.statements.size() != 1)
        return;
    along_ = std::make_unique<Along>(Along{p, values, nulls, formats});
}

pg_result* PgConnection::runWithAlong(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    std::unique_ptr<Along> a = std::move(along_);
    if (p->generation != generation_) describe(*p);
    if (a->p->generation != generation_) describe(*a->p);
    const int n = static_cast<int>(p->text.parameters.size());
    const int readN = static_cast<int>(a->p->text.parameters.size());
    Values v(n, values, nulls, formats);
    Values read(readN, a->values, a->nulls, a->formats);
    endClose();
    if (!PQenterPipelineMode(conn_)) raise(nullptr, p->text.statements.first());
    const bool sent = PQsendQueryPrepared(conn_, p->name.constData(), n, v.v.data(),
                                          v.lengths.data(), v.formats.data(), 0) &&
                      PQsendQueryPrepared(conn_, a->p->name.constData(), readN, read.v.data(),
                                          read.lengths.data(), read.formats.data(), 0);
    std::vector<PGresult*> results = pipelined(sent);
    if (results.empty()) raise(nullptr, p->text.statements.first());
    PGresult* written = results[0];
    for (size_t i = 2; i < results.size(); ++i) PQclear(results[i]);
    if (results.size() == 2 && PQresultStatus(results[1]) == PGRES_TUPLES_OK) {
        a->rows = results[1];
        alongRead_ = std::move(a);
        return finishRun(*p, written);
    }
    const bool readFailed = results.size() > 1 && PQresultStatus(results[1]) == PGRES_FATAL_ERROR;
    if (results.size() > 1) PQclear(results[1]);
    const auto status = PQresultStatus(written);
    if (!readFailed || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK))
        return finishRun(*p, written);
    // The read failed, and with it the one transaction both ran in: the write is made again on
    // its own by the caller (the read runs again, and fails, when it is asked for).
    PQclear(written);
    return nullptr;
}

pg_result* PgConnection::takeAlongRead(const Prepared& p, const std::vector<QByteArray>& values,
                                       const std::vector<bool>& nulls,
                                       const std::vector<int>& formats) {
    const std::unique_ptr<Along> a = std::move(alongRead_);
    if (a->p.get() == &p && a->values == values && a->nulls == nulls && a->formats == formats)
        return std::exchange(a->rows, nullptr);
    PQclear(a->rows);
    return nullptr;
}

void PgConnection::dropAlongRead() {
    if (!alongRead_) return;
    PQclear(alongRead_->rows);
    alongRead_.reset();
}

bool PgConnection::sendText(const char* sql) {
    return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

// Ends a pipeline with its sync and reads one result per statement sent (or up to the error that
// broke the session); the connection leaves pipeline mode.
std::vector<PGresult*> PgConnection::pipelined(bool sent) {
    std::vector<PGresult*> results;
    sent = sent && PQpipelineSync(conn_);
    // Each result is followed by a null, then comes the sync's mark; a broken session gives an
    // error and nulls.
    for (int nullsInRow = 0; sent && nullsInRow < 2;) {
        PGresult* r = waitGetResult(conn_);
        if (!r) {
            ++nullsInRow;
            if (PQstatus(conn_) != CONNECTION_OK) break;
            continue;
        }
        nullsInRow = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        results.push_back(r);
    }
    if (!PQexitPipelineMode(conn_)) {
        // Left with results owed, the session cannot go on in order: it is made again.
        for (PGresult* r : results) PQclear(r);
        markLost();
        lostConnection();
    }
    return results;
}

size_t PgConnection::firstFailure(const std::vector<PGresult*>& results) {
    size_t i = 0;
    while (i < results.size() && (PQresultStatus(results[i]) == PGRES_COMMAND_OK ||
                                  PQresultStatus(results[i]) == PGRES_TUPLES_OK))
        ++i;
    return i;
}

namespace {

// Told when a COMMIT's answer was lost and nothing tells whether it was stored.
[[noreturn]] void outcomeUnknown() {
    throw EDatabaseError(
        dbeConnectionLost,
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

void PgConnection::commitTransaction(const QString& sql, bool locked) {
    dropAlongRead();
    // The server would answer the COMMIT of a transaction it aborted with ROLLBACK and no error.
    if (transactionStatus() == PQTRANS_INERROR) refuseFailedCommit();
    // A transaction under the write lock writes its token with its COMMIT, in the same round
    // trip (and now and then removes old ones).
    const QByteArray token = locked && savesTable_ ? newToken() : QByteArray();
    const QByteArray commit = sql.toUtf8();
    endClose();
    bool sent = false;
    if (token.isEmpty()) {
        sent = PQsendQuery(conn_, commit.constData()) && awaitSent(conn_);
    } else {
        const char* values[] = {token.constData()};
        sent = PQenterPipelineMode(conn_) &&
               PQsendQueryParams(conn_, "INSERT INTO zelvar_saves (token) VALUES ($1)", 1, nullptr,
                                 values, nullptr, nullptr, 0) &&
               (saves_++ % kSavesPerCleanup != 0 ||
                sendText("DELETE FROM zelvar_saves WHERE made < now() - interval '1 day'")) &&
               sendText(commit.constData()) && PQpipelineSync(conn_) && awaitSent(conn_);
    }
    if (sent && locked) pgfaults::commitSent(conn_);
    // Every result (up to the pipeline's sync); a broken session gives an error and nulls.
    std::vector<PGresult*> results;
    for (int nulls = 0; sent && nulls < (token.isEmpty() ? 1 : 2);) {
        PGresult* r = waitGetResult(conn_);
        if (!r) {
            ++nulls;
            if (PQstatus(conn_) != CONNECTION_OK) break;
            continue;
        }
        nulls = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        results.push_back(r);
    }
    const bool left = !token.isEmpty() && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF &&
                      !PQexitPipelineMode(conn_);
    // The first error, else the COMMIT's own answer.
    const size_t failed = firstFailure(results);
    PGresult* answer = keepOnly(results, failed < results.size() ? failed : results.size() - 1);
    const QByteArray state =
        answer ? QByteArray(PQresultErrorField(answer, PG_DIAG_SQLSTATE)) : QByteArray();
    const bool ended = left || PQstatus(conn_) != CONNECTION_OK || state.startsWith("08") ||
                       state.startsWith("57P");
    if (answer && PQresultStatus(answer) == PGRES_COMMAND_OK && !ended) {
        const bool stored = qstrcmp(PQcmdStatus(answer), "COMMIT") == 0;
        PQclear(answer);
        if (!stored) refuseFailedCommit();
        return;
    }
    if (!ended) {
        // The server's own refusal (a deferred check): the transaction is rolled back.
        Result keep(answer);
        raise(answer, sql);
    }
    PQclear(answer);
    markLost();
    // A transaction without the write lock wrote only this session's own tables (see
    // TDatabase::StartReadTransaction), which the end took anyway: the next action makes the
    // session again.
    if (!locked) return;
    if (token.isEmpty()) outcomeUnknown();  // a database not upgraded yet keeps no tokens
    if (!savedOnServer(token)) lostConnection();
}

bool PgConnection::savedOnServer(const QByteArray& token) {
    const char* values[] = {token.constData()};
    // The ended session's server side may still be finishing the COMMIT, and the session that
    // asks may be ended too (a server restarting ends every session): asked again on a new one.
    const QDeadlineTimer patience(serverTimeouts().outcome.count());
    WaitNotice notice(ServerWait::For::Outcome, patience);
    while (!patience.hasExpired()) {
        try {
            remakeSession();
        } catch (const EDatabaseError&) {
            continue;  // a server still starting: asked again until patience runs out
        }
        // Once this session holds the write lock the ended transaction held, that transaction
        // has ended: stored with its token, or not at all. Asked before anything else runs on
        // the new session.
        const QByteArray wait = "SET LOCAL lock_timeout = " +
                                QByteArray::number(std::max<qint64>(1, patience.remainingTime()));
        std::vector<PGresult*> results;
        try {
            if (!PQenterPipelineMode(conn_)) continue;
            results = pipelined(
                sendText("BEGIN") && sendText(wait.constData()) && sendText(writeLock()) &&
                PQsendQueryParams(conn_, "SELECT count(*) FROM zelvar_saves WHERE token = $1", 1,
                                  nullptr, values, nullptr, nullptr, 0) &&
                sendText("ROLLBACK"));
        } catch (const EDatabaseError&) {
            continue;  // this session ended too
        }
        const bool answered =
            results.size() == 5 && firstFailure(results) == 5 && PQntuples(results[3]) == 1;
        const bool saved = answered && qstrcmp(PQgetvalue(results[3], 0, 0), "0") != 0;
        keepOnly(results, results.size());
        if (answered) {
            // Only now the session's temporary tables are made again; a session that ends
            // meanwhile is made again at the next action.
            try {
                replayTemporary();
            } catch (const EDatabaseError&) {
            }
            return saved;
        }
        if (PQstatus(conn_) == CONNECTION_OK) {
            // An answer, but none to go by (the lock waited out its time).
            if (transactionStatus() != PQTRANS_IDLE) Result r(waitExec(conn_, "ROLLBACK"));
            break;
        }
    }
    markLost();
    outcomeUnknown();
}

}  // namespace zelvar::db
