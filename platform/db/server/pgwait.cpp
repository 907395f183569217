// Internal: the server engine's waits, each on a deadline of its own (pgwait.h).
#include "platform/db/server/pgwait.h"

#include <poll.h>
#include <sys/socket.h>

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"

namespace zelvar::db {

namespace {

ServerTimeouts& timeouts() {
    static ServerTimeouts t;
    return t;
}

std::function<void(const ServerWait&)>& observer() {
    static std::function<void(const ServerWait&)> o;
    return o;
}

thread_local pglibpq::WaitNotice* outermost = nullptr;
// The observer is being told: whatever it lets run must not reach the server meanwhile.
thread_local bool telling = false;

// A statement sent from inside a wait (by something the observer let run) would read the
// answers the wait is for: it is refused.
void refuseInsideAWait() {
    if (telling)
        throw EDatabaseError(dbeLocked,
                             QStringLiteral("資料庫伺服器還在處理前一個動作，請稍候再試一次。"));
}

}  // namespace

const ServerTimeouts& serverTimeouts() { return timeouts(); }

void SetServerTimeouts(const ServerTimeouts& t) { timeouts() = t; }

void SetServerWaitObserver(std::function<void(const ServerWait&)> o) { observer() = std::move(o); }

namespace pglibpq {

WaitNotice::WaitNotice(ServerWait::For what, const QDeadlineTimer& deadline)
    : what_(what), deadline_(deadline), shown_(kServerWaitShown.count()), outer_(outermost) {
    outermost = this;
}

WaitNotice::~WaitNotice() {
    outermost = outer_;
    if (!told_ || outer_ || !observer()) return;
    ServerWait w;
    w.what = what_;
    w.over = true;
    telling = true;
    try {
        observer()(w);
    } catch (...) {
    }
    telling = false;
}

void WaitNotice::tick() {
    // The outer wait's bound is the one the user waits out.
    WaitNotice* told = this;
    while (told->outer_) told = told->outer_;
    if (!observer() || !told->shown_.hasExpired()) return;
    told->shown_.setRemainingTime(kServerWaitTick.count());
    told->told_ = true;
    ServerWait w;
    w.what = told->what_;
    w.left = told->deadline_.isForever()
                 ? std::chrono::milliseconds(-1)
                 : std::chrono::milliseconds(std::max<qint64>(0, told->deadline_.remainingTime()));
    telling = true;
    try {
        observer()(w);
    } catch (...) {
    }
    telling = false;
}

void pause(int milliseconds) {
    const QDeadlineTimer until(milliseconds);
    while (!until.hasExpired()) {
        QThread::msleep(static_cast<unsigned long>(
            std::min<qint64>(until.remainingTime(), kServerWaitTick.count() / 5)));
        if (outermost) outermost->tick();
    }
}

QDeadlineTimer answerDeadline() {
    return QDeadlineTimer(timeouts().answer.count() + std::max(0, TDatabase::BusyTimeout()));
}

namespace {

// A path found dead: the socket is shut, and libpq, reading it, ends the session.
void cut(PGconn* conn) {
    if (PQsocket(conn) >= 0) ::shutdown(PQsocket(conn), SHUT_RDWR);
    PQconsumeInput(conn);
}

// Waits for the socket until one of wanted comes (or its end), the deadline or the next tick.
// False when the wait itself failed.
bool waitSocket(int socket, short wanted, const QDeadlineTimer& deadline, short* events) {
    pollfd p{socket, wanted, 0};
    const qint64 ms = deadline.isForever() ? kServerWaitTick.count()
                                           : std::clamp<qint64>(deadline.remainingTime(), 0,
                                                                kServerWaitTick.count());
    const int n = ::poll(&p, 1, static_cast<int>(ms));
    *events = n > 0 ? p.revents : 0;
    return n >= 0 || errno == EINTR;
}

}  // namespace

bool awaitAnswer(PGconn* conn, const QDeadlineTimer& deadline) {
    std::optional<WaitNotice> notice;
    for (;;) {
        if (PQstatus(conn) != CONNECTION_OK) return true;
        const int flushed = PQflush(conn);  // 1: some is still to be sent
        if (flushed < 0) return true;
        if (flushed == 0 && !PQisBusy(conn)) return true;
        if (PQsocket(conn) < 0) return true;
        if (deadline.hasExpired()) {
            cut(conn);
            return false;
        }
        short events = 0;
        const short wanted = flushed == 1 ? POLLIN | POLLOUT : POLLIN;
        if (!waitSocket(PQsocket(conn), wanted, deadline, &events)) {
            cut(conn);
            return true;
        }
        if ((events & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(conn)) return true;
        if (!notice) notice.emplace(ServerWait::For::Answer, deadline);
        notice->tick();
    }
}

bool awaitSent(PGconn* conn) {
    refuseInsideAWait();
    const QDeadlineTimer deadline = answerDeadline();
    for (;;) {
        const int flushed = PQflush(conn);
        if (flushed <= 0) return flushed == 0 && PQstatus(conn) == CONNECTION_OK;
        if (deadline.hasExpired() || PQsocket(conn) < 0) {
            cut(conn);
            return false;
        }
        short events = 0;
        if (!waitSocket(PQsocket(conn), POLLOUT, deadline, &events)) {
            cut(conn);
            return false;
        }
        if ((events & POLLIN) && !PQconsumeInput(conn)) return false;
    }
}

PGresult* waitGetResult(PGconn* conn) {
    refuseInsideAWait();
    awaitAnswer(conn, answerDeadline());
    return PQgetResult(conn);
}

namespace {

// As PQexec ends: the last result, the connection's error ending the wait for more.
PGresult* lastResult(PGconn* conn) {
    PGresult* last = nullptr;
    while (PGresult* r = waitGetResult(conn)) {
        PQclear(last);
        last = r;
        if (PQstatus(conn) == CONNECTION_BAD) break;
    }
    return last;
}

// What an earlier send left unread goes first, as PQexec does.
void drain(PGconn* conn) {
    refuseInsideAWait();
    while (PGresult* r = waitGetResult(conn)) PQclear(r);
}

}  // namespace

PGresult* waitExec(PGconn* conn, const char* sql) {
    drain(conn);
    return PQsendQuery(conn, sql) ? lastResult(conn) : nullptr;
}

PGresult* waitExecParams(PGconn* conn, const char* sql, int nParams, const Oid* types,
                         const char* const* values, const int* lengths, const int* formats,
                         int resultFormat) {
    drain(conn);
    return PQsendQueryParams(conn, sql, nParams, types, values, lengths, formats, resultFormat)
               ? lastResult(conn)
               : nullptr;
}

PGresult* waitPrepare(PGconn* conn, const char* name, const char* sql, int nParams,
                      const Oid* types) {
    drain(conn);
    return PQsendPrepare(conn, name, sql, nParams, types) ? lastResult(conn) : nullptr;
}

PGresult* waitDescribePrepared(PGconn* conn, const char* name) {
    drain(conn);
    return PQsendDescribePrepared(conn, name) ? lastResult(conn) : nullptr;
}

PGresult* waitExecPrepared(PGconn* conn, const char* name, int nParams, const char* const* values,
                           const int* lengths, const int* formats, int resultFormat) {
    drain(conn);
    return PQsendQueryPrepared(conn, name, nParams, values, lengths, formats, resultFormat)
               ? lastResult(conn)
               : nullptr;
}

NetworkBounds::NetworkBounds(std::vector<const char*>& keys, std::vector<const char*>& values) {
    const ServerTimeouts& t = timeouts();
    std::vector<const char*> names;
    if (!qEnvironmentVariableIsSet("PGCONNECT_TIMEOUT")) {
        names.push_back("connect_timeout");
        // libpq's least is 2 seconds.
        values_.push_back(
            QByteArray::number(std::max<qint64>(2, (t.connect.count() + 999) / 1000)));
    }
    names.insert(names.end(), {"keepalives", "keepalives_idle", "keepalives_interval",
                               "keepalives_count", "tcp_user_timeout"});
    values_.push_back("1");
    values_.push_back(QByteArray::number(t.keepalivesIdle));
    values_.push_back(QByteArray::number(t.keepalivesInterval));
    values_.push_back(QByteArray::number(t.keepalivesCount));
    values_.push_back(QByteArray::number(static_cast<qint64>(t.tcpUserTimeout.count())));
    std::vector<const char*> given;
    for (const QByteArray& v : values_) given.push_back(v.constData());
    keys.insert(keys.begin(), names.begin(), names.end());
    values.insert(values.begin(), given.begin(), given.end());
}

QDeadlineTimer connectDeadline(const QByteArray& conninfo) {
    QByteArray seconds = qgetenv("PGCONNECT_TIMEOUT");
    if (PQconninfoOption* options = PQconninfoParse(conninfo.constData(), nullptr)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val && qstrcmp(o->keyword, "connect_timeout") == 0) seconds = o->val;
        PQconninfoFree(options);
    }
    bool ok = false;
    const int given = seconds.trimmed().toInt(&ok);
    // libpq's own reading: none, or at least 2 seconds.
    QDeadlineTimer deadline(timeouts().connect.count());
    if (ok)
        deadline = given <= 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                              : QDeadlineTimer(std::max(2, given) * 1000LL);
    // Inside a wait (a session made again) its bound holds, a moment for one try left at least.
    if (outermost)
        deadline = std::min(deadline, std::max(outermost->deadline(), QDeadlineTimer(1000)));
    return deadline;
}

QByteArray idleTransactionBound() {
    return "SELECT set_config('idle_in_transaction_session_timeout', '" +
           QByteArray::number(static_cast<qint64>(timeouts().idleInTransaction.count())) +
           "', false) WHERE current_setting('idle_in_transaction_session_timeout') = '0'";
}

PGconn* connectWithin(const char* const* keys, const char* const* values,
                      const QDeadlineTimer& deadline) {
    refuseInsideAWait();
    PGconn* conn = PQconnectStartParams(keys, values, 1);
    if (!conn || PQstatus(conn) == CONNECTION_BAD) return conn;
    std::optional<WaitNotice> notice;
    // As libpq asks: first as if it had asked to write.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    for (;;) {
        if (state == PGRES_POLLING_OK) break;
        if (state == PGRES_POLLING_FAILED) return conn;
        short events = 0;
        while (!events) {
            if (deadline.hasExpired()) {
                PQfinish(conn);
                return nullptr;
            }
            const short wanted = state == PGRES_POLLING_WRITING ? POLLOUT : POLLIN;
            if (!waitSocket(PQsocket(conn), wanted, deadline, &events)) break;
            if (!notice) notice.emplace(ServerWait::For::Connect, deadline);
            notice->tick();
        }
        state = PQconnectPoll(conn);
    }
    PQsetnonblocking(conn, 1);
    return conn;
}

}  // namespace pglibpq

}  // namespace zelvar::db
