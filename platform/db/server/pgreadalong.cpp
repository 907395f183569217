// Internal: the read a server session sends along another command, and the rows it brought.
#include "platform/db/server/pgreadalong.h"

#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

// Only a single-statement plain read that returns no rowid can wait; anything else is ignored,
// leaving whatever was already waiting. An accepted read replaces any earlier waiting one.
void PgReadAlong::want(const std::shared_ptr<PgPrepared>& p, const std::vector<QByteArray>& values,
                       const std::vector<bool>& nulls, const std::vector<int>& formats,
                       bool withRead) {
    if (p->text.write || p->text.schemaChange || p->returnsRowid || p->text.statements.size() != 1)
        return;
    waiting_ = std::make_unique<Along>(Along{p, values, nulls, formats, withRead});
}

std::vector<PGresult*> PgReadAlong::sendWith(const std::shared_ptr<PgPrepared>& p,
                                             const std::vector<QByteArray>& values,
                                             const std::vector<bool>& nulls,
                                             const std::vector<int>& formats, const char* before,
                                             const char* after) {
    // sender() moves the waiting read into sent_ first, so from here every way out must go through
    // answered to clear it.
    const std::function<bool()> sendAlong = sender();
    statements_.current(*p);
    pg_conn* conn = session_.conn();
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    session_.readOwed();
    if (!PQenterPipelineMode(conn)) {
        answered(nullptr);
        session_.raise(nullptr, p->text.statements.first());
    }
    // The sends short-circuit: after the first failed send nothing more is queued, and pipelined
    // is told the pipeline was not sent. The pipeline's order is p, before, the read along, then
    // after.
    const bool sent = PQsendQueryPrepared(conn, p->name.constData(), n, v.v.data(),
                                          v.lengths.data(), v.formats.data(), 0) &&
                      (!before || session_.sendText(before)) && sendAlong() &&
                      (!after || session_.sendText(after));
    std::vector<PGresult*> results;
    try {
        // pipelined can throw when the session is lost; sent_ is cleared before the exception goes
        // on.
        results = session_.pipelined(sent);
    } catch (...) {
        answered(nullptr);
        throw;
    }
    if (results.empty()) {
        answered(nullptr);
        session_.raise(nullptr, p->text.statements.first());
    }
    return results;
}

pg_result* PgReadAlong::readWith(const std::shared_ptr<PgPrepared>& p,
                                 const std::vector<QByteArray>& values,
                                 const std::vector<bool>& nulls, const std::vector<int>& formats,
                                 bool inTransaction) {
    std::vector<PGresult*> results =
        inTransaction
            ? sendWith(p, values, nulls, formats, "SAVEPOINT zelvar_along", "RELEASE zelvar_along")
            : sendWith(p, values, nulls, formats, nullptr, nullptr);
    // Inside a transaction the results are p, SAVEPOINT, the read along and RELEASE (4, the read
    // at index 2); outside they are p and the read (2, the read at index 1).
    const size_t expected = inTransaction ? 4 : 2;
    const size_t along = inTransaction ? 2 : 1;
    const size_t failed = PgSession::firstFailure(results);
    // The read's own failure fails what it would alone; what came after it was not run.
    if (failed == 0 || results.size() != expected) {
        answered(nullptr);
        return keepOnly(results, 0);
    }
    PGresult* read = results[0];
    if (failed == expected) {
        // Every statement succeeded: the read's rows are taken out of the vector before the
        // clearing loop, and answered keeps them.
        answered(std::exchange(results[along], nullptr));
        for (size_t i = 1; i < results.size(); ++i) PQclear(results[i]);
        return read;
    }
    // The read along failed (it fails again when it is run): its savepoint keeps the caller's
    // transaction going.
    for (size_t i = 1; i < results.size(); ++i) PQclear(results[i]);
    answered(nullptr);
    // Rolling back to the savepoint clears the failure the read left in the caller's transaction,
    // so later statements of that transaction still run.
    if (inTransaction && PQstatus(session_.conn()) == CONNECTION_OK)
        Result undo(waitExec(session_.conn(), "ROLLBACK TO zelvar_along; RELEASE zelvar_along"));
    return read;
}

pg_result* PgReadAlong::writeWith(const std::shared_ptr<PgPrepared>& p,
                                  const std::vector<QByteArray>& values,
                                  const std::vector<bool>& nulls, const std::vector<int>& formats) {
    std::vector<PGresult*> results = sendWith(p, values, nulls, formats, nullptr, nullptr);
    PGresult* written = results[0];
    for (size_t i = 2; i < results.size(); ++i) PQclear(results[i]);
    // Outside a transaction there are two results, the write and then the read along; the read's
    // rows are kept only when it returned tuples.
    if (results.size() == 2 && PQresultStatus(results[1]) == PGRES_TUPLES_OK) {
        answered(results[1]);
        return written;
    }
    answered(nullptr);
    const bool readFailed = results.size() > 1 && PQresultStatus(results[1]) == PGRES_FATAL_ERROR;
    if (results.size() > 1) PQclear(results[1]);
    const auto status = PQresultStatus(written);
    // Null comes back only when the write itself succeeded and the read beside it failed; a failed
    // write is returned for the caller to raise.
    if (!readFailed || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)) return written;
    // The read failed, and with it the one transaction both ran in: the write is made again on
    // its own by the caller (the read runs again, and fails, when it is asked for).
    PQclear(written);
    return nullptr;
}

std::function<bool()> PgReadAlong::sender() {
    // The waiting read leaves waiting_ at once. The returned sender reads sent_ when it is called,
    // so it must run before answered clears sent_.
    sent_ = std::move(waiting_);
    if (!sent_) return {};
    statements_.current(*sent_->p);
    return [this] {
        const Along& a = *sent_;
        const int n = static_cast<int>(a.p->text.parameters.size());
        Values v(n, a.values, a.nulls, a.formats);
        return PQsendQueryPrepared(session_.conn(), a.p->name.constData(), n, v.v.data(),
                                   v.lengths.data(), v.formats.data(), 0) != 0;
    };
}

// Always takes ownership of r: it is cleared unless a read was sent and r holds tuples. sent_ is
// emptied in every case, and any older rows are freed before the new ones are kept.
void PgReadAlong::answered(pg_result* r) {
    std::unique_ptr<Along> a = std::move(sent_);
    if (!r) return;
    if (!a || PQresultStatus(r) != PGRES_TUPLES_OK) {
        PQclear(r);
        return;
    }
    drop();
    a->rows = r;
    read_ = std::move(a);
}

pg_result* PgReadAlong::take(const PgPrepared& p, const std::vector<QByteArray>& values,
                             const std::vector<bool>& nulls, const std::vector<int>& formats) {
    // The kept rows serve one statement only: read_ is emptied whether or not p matches. A match
    // needs the same prepared object and equal values, nulls and formats; otherwise the rows are
    // freed and the caller gets null.
    const std::unique_ptr<Along> a = std::move(read_);
    if (!a) return nullptr;
    if (a->p.get() == &p && a->values == values && a->nulls == nulls && a->formats == formats)
        return std::exchange(a->rows, nullptr);
    PQclear(a->rows);
    return nullptr;
}

void PgReadAlong::drop() {
    if (!read_) return;
    PQclear(read_->rows);
    read_.reset();
}

}  // namespace zelvar::db
