// Internal: every wait of the server engine for its server (serverwait.h), on the engine's own
// deadline rather than libpq's blocking calls, which wait as long as the path's TCP lives (and a
// proxy or a router keeps a dead path's TCP alive). The connection is nonblocking: what was sent
// is flushed here too, so a path that stops reading cannot hold a send either. What libpq would
// do blocking beyond a bound (resolving a host's name, sending a cancel request) runs in a
// worker, awaited against the bound.
#pragma once

#include <libpq-fe.h>

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QString>
#include <vector>

#include "platform/db/server/serverwait.h"

namespace zelvar::db::pglibpq {

// An action begun from inside a wait (by something the observer let run) would send on a
// connection in the middle of a statement, and read the answers the wait is for: it is refused
// (dbeLocked) before it sends anything.
void refuseInsideAWait();

// A wait told to the observer while it lasts (serverwait.h); inside another, the outer one is
// told.
class WaitNotice {
  public:
    WaitNotice(ServerWait::For what, const QDeadlineTimer& deadline);
    ~WaitNotice();
    WaitNotice(const WaitNotice&) = delete;
    WaitNotice& operator=(const WaitNotice&) = delete;
    // Tells the observer, when a tick is due.
    void tick();
    const QDeadlineTimer& deadline() const { return deadline_; }
    void setDeadline(const QDeadlineTimer& deadline) { deadline_ = deadline; }
    // The server said it works on the statement; the user stopped it.
    void working() { working_ = true; }
    void stopping() { stopping_ = true; }

  private:
    ServerWait::For what_;
    QDeadlineTimer deadline_;
    QDeadlineTimer shown_;  // the next tell
    QElapsedTimer began_;
    WaitNotice* outer_;
    bool told_ = false;
    bool working_ = false;
    bool stopping_ = false;
};

// A pause of a wait (a server restarting, asked again shortly), told as the wait.
void pause(int milliseconds);

// The deadline of one answer of the server: the bound of serverTimeouts() beyond the busy
// timeout, which a statement may spend waiting for the workstations' lock.
QDeadlineTimer answerDeadline();

// Waits until what was sent on conn is flushed and its next result reads without blocking, or
// the connection broke; each word that comes puts the deadline as far off as it was. At the
// deadline the server is asked whether it still works on the statement (a wait inside another
// only asks nothing): the wait goes on if so, and the user may stop it. False when the path was
// found dead: the connection's socket is then shut, so that libpq (and the engine after it) finds
// the session ended.
bool awaitAnswer(PGconn* conn, const QDeadlineTimer& deadline);

// Whether conn's last failure is the cancel the user asked for (StopServerWait); asked once.
bool stoppedByUser(PGconn* conn);

// Waits until what was sent on conn is all on its way; false when it cannot be (the connection
// broke, or the deadline came first and broke it).
bool awaitSent(PGconn* conn);

// libpq's calls of the same names, each answer awaited against answerDeadline(); the results
// are libpq's (the exec family's: the last result, or null when nothing could be sent). Called
// from inside a wait (by what the observer let run), they refuse with dbeLocked.
PGresult* waitGetResult(PGconn* conn);
PGresult* waitExec(PGconn* conn, const char* sql);
PGresult* waitExecParams(PGconn* conn, const char* sql, int nParams, const Oid* types,
                         const char* const* values, const int* lengths, const int* formats,
                         int resultFormat);
PGresult* waitPrepare(PGconn* conn, const char* name, const char* sql, int nParams,
                      const Oid* types);
PGresult* waitDescribePrepared(PGconn* conn, const char* name);
PGresult* waitExecPrepared(PGconn* conn, const char* name, int nParams, const char* const* values,
                           const int* lengths, const int* formats, int resultFormat);

// The network's bounds of serverTimeouts() (connect_timeout, keepalives, tcp_user_timeout) put
// ahead of a connection's keys and values, so that the connection text that follows holds with
// its own; they last as long as this.
class NetworkBounds {
  public:
    NetworkBounds(std::vector<const char*>& keys, std::vector<const char*>& values);

  private:
    std::vector<QByteArray> values_;
};

// The deadline of making a connection: the connection text's own connect_timeout (or the
// environment's), else serverTimeouts()'s; inside a wait, not beyond that wait's.
QDeadlineTimer connectDeadline(const QByteArray& conninfo);

// The host name of a connection text resolved within the deadline, by a worker: libpq resolves it
// blocking, and a name server that does not answer would hold the window for the resolver's
// timeouts, again at each try. Its addresses go to libpq as hostaddr beside host (which .pgpass
// and a certificate's check still read), so that libpq resolves nothing again. A text (or the
// environment) that gives hostaddr itself, several hosts, a socket's folder or an address needs
// nothing: libpq's own handling holds.
class ResolvedHost {
  public:
    ResolvedHost(const QByteArray& conninfo, const QDeadlineTimer& deadline);
    // Why the name was not resolved, in libpq's words; empty when it was or needed not be.
    const QString& failure() const { return failure_; }
    // host and hostaddr, after the connection text's keys so that they hold over its own.
    void addTo(std::vector<const char*>& keys, std::vector<const char*>& values) const;

  private:
    QByteArray host_, hostaddr_;
    QString failure_;
};

// The session's setting that ends a transaction left idle (a workstation gone away with the
// workstations' lock), as a statement: set unless the server or the role gives a bound already.
QByteArray idleTransactionBound();

// A connection made with PQconnectStartParams within the deadline, nonblocking once made; the
// caller's to finish, bad (with libpq's reason, or "timeout expired") when it could not be made.
PGconn* connectWithin(const char* const* keys, const char* const* values,
                      const QDeadlineTimer& deadline);

}  // namespace zelvar::db::pglibpq
