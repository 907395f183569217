// Internal: the server session's one cursor, for reads a caller may stop early.
#include "platform/db/server/pgcursor.h"

#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

bool PgCursor::readsLazily(const PgPrepared& p) {
    return !p.text.write && !p.returnsRowid && p.text.statements.size() == 1 &&
           p.text.shape().plainRead();
}

pg_result* PgCursor::open(const std::shared_ptr<PgPrepared>& p,
                          const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                          const std::vector<int>& formats, int rows, const void* owner,
                          const std::function<void()>& displaced, bool own) {
    statements_.current(*p);
    pg_conn* conn = session_.conn();
    const QByteArray name = p->name + "c";
    const QString sql = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2")
                            .arg(QLatin1String(kCursor), p->text.statements.first());
    if (!p->cursorPrepared) {
        Result r(waitPrepare(conn, name.constData(), sql.toUtf8().constData(), 0, nullptr));
        if (!r.ok()) session_.raise(r.r, sql);
        statements_.preparedOnServer(name);
        p->cursorPrepared = true;
    }
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    // The transaction of its own, the cursor and its first rows: one round trip, not three.
    session_.readOwed();
    if (!PQenterPipelineMode(conn)) session_.raise(nullptr, sql);
    const QByteArray first = fetchSql(rows);
    const bool sent = (!own || session_.sendText("BEGIN")) &&
                      PQsendQueryPrepared(conn, name.constData(), n, v.v.data(), v.lengths.data(),
                                          v.formats.data(), 0) &&
                      session_.sendText(first.constData());
    std::vector<PGresult*> results = session_.pipelined(sent);
    const size_t expected = own ? 3 : 2;
    const size_t failed = PgSession::firstFailure(results);
    if (results.size() != expected || failed < expected) {
        PGresult* error = keepOnly(results, failed);
        Result keep(error);
        // A failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own && PQstatus(conn) == CONNECTION_OK) Result undo(waitExec(conn, "ROLLBACK"));
        session_.raise(error, failed + 1 == expected ? QString::fromUtf8(first) : sql);
    }
    for (size_t i = 0; i + 1 < results.size(); ++i) PQclear(results[i]);
    open_ = true;
    transaction_ = own;
    owner_ = owner;
    displaced_ = displaced;
    return fetched(results.back(), rows);
}

QByteArray PgCursor::fetchSql(int rows) {
    return rows < 0 ? QByteArray("FETCH ALL FROM ") + kCursor
                    : "FETCH " + QByteArray::number(rows) + " FROM " + kCursor;
}

pg_result* PgCursor::fetch(int rows) {
    const QByteArray sql = fetchSql(rows);
    PGresult* r = waitExec(session_.conn(), sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        Result keep(r);
        const bool own = forget();
        // The failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own) Result undo(waitExec(session_.conn(), "ROLLBACK"));
        session_.raise(r, QString::fromUtf8(sql));
    }
    return fetched(r, rows);
}

// A batch short of what was asked for is the last: the cursor (and its own transaction) ends.
pg_result* PgCursor::fetched(pg_result* r, int rows) {
    if (rows < 0 || PQntuples(r) < rows) {
        try {
            close();
        } catch (...) {
            PQclear(r);
            throw;
        }
    }
    return r;
}

bool PgCursor::forget() {
    const bool own = transaction_;
    open_ = transaction_ = false;
    owner_ = nullptr;
    displaced_ = nullptr;
    return own;
}

void PgCursor::close() {
    if (!open_) return;
    const bool own = forget();
    // A failed transaction lost the cursor already and takes no command but its end.
    const bool failed = session_.transactionStatus() == PQTRANS_INERROR;
    if (failed) {
        if (own) session_.command(QStringLiteral("ROLLBACK"));
        return;
    }
    // The end of a read is sent without waiting for its answer: whatever the connection does
    // next reads that answer first, by when it has long arrived.
    session_.sendUnawaited(own ? QByteArray("COMMIT") : QByteArray("CLOSE ") + kCursor);
}

void PgCursor::displace() {
    if (!open_) return;
    // A read the end of the session broke fails its reader, not the action displacing it.
    if (displaced_) {
        const std::function<void()> f = std::move(displaced_);
        displaced_ = nullptr;
        f();
    }
    try {
        close();
    } catch (const EDatabaseError&) {
        if (!session_.lost()) throw;
    }
}

}  // namespace zelvar::db
