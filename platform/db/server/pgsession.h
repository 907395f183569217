// Internal: the server session of a PgConnection (pgconnection.h): its libpq connection, made,
// found ended and made again; its state with the caller's transaction on it, changed only by the
// four transitions below; the answer a read's end still owes; round trips of several statements;
// the writes other sessions announce. What stands on a session (the statement cache, the
// temporary tables, the cursor, the read along, the write transaction) listens to it: told when
// it is gone, each resets its own state, and no one clears another's. A new session is made
// again in one sequence the session owns (remake): what a listener restores on it goes in the
// listener's turn, so that the outcome of a COMMIT the old one's end took is asked before
// anything else runs on the new one, and the temporary tables come back before any action.
#pragma once

#include <QByteArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

struct pg_conn;
struct pg_result;
class EDatabaseError;

namespace zelvar::db {

class PgSessionListener {
  public:
    // When a listener is told of a new session (PgSession::remake): the outcome of a COMMIT the
    // end took, asked before anything else runs on it; what the old session held, made again;
    // then the rest.
    enum class Turn { Outcome, Restore, Rest };

    virtual ~PgSessionListener() = default;
    // The session is gone (the server ended it, or it is about to be made again): nothing that
    // stood on it stands.
    virtual void sessionGone() {}
    // A new session was made in its place, nothing of the old one on it: what the listener
    // restores there, in its turn. A failure ends the new session too (the lost connection is
    // told, and the next action makes it again).
    virtual void sessionMade() {}

  protected:
    PgSessionListener() = default;
    PgSessionListener(const PgSessionListener&) = default;
    PgSessionListener& operator=(const PgSessionListener&) = default;
};

class PgSession {
  public:
    // Makes the first session; conninfo: a libpq connection string or URI.
    PgSession(const QString& conninfo, const QString& user, const QString& password);
    ~PgSession();
    PgSession(const PgSession&) = delete;
    PgSession& operator=(const PgSession&) = delete;
    // "database@host" of a connection string, for messages: never its password.
    static QString DisplayName(const QString& conninfo);
    // Told of every end from now on (in the order they were added), and of every new session in
    // its turn.
    void addListener(PgSessionListener* l,
                     PgSessionListener::Turn turn = PgSessionListener::Turn::Rest);

    pg_conn* conn() const { return conn_; }

    // The session and the caller's transaction on it.
    bool lost() const { return state_ == State::Ended || state_ == State::EndedInCallerTx; }
    bool callerTx() const {
        return state_ == State::InCallerTx || state_ == State::EndedInCallerTx;
    }
    void callerBegan();
    void callerEnded();
    // The server ended the session (found by a statement, a round trip or a look at the
    // socket): the listeners are told it is gone.
    void lose();
    // Whether the server ended the session, as its socket says; looked at no more than once a
    // millisecond.
    bool ended();
    // A new session in place of this one: the settings, then, in their turns, what the
    // listeners restore on it. A server restarting is waited for a few seconds; then the lost
    // connection is told.
    void remake();
    // Sessions made again after the server ended one (0 while the first one lasts).
    int remakes() const { return remakes_; }

    // The server's error of r (null: the connection's) in the layer's terms (pgerrors.cpp); an
    // ended session is lost first.
    [[noreturn]] void raise(pg_result* r, const QString& sql);
    [[noreturn]] static void lostConnection();
    // A read's lost connection: e, when it says the action was not stored, raised again as a
    // read that failed (nothing was to be stored); otherwise it returns.
    static void toldAsRead(const EDatabaseError& e);
    // Runs server SQL, its error raised.
    void command(const QString& sql);
    // The connection's transaction status (PGTransactionStatusType), with nothing owed.
    int transactionStatus() const;
    // Sends sql (a read's end) without waiting: whatever the session does next reads its answer
    // first (readOwed), by when it has long arrived.
    void sendUnawaited(const QByteArray& sql);
    // Reads the answer sendUnawaited left owed, if one is.
    void readOwed() const;
    // Queues a statement without values (in pipeline mode).
    bool sendText(const char* sql);
    // Ends the pipeline and reads the results of what it sent; sent false when a send failed.
    std::vector<pg_result*> pipelined(bool sent);
    // The results of a pipeline whose sync went out (sent false: something of it could not be
    // sent), up to the sync or the end of the session; the connection leaves pipeline mode.
    // left: the results could not all be read, and the session cannot go on in order.
    std::vector<pg_result*> pipelineResults(bool sent, bool& left);
    // The index of the first result that is an error (or missing): results.size() when none.
    static size_t firstFailure(const std::vector<pg_result*>& results);

    // The lock timeout of the next sessions (the caller sets it on this one).
    void keepLockTimeout(int milliseconds) { lockTimeout_ = milliseconds; }
    int lockTimeout() const { return lockTimeout_; }
    // Whether the database keeps the saves' tokens (zelvar_saves), as read when the session was
    // made or told since.
    bool savesTable() const { return savesTable_; }
    void savesTableMade() { savesTable_ = true; }

    // Whether dataVersion(busy) is about to start listening on this session (a command).
    bool startsListening(bool busy) const;
    // Changes whenever a table of the database is written, by this session or another; busy:
    // a cursor is open.
    std::uint64_t dataVersion(bool busy);

    void traceForTesting(FILE* f);

  private:
    enum class State {
        Open,             // no transaction of the caller's is open
        InCallerTx,       // the caller's transaction is open
        Ended,            // the server ended it: made again at the next action
        EndedInCallerTx,  // ended inside the caller's transaction: told until it is rolled back
    };
    void connect();
    void sessionEnded();
    void sessionMade();
    // A reason of libpq's that names no password.
    QString withoutSecrets(const QString& reason) const;
    // Whether the socket was looked at (for the end of the session, for announced writes) less
    // than a millisecond ago; if not, now counts as looked. A typed line runs its statements
    // within that, and each look costs two system calls.
    bool lookedJustNow();

    pg_conn* conn_ = nullptr;
    QByteArray conninfo_, user_, password_;
    int lockTimeout_ = -1;
    State state_ = State::Open;
    mutable bool owed_ = false;  // a read's end was sent, its answer not read
    bool savesTable_ = false;
    FILE* trace_ = nullptr;
    int remakes_ = 0;
    int listening_ = 0;        // remakes_ + 1 of the session that listens for writes
    std::uint64_t heard_ = 0;  // writes announced (dataVersion)
    std::chrono::steady_clock::time_point looked_{};
    std::vector<std::pair<PgSessionListener*, PgSessionListener::Turn>> listeners_;
};

}  // namespace zelvar::db
