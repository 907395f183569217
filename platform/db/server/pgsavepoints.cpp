// Internal: savepoints, the caller's (kept by PgWriteTransaction) and each write's own inside a
// transaction.
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void PgConnection::savepoint(const QString& name) {
    const bool begins = !inTransaction();
    if (begins) owner().begin();
    write_.savepointMade(name, begins);
    owner().exec("SAVEPOINT " + name);
}

void PgConnection::release(const QString& name) {
    owner().exec("RELEASE " + name);
    if (write_.savepointReleased(name)) owner().exec(QStringLiteral("COMMIT"));
}

void PgConnection::rollbackTo(const QString& name) {
    try {
        owner().exec("ROLLBACK TO " + name);
    } catch (...) {
        // The transaction the savepoint opened ends with it, even when the server is gone.
        if (write_.beganWith(name)) {
            try {
                owner().rollback();
            } catch (...) {
            }
        }
        throw;
    }
    release(name);
}

// The savepoint, the statement and the release go out together and come back in one round trip
// (a save writes a hundred rows, three round trips each otherwise). A statement that fails rolls
// back to its savepoint, so the transaction stays usable as on the file.
pg_result* PgConnection::runInSavepoint(const std::shared_ptr<Prepared>& p,
                                        const std::vector<QByteArray>& values,
                                        const std::vector<bool>& nulls,
                                        const std::vector<int>& formats) {
    statements_.current(*p);
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    const QByteArray truncate = temporary_.emptyingInstead(p->text).toUtf8();
    session_.readOwed();
    pg_conn* conn = session_.conn();
    if (!PQenterPipelineMode(conn)) session_.raise(nullptr, p->text.statements.first());
    const bool sent =
        session_.sendText("SAVEPOINT zelvar_stmt") &&
        (truncate.isEmpty() ? PQsendQueryPrepared(conn, p->name.constData(), n, v.v.data(),
                                                  v.lengths.data(), v.formats.data(), 0)
                            : session_.sendText(truncate.constData())) &&
        session_.sendText("RELEASE zelvar_stmt");
    std::vector<PGresult*> results = session_.pipelined(sent);
    const size_t failed = PgSession::firstFailure(results);
    if (results.size() == 3 && failed == results.size()) {
        PQclear(results[0]);
        PQclear(results[2]);
        return finishRun(*p, results[1]);
    }
    // The first failure is the one to tell; what the server skipped after it says nothing.
    PGresult* error = keepOnly(results, failed);
    Result keep(error);
    if (failed > 0 && PQstatus(conn) == CONNECTION_OK)
        Result undo(waitExec(conn, "ROLLBACK TO zelvar_stmt; RELEASE zelvar_stmt"));
    raise(error, failed == 1 ? p->text.statements.first() : QString());
}

}  // namespace zelvar::db
