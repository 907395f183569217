// Internal: one libpq connection to a server database, the engine (connection.h) behind a Handle
// of a server alias; its statements are PgStatements (pgstatement.cpp). It takes SQLite's SQL (as
// the rest of the layer writes it) through pg::translate and maps the server's errors to the
// layer's EDatabaseError kinds (pgerrors.cpp). What a statement does (a read, a write and of which
// table, a temporary one) is the translator's description of it (pg::Shape), never read off its
// text here.
//
// It is thin: it runs each action over objects that each keep one concern and its invariants,
// in its own files:
// - PgSession (pgsession.h): the libpq connection, found ended and made again, the state of the
//   session with the caller's transaction on it, round trips of several statements, the writes
//   other sessions announce. The others listen to it: when it is gone and when a new one is made,
//   each resets itself (PgSessionListener).
// - PgStatementCache (pgstatementcache.h): each text prepared once, described (a statement knows
//   its columns before it runs), released on the server when no one holds it; the catalog's
//   answers for the translation.
// - PgTemporaryTables (pgtemporary.h): the session's temporary tables, made again on a new
//   session (a form's work copy with its rows), and the dead rows a TRUNCATE clears.
// - PgCursor (pgcursor.h): the one cursor of reads a caller may stop early.
// - PgReadAlong (pgreadalong.h): the read sent along another command, in its round trip.
// - PgWriteTransaction (pgwritetransaction.h): the workstations' write lock, the COMMIT and its
//   outcome, the caller's savepoints.
// The tests' faults are asked at named points (pgfaults.h), nowhere else.
//
// Transactions keep the embedded engine's meaning: a write transaction takes one lock that every
// workstation's write transaction takes (as BEGIN IMMEDIATE does on the file), so read-modify-
// write code never loses an update; a wait for it or any row beyond the busy timeout (the
// server's lock_timeout) is dbeLocked. What a failing statement does to the caller's transaction
// is the rule both engines keep (connection.h); here every write statement inside a transaction
// runs under a savepoint of its own, so that a failing write (a duplicate number drawn again)
// undoes only itself, and any other failure aborts the transaction on the server, whose commit
// is then refused, never answered as stored.
//
// Every table the layer makes on the server carries a hidden "rowid" column (bookmarks, live
// queries, keyset cursors); a result column of that name brought by * is not shown.
//
// A session the server ends (a restart, a network drop, an idle timeout) is made again by itself
// at the next action outside a transaction (PgSession::remake): the session settings, the outcome
// of a COMMIT the end took, the temporary tables (a work copy with its rows) and, as they are
// next used, the prepared statements. An action that meets the end fails with the
// lost-connection message and writes nothing, unless it can run again on the new session as if
// nothing had happened (a read, a write of a work copy whose rows come back without it); a
// caller's transaction that broke stays open on this side until the caller rolls it back, so
// nothing after it runs as if it still held. A session found ended by a transaction's BEGIN is
// made again there, as nothing of it was sent. A temporary table that cannot be made again whole
// (a server still recovering) ends the new session too: the action is told the lost connection,
// and the next one makes it again. A COMMIT whose answer the end took ends as the server ended it
// (PgWriteTransaction).
#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/engine/connection.h"
#include "platform/db/server/pgcursor.h"
#include "platform/db/server/pgdialect.h"
#include "platform/db/server/pgreadalong.h"
#include "platform/db/server/pgschemadialect.h"
#include "platform/db/server/pgsession.h"
#include "platform/db/server/pgstatementcache.h"
#include "platform/db/server/pgtemporary.h"
#include "platform/db/server/pgwritetransaction.h"

struct pg_conn;
struct pg_result;
class QTimer;

namespace zelvar::db {

class PgConnection final : public Connection {
  public:
    // conninfo: a libpq connection string or URI; user and password when the alias names them.
    PgConnection(const QString& conninfo, const QString& user, const QString& password);
    ~PgConnection() override;
    // "database@host" of a connection string, for messages: never its password.
    static QString DisplayName(const QString& conninfo) { return PgSession::DisplayName(conninfo); }
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    using Column = PgColumn;
    using Prepared = PgPrepared;
    std::shared_ptr<Prepared> prepare(const QString& sqlite);
    // Runs a prepared statement with text (or, format 1, binary) values; the caller owns the
    // result. Sets changes() and, for an INSERT, lastRowId().
    pg_result* run(const std::shared_ptr<Prepared>& p, const std::vector<QByteArray>& values,
                   const std::vector<bool>& nulls, const std::vector<int>& formats);
    // The plan of p with these values, as the file's plan lines read (SCAN / SEARCH ... USING
    // INDEX), chosen with sequential reads shunned; nothing for what EXPLAIN does not take.
    QStringList explain(const Prepared& p, const std::vector<QByteArray>& values,
                        const std::vector<bool>& nulls, const std::vector<int>& formats);
    // Whether p is read through a cursor (a plain read of one statement, not only of the
    // session's own temporary table).
    bool readsLazily(const Prepared& p) const {
        return PgCursor::readsLazily(p) && !temporary_.readsWorkCopy(p.text.shape());
    }
    // Opens the connection's one cursor over p and fetches its first rows; the caller owns the
    // result. The cursor stays open until the rows run out, closeCursor(), or any other command
    // on the connection: that first calls displaced (which reads the rest, fetch(-1), or leaves
    // the cursor to be closed), so the command never runs beside a half-read result. Outside a
    // transaction the cursor gets a read-only transaction of its own, ended with it (as a
    // statement stepping on the file holds its read), which inTransaction() does not show.
    pg_result* openCursor(const std::shared_ptr<Prepared>& p, const std::vector<QByteArray>& values,
                          const std::vector<bool>& nulls, const std::vector<int>& formats, int rows,
                          const void* owner, std::function<void()> displaced);
    // A read (p with these values) to send with the next write of this session's own tables
    // outside a transaction, in the same round trip: the total a typed line refreshes once the
    // line is stored; or with the start of the caller's next write transaction, under its lock. Its
    // rows are kept for the very next statement if that is the same read with the same values; any
    // other command drops them, so they are never older than the last write. A read that fails
    // costs the write nothing: it is made again alone.
    void readAlongNextWrite(const std::shared_ptr<Prepared>& p,
                            const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                            const std::vector<int>& formats) {
        along_.want(p, values, nulls, formats, false);
    }
    // The same, sent with the next read instead (inside a transaction in a savepoint of its
    // own, so that its failure fails nothing but itself).
    void readAlongNextRead(const std::shared_ptr<Prepared>& p,
                           const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                           const std::vector<int>& formats) {
        along_.want(p, values, nulls, formats, true);
    }
    // The cursor's next rows (rows < 0: the rest); it closes when they are its last.
    pg_result* fetch(int rows);
    void closeCursor() { cursor_.close(); }
    bool cursorOwnedBy(const void* owner) const { return cursor_.ownedBy(owner); }
    bool cursorOpen() const { return cursor_.isOpen(); }
    // What any other command does first: the open cursor is read (displaced) or closed, and a
    // session the server ended outside a transaction is made again.
    void settle();
    // Runs server SQL as it is (transaction verbs, the layer's own set-up).
    void execNative(const QString& sql);
    void execOwn(const QString& sql) override { execNative(sql); }
    std::int64_t lastRowId() const { return lastRowId_; }
    void setLockTimeout(int milliseconds);
    // A write outside a transaction takes the write lock too (a short transaction of its own), as
    // every write does on the file. The autonomous tables' connection takes a lock of their own
    // (PgWriteTransaction::setAutonomous).
    void setAutonomous(bool v) { write_.setAutonomous(v); }
    // The statement every write transaction begins with (another program writing as we do).
    static QByteArray writeLockSql() { return PgWriteTransaction::writeLockSql(); }

    QString tableName(unsigned oid) { return statements_.tableName(oid); }
    QString columnName(unsigned table, int column) { return statements_.columnName(table, column); }
    // The temporary table (lower case) is a form's work copy: what was made for it besides its
    // columns and indexes (its line numbering) is made again with it on a new session, and its
    // rows with it, the sequence of its row ids (numbering, an expression of its name) where
    // they left it.
    void madeWith(const QString& table, const QStringList& statements, const QString& numbering) {
        temporary_.madeWith(table, statements, numbering);
    }
    // The schema's set-up made the saves' table on this session (in its transaction).
    void savesTableMade() { session_.savesTableMade(); }
    // Test hook: every message to and from the server written to f (libpq's trace), on this
    // session and the next ones; null ends it.
    void traceForTesting(FILE* f) { session_.traceForTesting(f); }

    [[noreturn]] void raise(pg_result* r, const QString& sql) { session_.raise(r, sql); }

    // The engine of a Handle (connection.h), as the server answers it: exec runs statements
    // without parameters; dataVersion changes whenever a table of the database is written, by
    // this session or another (heard a moment after the other commits); sessionNumber counts the
    // sessions made again after the server ended one; a savepoint outside a transaction starts
    // one in SQLite, and releasing it commits, so here the connection opens it (as a write
    // transaction) and ends it; while guardLengths watches def's table, each statement that
    // writes it returns the check of its written rows' alpha columns, which refuses a text too
    // long in Big5 with the error of the file's guard.
    ZELVAR_CONNECTION_OVERRIDES;
    // A result left half-read holds a transaction (and its tables' share locks, which another
    // workstation's change of structure or restore waits for). Left so while the program waits
    // for its user, it is displaced after Handle::kIdleReleaseMs as any other statement would
    // displace it. Needs the thread's event loop; without one the result waits for the next
    // statement.
    void releaseWhenIdle();

  private:
    // Runs fn as one write: under a statement savepoint inside a transaction, in a short write
    // transaction of its own outside one.
    void asOneWrite(const pg::Text& t, const std::function<void()>& fn);
    // Runs fn as an action: one begun outside a transaction that meets a session the server
    // ended runs again on a new one, unless the commit of its own write had gone out.
    void resumable(const std::function<void()>& fn);
    void execOnce(const QString& sqlite);
    pg_result* runStatement(const std::shared_ptr<Prepared>& p,
                            const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                            const std::vector<int>& formats);
    // A write inside a transaction, under a savepoint of its own.
    pg_result* runInSavepoint(const std::shared_ptr<Prepared>& p,
                              const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                              const std::vector<int>& formats);
    // p, or its copy that checks the lengths of what it writes while a guard watches its table.
    std::shared_ptr<Prepared> guarded(const std::shared_ptr<Prepared>& p);
    // One statement with the watched table's length check added to the RETURNING of its part
    // that writes it; empty when it writes another table. ownRows, when given, tells whether its
    // rows are still the caller's.
    QString withLengthCheck(const QString& statement, bool* ownRows = nullptr) const;
    // Whether a statement that writes or not is a read whose lost connection loses nothing:
    // outside a write transaction (and not in a caller's transaction already broken).
    bool readsOnly(bool writes) const;
    // A statement's result checked (an error raised) and its changes and row id noted.
    pg_result* finishRun(const Prepared& p, pg_result* r);
    // At an action outside a transaction: a session the server ended is made again.
    void revive();
    // A write transaction with the write lock; a session found ended by its BEGIN is made again
    // there, as nothing of it was sent.
    void openWrite(bool withAlong = false);
    // Runs server SQL, dropping the rows read along the last write.
    void command(const QString& sql);
    // Every prepared statement is prepared again, and what was read of the catalog read again.
    void schemaChanged();

    PgSession session_;
    PgStatementCache statements_{session_};
    PgTemporaryTables temporary_{session_};
    PgCursor cursor_{session_, statements_};
    PgReadAlong along_{session_, statements_};
    PgWriteTransaction write_{session_, temporary_};
    int changes_ = 0;
    std::int64_t lastRowId_ = 0;
    // The table guardLengths watches (lower case), its checked alpha columns and their sizes.
    struct Guard {
        QString table;
        std::vector<std::pair<QString, int>> columns;
        QString key;
    };
    const Guard* guard_ = nullptr;
    // The Handle's side.
    PgSchemaDialect dialect_;
    std::unique_ptr<QTimer> idle_;
};

// What a result cell of a server type holds, in the layer's terms.
ColumnType pgColumnType(unsigned type, const char* text);

}  // namespace zelvar::db
