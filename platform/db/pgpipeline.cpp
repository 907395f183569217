// Internal: statements sent together in one round trip, and the outcome of a COMMIT whose
// answer the end of the session took.
#include <sys/socket.h>

#include <QDeadlineTimer>
#include <QThread>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/pgconnection.h"
#include "platform/db/pglibpq.h"
#include "platform/db/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void SetCommitAnswerLostForTesting(std::function<bool()> hook) {
    commitAnswerLost() = std::move(hook);
}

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

void PgConnection::commitTransaction(const QString& sql) {
    dropAlongRead();
    std::int64_t xid = std::exchange(xid_, 0);
    if (!xid && transactionStatus() == PQTRANS_INTRANS) {
        // Begun otherwise than by openWrite: its id, if it wrote anything, is asked now.
        Result r(waitExec(conn_, "SELECT txid_current_if_assigned()"));
        if (!r.ok()) raise(r.r, sql);
        if (PQntuples(r.r) == 1 && !PQgetisnull(r.r, 0, 0))
            xid = QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong();
    }
    endClose();
    PGresult* answer = nullptr;
    if (PQsendQuery(conn_, sql.toUtf8().constData()) && awaitSent(conn_)) {
        if (commitAnswerLost() && xid && commitAnswerLost()())
            ::shutdown(PQsocket(conn_), SHUT_RDWR);
        // The first error, else the last result.
        while (PGresult* r = waitGetResult(conn_)) {
            if (answer && PQresultStatus(answer) != PGRES_COMMAND_OK) {
                PQclear(r);
                continue;
            }
            PQclear(answer);
            answer = r;
        }
    }
    const QByteArray state =
        answer ? QByteArray(PQresultErrorField(answer, PG_DIAG_SQLSTATE)) : QByteArray();
    const bool ended =
        PQstatus(conn_) != CONNECTION_OK || state.startsWith("08") || state.startsWith("57P");
    if (answer && PQresultStatus(answer) == PGRES_COMMAND_OK && !ended) {
        PQclear(answer);
        return;
    }
    if (!ended) {
        // The server's own refusal (a deferred check): the transaction is rolled back.
        Result keep(answer);
        raise(answer, sql);
    }
    PQclear(answer);
    markLost();
    // A transaction that wrote nothing has nothing to lose: the next action makes the session
    // again.
    if (!xid) return;
    if (!committedOnServer(xid)) lostConnection();
}

bool PgConnection::committedOnServer(std::int64_t xid) {
    const auto unknown = [] {
        throw EDatabaseError(
            dbeConnectionLost,
            QStringLiteral("與資料庫伺服器的連線中斷，無法確認剛才的動作是否已經存入。\n"
                           "請確認網路與資料庫伺服器，查看資料是否已經存入後再決定是否重做。"));
    };
    const QByteArray id = QByteArray::number(xid);
    const char* values[] = {id.constData()};
    // The ended session's server side may still be finishing the COMMIT, and the session that
    // asks may be ended too (a server restarting ends every session): asked again on a new one.
    const QDeadlineTimer patience(serverTimeouts().outcome.count());
    WaitNotice notice(ServerWait::For::Outcome, patience);
    while (!patience.hasExpired()) {
        try {
            reconnect();
        } catch (const EDatabaseError&) {
            continue;  // a server still starting: asked again until patience runs out
        }
        while (!patience.hasExpired()) {
            Result r(waitExecParams(conn_, "SELECT txid_status($1::bigint)", 1, nullptr, values,
                                    nullptr, nullptr, 0));
            if (!r.ok() || PQntuples(r.r) != 1 || PQgetisnull(r.r, 0, 0)) break;
            const QByteArray status = PQgetvalue(r.r, 0, 0);
            if (status == "committed") return true;
            if (status == "aborted") return false;
            pause(20);
        }
        if (PQstatus(conn_) == CONNECTION_OK) break;  // an answer, but no status to go by
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) markLost();
    unknown();
    return false;
}

}  // namespace zelvar::db
