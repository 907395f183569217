// Internal: the server engine's waits, each on a deadline of its own (pgwait.h).
#include "platform/db/server/pgwait.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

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
// The user asked to stop the wait told as working.
std::atomic<bool> stopAsked{false};
// The connection whose statement the user stopped, until its failure is raised.
thread_local PGconn* stopped = nullptr;

}  // namespace

const ServerTimeouts& serverTimeouts() { return timeouts(); }

void SetServerTimeouts(const ServerTimeouts& t) { timeouts() = t; }

void SetServerWaitObserver(std::function<void(const ServerWait&)> o) { observer() = std::move(o); }

void StopServerWait() { stopAsked = true; }

namespace pglibpq {

void refuseInsideAWait() {
    if (telling)
        throw EDatabaseError(dbeLocked,
                             QStringLiteral("資料庫伺服器還在處理前一個動作，請稍候再試一次。"));
}

WaitNotice::WaitNotice(ServerWait::For what, const QDeadlineTimer& deadline)
    : what_(what), deadline_(deadline), shown_(kServerWaitShown.count()), outer_(outermost) {
    began_.start();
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
    w.left = told->deadline_.isForever() || told->working_
                 ? std::chrono::milliseconds(-1)
                 : std::chrono::milliseconds(std::max<qint64>(0, told->deadline_.remainingTime()));
    w.waited = std::chrono::milliseconds(told->began_.elapsed());
    w.working = told->working_;
    w.stopping = told->stopping_;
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

// Runs work on a thread of its own and waits for it, told as the wait it is part of, until the
// deadline: whether it ended in time. A worker still running then ends by itself; what it needs
// it holds.
bool inWorker(std::function<void()> work, const QDeadlineTimer& deadline) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread([work = std::move(work), done] {
            work();
            *done = true;
        }).detach();
    } catch (const std::system_error&) {
        return false;
    }
    while (!*done) {
        if (deadline.hasExpired()) return false;
        const qint64 left = deadline.isForever() ? 10 : deadline.remainingTime();
        QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(left, 1, 10)));
        if (outermost) outermost->tick();
    }
    return true;
}

// What the second connection asks of conn's backend: whether the path is dead. It is when the
// backend is idle (done with the statement, its answer sent and never come) or cannot send its
// answer; alive while it works or waits for a lock. A backend gone gives no row: dead too.
constexpr const char* kPathDead =
    "SELECT coalesce(state IN ('idle', 'idle in transaction', 'idle in transaction (aborted)'), "
    "false) OR coalesce(wait_event = 'ClientWrite', false) FROM pg_stat_activity WHERE pid = $1";

bool waitFor(PGconn* conn, QDeadlineTimer deadline, bool mayAsk);

// Whether the server still works on what conn sent, asked within the deadline on a second
// connection to the server conn reached (a path that cannot carry that connection either is
// dead). The session's own settings make it, the password included, as libpq kept them.
bool serverWorksOn(PGconn* conn, const QDeadlineTimer& deadline) {
    PQconninfoOption* options = PQconninfo(conn);
    if (!options) return false;
    const QByteArray host = PQhost(conn), port = PQport(conn);
    const QByteArray hostaddr = PQhostaddr(conn) ? QByteArray(PQhostaddr(conn)) : QByteArray();
    std::vector<const char*> keys, values;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val || !*o->val || qstrcmp(o->keyword, "host") == 0 ||
            qstrcmp(o->keyword, "hostaddr") == 0 || qstrcmp(o->keyword, "port") == 0)
            continue;
        keys.push_back(o->keyword);
        values.push_back(o->val);
    }
    keys.insert(keys.end(), {"host", "port"});
    values.insert(values.end(), {host.constData(), port.constData()});
    if (!hostaddr.isEmpty()) {
        keys.push_back("hostaddr");
        values.push_back(hostaddr.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* probe = pglibpq::connectWithin(keys.data(), values.data(), deadline);
    PQconninfoFree(options);
    bool works = false;
    if (probe && PQstatus(probe) == CONNECTION_OK) {
        const QByteArray pid = QByteArray::number(PQbackendPID(conn));
        const char* pids[] = {pid.constData()};
        if (PQsendQueryParams(probe, kPathDead, 1, nullptr, pids, nullptr, nullptr, 0) &&
            waitFor(probe, deadline, false)) {
            PGresult* r = PQgetResult(probe);
            works = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 &&
                    PQgetvalue(r, 0, 0)[0] == 'f';
            PQclear(r);
        }
    }
    PQfinish(probe);
    return works;
}

// Whether something came on conn's socket (while its server was asked about it).
bool cameMeanwhile(PGconn* conn) {
    pollfd p{PQsocket(conn), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) && PQconsumeInput(conn);
}

// Asks the server to cancel what conn's backend runs, within the connection's bound (libpq's call
// blocks as long as the path lets it: it runs in a worker): whether it was asked.
bool askToCancel(PGconn* conn) {
    std::shared_ptr<PGcancel> cancel(PQgetCancel(conn), PQfreeCancel);
    if (!cancel) return false;
    auto asked = std::make_shared<std::atomic<bool>>(false);
    const bool ended = inWorker(
        [cancel, asked] {
            char why[256];
            *asked = PQcancel(cancel.get(), why, sizeof why) == 1;
        },
        QDeadlineTimer(timeouts().connect.count()));
    return ended && *asked;
}

bool waitFor(PGconn* conn, QDeadlineTimer deadline, bool mayAsk) {
    // A wait inside another (a session made again, a commit's outcome) ends within that one's.
    mayAsk = mayAsk && !outermost;
    // What the notice counts down to: the answer's bound, and the question's after it.
    const auto toldUntil = [&] {
        return mayAsk ? QDeadlineTimer(deadline.remainingTime() + timeouts().connect.count())
                      : deadline;
    };
    std::optional<WaitNotice> notice;
    bool working = false;
    bool cancelled = false;
    for (;;) {
        if (PQstatus(conn) != CONNECTION_OK) return true;
        const int flushed = PQflush(conn);  // 1: some is still to be sent
        if (flushed < 0) return true;
        if (flushed == 0 && !PQisBusy(conn)) return true;
        if (PQsocket(conn) < 0) return true;
        if (deadline.hasExpired()) {
            if (!mayAsk) {
                cut(conn);
                return false;
            }
            const QDeadlineTimer asking(timeouts().connect.count());
            if (!notice) notice.emplace(ServerWait::For::Answer, asking);
            if (!working) notice->setDeadline(asking);
            const bool works = serverWorksOn(conn, asking);
            // An answer that came while the server was asked is no dead path's either.
            if (!works && !cameMeanwhile(conn)) {
                cut(conn);
                return false;
            }
            deadline = answerDeadline();
            if (works && !working) {
                working = true;
                stopAsked = false;
                notice->working();
            }
            continue;
        }
        short events = 0;
        const short wanted = flushed == 1 ? POLLIN | POLLOUT : POLLIN;
        if (!waitSocket(PQsocket(conn), wanted, deadline, &events)) {
            cut(conn);
            return true;
        }
        if (events & (POLLIN | POLLERR | POLLHUP)) {
            if (!PQconsumeInput(conn)) return true;
            // A word came: the path is alive, and the server is given as long again.
            if (mayAsk) deadline = answerDeadline();
        }
        if (!notice) notice.emplace(ServerWait::For::Answer, toldUntil());
        if (!working) notice->setDeadline(toldUntil());
        notice->tick();
        if (working && stopAsked && !cancelled) {
            cancelled = true;
            notice->stopping();
            // A server that cannot be asked to stop is behind a path gone dead meanwhile.
            if (!askToCancel(conn)) {
                cut(conn);
                return false;
            }
            stopped = conn;
        }
    }
}

}  // namespace

bool awaitAnswer(PGconn* conn, const QDeadlineTimer& deadline) {
    return waitFor(conn, deadline, true);
}

bool stoppedByUser(PGconn* conn) { return conn && std::exchange(stopped, nullptr) == conn; }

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

namespace {

// The value libpq would take for keyword: the connection text's, else the environment's.
QByteArray givenOrEnvironment(const QByteArray& conninfo, const char* keyword,
                              const char* variable) {
    QByteArray value;
    if (PQconninfoOption* options = PQconninfoParse(conninfo.constData(), nullptr)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && qstrcmp(o->keyword, keyword) == 0) value = o->val;
        PQconninfoFree(options);
    }
    return value.isEmpty() ? qgetenv(variable) : value;
}

// A name to resolve: not a socket's folder (nor an abstract socket's "@"), not an address.
bool namesAHost(const QByteArray& host) {
    if (host.isEmpty() || host.startsWith('/') || host.startsWith('@')) return false;
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.constData(), address) != 1 &&
           inet_pton(AF_INET6, host.constData(), address) != 1;
}

// What the resolver's worker found: the addresses in the resolver's order, or its error.
struct Resolution {
    QByteArrayList addresses;
    int error = 0;
};

}  // namespace

ResolvedHost::ResolvedHost(const QByteArray& conninfo, const QDeadlineTimer& deadline) {
    const QByteArray host = givenOrEnvironment(conninfo, "host", "PGHOST");
    if (!givenOrEnvironment(conninfo, "hostaddr", "PGHOSTADDR").isEmpty() || host.contains(',') ||
        !namesAHost(host))
        return;
    auto found = std::make_shared<Resolution>();
    WaitNotice notice(ServerWait::For::Connect, deadline);
    // As libpq asks: any family, a stream.
    const bool inTime = inWorker(
        [found, host] {
            addrinfo hints{};
            hints.ai_family = AF_UNSPEC;
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* list = nullptr;
            found->error = ::getaddrinfo(host.constData(), nullptr, &hints, &list);
            for (const addrinfo* a = found->error ? nullptr : list; a; a = a->ai_next) {
                char text[INET6_ADDRSTRLEN] = {};
                const void* at =
                    a->ai_family == AF_INET
                        ? static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr)
                        : static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr);
                if ((a->ai_family == AF_INET || a->ai_family == AF_INET6) &&
                    inet_ntop(a->ai_family, at, text, sizeof text) &&
                    !found->addresses.contains(text))
                    found->addresses << QByteArray(text);
            }
            if (list) ::freeaddrinfo(list);
        },
        deadline);
    const QString name = QString::fromUtf8(host);
    if (!inTime) {
        failure_ = QStringLiteral("timeout expired resolving host name \"%1\"").arg(name);
        return;
    }
    if (found->error || found->addresses.isEmpty()) {
        failure_ = QStringLiteral("could not translate host name \"%1\" to address: %2")
                       .arg(name, QString::fromLocal8Bit(gai_strerror(found->error)));
        return;
    }
    // One host per address, each tried in turn as libpq tries a name's addresses.
    for (const QByteArray& address : found->addresses) {
        host_ += (host_.isEmpty() ? "" : ",") + host;
        hostaddr_ += (hostaddr_.isEmpty() ? "" : ",") + address;
    }
}

void ResolvedHost::addTo(std::vector<const char*>& keys, std::vector<const char*>& values) const {
    if (hostaddr_.isEmpty()) return;
    keys.insert(keys.end(), {"host", "hostaddr"});
    values.insert(values.end(), {host_.constData(), hostaddr_.constData()});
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
