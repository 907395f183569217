// Internal: the write transaction of a PgConnection's session, with the workstations' write lock
// and its outcome. Every write transaction takes one lock every workstation's write transaction
// takes (as BEGIN IMMEDIATE does on the file), so read-modify-write code never loses an update.
// It sends a token of its own with its COMMIT (one round trip, as the COMMIT alone), into the
// database's zelvar_saves: a COMMIT whose answer the end of the session took may have committed,
// and once a new session holds the write lock the ended transaction held, that one has ended and
// its token, found or not, tells how; asked first thing on the new session, in the session's own
// sequence of making one again. Invariant: locked() only while the session's open transaction
// holds the lock (it ends with the session); the caller's savepoints are those open in its
// transaction, oldest first; a token is asked of only while its COMMIT's outcome is told.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <functional>
#include <vector>

#include "platform/db/server/pgsession.h"
#include "platform/db/server/pgtemporary.h"

namespace zelvar::db {

class PgWriteTransaction final : public PgSessionListener {
  public:
    PgWriteTransaction(PgSession& session, PgTemporaryTables& temporary)
        : session_(session), temporary_(temporary) {}

    // The autonomous tables' connection takes a lock of their own, as their file has its own:
    // the sign-in and usage logs never wait for a workstation saving a document, and two
    // sign-ins still draw their numbers one after the other.
    void setAutonomous(bool v) { autonomous_ = v; }
    // The statement every write transaction begins with (another program writing as we do).
    static QByteArray writeLockSql();
    // BEGIN and the write lock, in one round trip; alsoSend (when set) sends one read more in it,
    // run under the lock. The read's rows are the caller's; null when it failed (the transaction
    // is then begun again without it, and the read fails again when it is run).
    pg_result* open(const std::function<bool()>& alsoSend = {});
    bool locked() const { return locked_; }
    // The open transaction ends, and the lock with it whatever its end's answer: whether it held
    // it.
    bool end();
    // Runs a transaction's COMMIT (or END) and tells its true outcome when the session ends
    // before its answer comes; locked: the transaction held the write lock.
    void commit(const QString& sql, bool locked);

    // An action begins: none of its commits went out yet.
    void actionBegins() { commitSent_ = false; }
    // The action's own write transaction sends its COMMIT (own: it has one).
    void commitGoes(bool own) { commitSent_ = own; }
    // Whether the action's own commit went out: then it may have been stored.
    bool commitSent() const { return commitSent_; }

    // The caller's savepoint name is made; began: it began the transaction.
    void savepointMade(const QString& name, bool began);
    // The caller's savepoint name is released, and those after it: whether that leaves none, in
    // a transaction the first of them began (to be committed).
    bool savepointReleased(const QString& name);
    // Whether rolling back to name ends the transaction too (its savepoint began it).
    bool beganWith(const QString& name) const;
    // The caller's transaction ended.
    void callerEnded();

    void sessionGone() override { locked_ = false; }
    // A new session: the outcome of the COMMIT the old one's end took, while one is asked.
    void sessionMade() override;

  private:
    enum class Outcome { Saved, NotSaved, Unknown };
    // The lock this connection's write transactions take.
    const char* writeLock() const;

    PgSession& session_;
    PgTemporaryTables& temporary_;
    bool autonomous_ = false;
    bool locked_ = false;              // the open transaction holds the write lock
    bool commitSent_ = false;          // the action's own write transaction sent its COMMIT
    unsigned saves_ = 0;               // COMMITs sent with a token
    std::vector<QString> savepoints_;  // the caller's, open, oldest first
    bool savepointsOpened_ = false;    // the first of them began the transaction
    // The token of a COMMIT whose answer the end of the session took, while its outcome is asked
    // (until asking_ expires), and what the asking found.
    QByteArray asked_;
    QDeadlineTimer asking_;
    Outcome outcome_ = Outcome::Unknown;
};

}  // namespace zelvar::db
