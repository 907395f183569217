// Internal: the connection's one cursor, for reads a caller may stop early.
#include <QAbstractEventDispatcher>
#include <QThread>
#include <QTimer>

#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

bool PgConnection::readsLazily(const Prepared& p) {
    return !p.text.write && !p.returnsRowid && p.text.statements.size() == 1 &&
           p.text.shape().plainRead();
}

pg_result* PgConnection::openCursor(const std::shared_ptr<Prepared>& p,
                                    const std::vector<QByteArray>& values,
                                    const std::vector<bool>& nulls, const std::vector<int>& formats,
                                    int rows, const void* owner, std::function<void()> displaced) {
    pg_result* first = nullptr;
    resumable([&] { first = openCursorOnce(p, values, nulls, formats, rows, owner, displaced); });
    return first;
}

pg_result* PgConnection::openCursorOnce(const std::shared_ptr<Prepared>& p,
                                        const std::vector<QByteArray>& values,
                                        const std::vector<bool>& nulls,
                                        const std::vector<int>& formats, int rows,
                                        const void* owner, const std::function<void()>& displaced) {
    if (p->generation != generation_) describe(*p);
    const QByteArray name = p->name + "c";
    const QString sql = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2")
                            .arg(QLatin1String(kCursor), p->text.statements.first());
    if (!p->cursorPrepared) {
        Result r(waitPrepare(conn_, name.constData(), sql.toUtf8().constData(), 0, nullptr));
        if (!r.ok()) raise(r.r, sql);
        onServer_.insert(name);
        p->cursorPrepared = true;
    }
    const bool own = !inTransaction();
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    // The transaction of its own, the cursor and its first rows: one round trip, not three.
    endClose();
    if (!PQenterPipelineMode(conn_)) raise(nullptr, sql);
    const QByteArray first = fetchSql(rows);
    const bool sent = (!own || sendText("BEGIN")) &&
                      PQsendQueryPrepared(conn_, name.constData(), n, v.v.data(), v.lengths.data(),
                                          v.formats.data(), 0) &&
                      sendText(first.constData());
    std::vector<PGresult*> results = pipelined(sent);
    const size_t expected = own ? 3 : 2;
    const size_t failed = firstFailure(results);
    if (results.size() != expected || failed < expected) {
        PGresult* error = keepOnly(results, failed);
        Result keep(error);
        // A failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own && PQstatus(conn_) == CONNECTION_OK) Result undo(waitExec(conn_, "ROLLBACK"));
        raise(error, failed + 1 == expected ? QString::fromUtf8(first) : sql);
    }
    for (size_t i = 0; i + 1 < results.size(); ++i) PQclear(results[i]);
    cursor_ = true;
    cursorTransaction_ = own;
    cursorOwner_ = owner;
    displaced_ = displaced;
    return fetched(results.back(), rows);
}

QByteArray PgConnection::fetchSql(int rows) {
    return rows < 0 ? QByteArray("FETCH ALL FROM ") + kCursor
                    : "FETCH " + QByteArray::number(rows) + " FROM " + kCursor;
}

pg_result* PgConnection::fetch(int rows) {
    const QByteArray sql = fetchSql(rows);
    PGresult* r = waitExec(conn_, sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        Result keep(r);
        const bool own = forgetCursor();
        // The failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own) Result undo(waitExec(conn_, "ROLLBACK"));
        raise(r, QString::fromUtf8(sql));
    }
    return fetched(r, rows);
}

// A batch short of what was asked for is the last: the cursor (and its own transaction) ends.
pg_result* PgConnection::fetched(pg_result* r, int rows) {
    if (rows < 0 || PQntuples(r) < rows) {
        try {
            closeCursor();
        } catch (...) {
            PQclear(r);
            throw;
        }
    }
    return r;
}

bool PgConnection::forgetCursor() {
    const bool own = cursorTransaction_;
    cursor_ = cursorTransaction_ = false;
    cursorOwner_ = nullptr;
    displaced_ = nullptr;
    return own;
}

void PgConnection::closeCursor() {
    if (!cursor_) return;
    const bool own = forgetCursor();
    // A failed transaction lost the cursor already and takes no command but its end.
    const bool failed = transactionStatus() == PQTRANS_INERROR;
    if (failed) {
        if (own) command(QStringLiteral("ROLLBACK"));
        return;
    }
    // The end of a read is sent without waiting for its answer: whatever the connection does
    // next reads that answer first (endClose), by when it has long arrived.
    const QByteArray sql = own ? QByteArray("COMMIT") : QByteArray("CLOSE ") + kCursor;
    if (!PQsendQuery(conn_, sql.constData())) raise(nullptr, QString::fromLatin1(sql));
    closing_ = true;
}

void PgConnection::endClose() const {
    if (!closing_) return;
    closing_ = false;
    // Only a lost session fails a read's end; the next command meets that and says so.
    while (PGresult* r = waitGetResult(conn_)) PQclear(r);
}

int PgConnection::transactionStatus() const {
    endClose();
    return PQtransactionStatus(conn_);
}

void PgConnection::settle() {
    dropAlongRead();
    endClose();
    if (cursor_) {
        // A read the end of the session broke fails its reader, not the action displacing it.
        if (displaced_) {
            const std::function<void()> f = std::move(displaced_);
            displaced_ = nullptr;
            f();
        }
        try {
            closeCursor();
        } catch (const EDatabaseError&) {
            if (!lost()) throw;
        }
    }
    revive();
}

void PgConnection::releaseWhenIdle() {
    if (!QAbstractEventDispatcher::instance()) return;
    if (!idle_) {
        idle_ = std::make_unique<QTimer>();
        idle_->setSingleShot(true);
        idle_->setInterval(Handle::kIdleReleaseMs);
        QObject::connect(idle_.get(), &QTimer::timeout, [this] {
            // A read that fails here keeps its error for its reader's next step.
            try {
                owner().quiesce();
                settle();
            } catch (...) {
            }
        });
    }
    if (idle_->thread() == QThread::currentThread()) idle_->start();
}

}  // namespace zelvar::db
