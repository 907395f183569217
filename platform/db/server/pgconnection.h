// Internal: one libpq connection to a server database, the engine (connection.h) behind a Handle
// of a server alias; its statements are PgStatements (pgstatement.cpp). It takes SQLite's SQL (as
// the rest of the layer writes it) through pg::translate, prepares each text once (described, so a
// statement knows its columns before it runs) and maps the server's errors to the layer's
// EDatabaseError kinds (pgerrors.cpp). What a statement does (a read, a write and of which table,
// a temporary one) is the translator's description of it (pg::Shape), never read off its text
// here.
//
// Its files, by concern: pgconnection.cpp (statements: prepared, run, guarded, explained),
// pgsession.cpp (the session, its end and its remaking with the temporary tables),
// pgtransaction.cpp (transactions and the write lock), pgsavepoints.cpp, pgpipeline.cpp (round
// trips of several statements, and a COMMIT's outcome), pgcursor.cpp, pgerrors.cpp.
//
// Transactions keep the embedded engine's meaning: a write transaction takes one lock that every
// workstation's write transaction takes (as BEGIN IMMEDIATE does on the file), so read-modify-
// write code never loses an update; a wait for it or any row beyond the busy timeout (the
// server's lock_timeout) is dbeLocked. Inside a transaction every write statement runs under a
// savepoint, so a failing write (a duplicate number drawn again) leaves the transaction usable;
// any other failing statement aborts it on the server, and the embedded engine keeps the same
// rule (connection.h): its commit is refused, never answered as stored.
//
// A read the caller may stop early (a grid's first screen) runs as a cursor fetched in batches
// rather than as one result of every row: see openCursor.
//
// Every table the layer makes on the server carries a hidden "rowid" column (bookmarks, live
// queries, keyset cursors); a result column of that name brought by * is not shown.
//
// A session the server ends (a restart, a network drop, an idle timeout) is made again by itself
// at the next action outside a transaction: the session settings, the temporary tables (empty)
// and, as they are next used, the prepared statements. An action that meets the end fails with
// the lost-connection message and writes nothing; a caller's transaction that broke stays open
// on this side until the caller rolls it back, so nothing after it runs as if it still held. A
// session found ended by a transaction's BEGIN is made again there, as nothing of it was sent. A
// temporary table that cannot be made again whole (a server still recovering) ends the new
// session too: the action is told the lost connection, and the next one makes it again.
// A write transaction sends a token of its own with its COMMIT (one round trip, as the COMMIT
// alone), into the database's zelvar_saves. A COMMIT whose answer the end took may have
// committed: once a new session holds the write lock the ended transaction held, that one has
// ended, and its token, found or not, tells how; asked before anything else runs on the new
// session (the temporary tables come after), and the commit ends as the server ended it.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/engine/connection.h"
#include "platform/db/server/pgdialect.h"
#include "platform/db/server/pgschemadialect.h"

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
    static QString DisplayName(const QString& conninfo);
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    struct Column {
        QString name;  // capitals, as the layer names columns
        unsigned type = 0;
        unsigned table = 0;
        int tableColumn = 0;
    };
    struct Prepared {
        Prepared() = default;
        Prepared(const Prepared&) = delete;
        Prepared& operator=(const Prepared&) = delete;
        // Hands its names to the connection, which releases them on the server.
        ~Prepared();
        std::weak_ptr<std::vector<QByteArray>> retired;
        QByteArray name;
        int generation = 0;
        pg::Text text;
        std::vector<Column> columns;  // the shown ones
        std::vector<int> positions;   // of the shown columns in the result
        bool returnsRowid = false;    // an INSERT that reads back its row ids
        bool cursorPrepared = false;  // its DECLARE (name + "c") is prepared too
        // Its RETURNING is only the length check of guardLengths: its rows are not the caller's.
        bool checkOnly = false;
        // The same statement with the length check of the guard named guardKey, made on first use.
        std::shared_ptr<Prepared> guarded;
        QString guardKey;
    };
    std::shared_ptr<Prepared> prepare(const QString& sqlite);
    // Runs a prepared statement with text (or, format 1, binary) values; the caller owns the
    // result. Sets changes() and, for an INSERT, lastRowId().
    pg_result* run(const std::shared_ptr<Prepared>& p, const std::vector<QByteArray>& values,
                   const std::vector<bool>& nulls, const std::vector<int>& formats);
    // The plan of p with these values, as the file's plan lines read (SCAN / SEARCH ... USING
    // INDEX), chosen with sequential reads shunned; nothing for what EXPLAIN does not take.
    QStringList explain(const Prepared& p, const std::vector<QByteArray>& values,
                        const std::vector<bool>& nulls, const std::vector<int>& formats);
    // Whether p can be read through a cursor (a plain read of one statement).
    static bool readsLazily(const Prepared& p);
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
    // line is stored. Its rows are kept for the very next statement if that is the same read
    // with the same values; any other command drops them, so they are never older than the last
    // write. A read that fails costs the write nothing: it is made again alone.
    void readAlongNextWrite(const std::shared_ptr<Prepared>& p,
                            const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                            const std::vector<int>& formats);
    // The cursor's next rows (rows < 0: the rest); it closes when they are its last.
    pg_result* fetch(int rows);
    void closeCursor();
    bool cursorOwnedBy(const void* owner) const { return cursor_ && cursorOwner_ == owner; }
    bool cursorOpen() const { return cursor_; }
    // What any other command does first: the open cursor is read (displaced) or closed.
    void settle();
    // Runs statements without parameters.
    void exec(const QString& sqlite) override;
    // Runs server SQL as it is (transaction verbs, the layer's own set-up).
    void execNative(const QString& sql);
    void execOwn(const QString& sql) override { execNative(sql); }
    bool inTransaction() const override;
    int changes() const override { return changes_; }
    std::int64_t lastRowId() const { return lastRowId_; }
    void setLockTimeout(int milliseconds);
    void beginWrite() override;
    void beginRead() override;
    // A write outside a transaction takes the write lock too (a short transaction of its own), as
    // every write does on the file. The autonomous tables' connection takes a lock of their own,
    // as their file has its own: the sign-in and usage logs never wait for a workstation saving a
    // document, and two sign-ins still draw their numbers one after the other.
    void setAutonomous(bool v) { autonomous_ = v; }
    // The statement every write transaction begins with (another program writing as we do).
    static QByteArray writeLockSql();

    QString tableName(unsigned oid);
    QString columnName(unsigned table, int column);
    // Changes whenever a table of the database is written, by this session or another (heard a
    // moment after the other commits).
    std::uint64_t dataVersion() override;
    // Sessions made again after the server ended one (0 while the first one lasts).
    int sessionNumber() const override { return reconnects_; }
    // What was made for the temporary table (lower case) besides its columns and indexes (a
    // work copy's line numbering): made again with it on a new session.
    void madeWith(const QString& table, const QStringList& statements);
    // The schema's set-up made the saves' table on this session (in its transaction).
    void savesTableMade() { savesTable_ = true; }
    // Test hook: every message to and from the server written to f (libpq's trace), on this
    // session and the next ones; null ends it.
    void traceForTesting(FILE* f);

    [[noreturn]] void raise(pg_result* r, const QString& sql);

    // The engine of a Handle.
    void configure() override {}
    std::unique_ptr<Statement> statement(const QString& sql) override;
    QStringList plan(const QString&) override { return {}; }
    std::int64_t lastInsertRowId() const override { return lastRowId_; }
    void setBusyTimeout(int milliseconds) override { setLockTimeout(milliseconds); }
    void commit() override;
    void rollback() override;
    // A savepoint outside a transaction starts one in SQLite, and releasing it commits; the
    // server wants a transaction first, so the connection opens it (as a write transaction) and
    // ends it.
    void savepoint(const QString& name) override;
    void release(const QString& name) override;
    void rollbackTo(const QString& name) override;
    // Each statement that writes def's table meanwhile returns the check of its written rows'
    // alpha columns, which refuses a text too long in Big5 with the error of the file's guard.
    void guardLengths(const TableDef& def, const std::function<void()>& statements,
                      const QStringList* columns) override;
    const Dialect& dialect() const override { return dialect_; }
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
    // Whether t is one statement writing only a temporary table of this session.
    bool onlyTemporary(const pg::Text& t) const;
    // The temporary table of this session t alone writes (lower case), or empty.
    QString temporaryTarget(const pg::Text& t) const;
    // Nothing vacuums a temporary table: the rows a form's work copy or a report's scratch table
    // deleted stay in its file, and every read of it reads them again. When t deletes every row
    // of one that keeps many, the TRUNCATE to run instead (which empties the file; not every
    // time, as it writes the catalog); else empty.
    QString emptyingInstead(const pg::Text& t);
    // Counts the dead rows t left in a temporary table (its changes()).
    void noteDeadRows(const pg::Text& t);
    // Runs fn as an action: one begun outside a transaction that meets a session the server
    // ended runs again on a new one, unless the commit of its own write had gone out.
    void resumable(const std::function<void()>& fn);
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
    // A statement's result checked (an error raised) and its changes and row id noted.
    pg_result* finishRun(const Prepared& p, pg_result* r);
    // Queues a statement without values (in pipeline mode).
    bool sendText(const char* sql);
    // Ends the pipeline and reads the results of what it sent; sent false when a send failed.
    std::vector<pg_result*> pipelined(bool sent);
    // A write of p sent with the read waiting in along_, whose rows are kept in alongRead_; null
    // when the write is to be made again alone (the read failed, and the write with it).
    pg_result* runWithAlong(const std::shared_ptr<Prepared>& p,
                            const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                            const std::vector<int>& formats);
    // The rows read along the last write, if p with these values is that read; dropped else.
    pg_result* takeAlongRead(const Prepared& p, const std::vector<QByteArray>& values,
                             const std::vector<bool>& nulls, const std::vector<int>& formats);
    void dropAlongRead();
    // The index of the first result that is an error (or missing): results.size() when none.
    static size_t firstFailure(const std::vector<pg_result*>& results);
    void connect();
    // A reason of libpq's that names no password.
    QString withoutSecrets(const QString& reason) const;
    // At an action outside a transaction: a session the server ended is made again.
    void revive();
    bool ended();
    // Whether the socket was looked at (for the end of the session, for announced writes) less
    // than a millisecond ago; if not, now counts as looked. A typed line runs its statements
    // within that, and each look costs two system calls.
    bool lookedJustNow();
    // A new session with its temporary tables (remakeSession, then replayTemporary).
    void reconnect();
    // A new session, as the server makes it: the settings, nothing of the old one.
    void remakeSession();
    // The temporary tables of the session made again, empty; one that cannot be made whole ends
    // the session (the lost-connection message), to be made again at the next action.
    void replayTemporary();
    void openWrite();
    void openWriteOnce();
    // Runs a transaction's COMMIT (or END) and tells its true outcome when the session ends
    // before its answer comes; locked: the transaction held the write lock.
    void commitTransaction(const QString& sql, bool locked);
    // Whether the write transaction of an ended session that wrote token with its COMMIT was
    // stored, asked on a new session once that transaction has certainly ended; says so when it
    // cannot be known.
    bool savedOnServer(const QByteArray& token);
    // The lock this connection's write transactions take.
    const char* writeLock() const;
    // The session ended: nothing of its cursor stands.
    void markLost();
    // The session and the caller's transaction on it. The state changes only through the four
    // transitions below (pgsession.cpp).
    enum class Session {
        Open,             // no transaction of the caller's is open
        InCallerTx,       // the caller's transaction is open
        Ended,            // the server ended it: made again at the next action
        EndedInCallerTx,  // ended inside the caller's transaction: told until it is rolled back
    };
    bool lost() const { return session_ == Session::Ended || session_ == Session::EndedInCallerTx; }
    bool callerTx() const {
        return session_ == Session::InCallerTx || session_ == Session::EndedInCallerTx;
    }
    void callerBegan();
    void callerEnded();
    void sessionEnded();
    void sessionMade();
    [[noreturn]] void lostConnection();
    // Temporary tables as made on this session, to make them again on the next one.
    void noteTemporary(const QString& sql, const pg::Shape& shape);
    // Whether a CREATE TEMP TABLE IF NOT EXISTS is of a table this session has already: it then
    // changes nothing, and the prepared statements stay (a report that makes its scratch table on
    // every run would otherwise have every statement prepared again).
    bool temporaryThere(const pg::Text& t);
    void releaseRetired();
    void execOnce(const QString& sqlite);
    std::shared_ptr<Prepared> prepareOnce(const QString& sqlite);
    pg_result* openCursorOnce(const std::shared_ptr<Prepared>& p,
                              const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                              const std::vector<int>& formats, int rows, const void* owner,
                              const std::function<void()>& displaced);
    static QByteArray fetchSql(int rows);
    // The cursor is gone (closed, failed, or its session ended); whether it had a transaction of
    // its own.
    bool forgetCursor();
    // Reads the answer to a cursor's end sent without waiting, if one is owed.
    void endClose() const;
    // The connection's transaction status (PGTransactionStatusType), with nothing owed.
    int transactionStatus() const;
    pg_result* fetched(pg_result* r, int rows);
    void describe(Prepared& p);
    void command(const QString& sql);
    QStringList keyOf(const QString& table);
    // The columns of a table declared in Big5 order (their collation marks them).
    QStringList big5Of(const QString& table);
    bool hasRowid(const QString& table);
    pg::Text translated(const QString& sqlite);
    void schemaChanged();

    pg_conn* conn_ = nullptr;
    QByteArray conninfo_, user_, password_;
    int lockTimeout_ = -1;
    Session session_ = Session::Open;
    bool commitSent_ = false;   // the action's own write transaction sent its COMMIT
    bool writeLocked_ = false;  // the open transaction holds the write lock (openWrite)
    bool savesTable_ = false;   // the database keeps the saves' tokens (zelvar_saves)
    unsigned saves_ = 0;        // COMMITs sent with a token
    FILE* trace_ = nullptr;
    int reconnects_ = 0;
    int listening_ = 0;        // reconnects_ + 1 of the session that listens for writes
    std::uint64_t heard_ = 0;  // writes announced (dataVersion)
    std::chrono::steady_clock::time_point looked_{};
    QSet<QByteArray> onServer_;  // statements prepared on the session
    std::shared_ptr<std::vector<QByteArray>> retired_ = std::make_shared<std::vector<QByteArray>>();
    std::vector<std::pair<QString, QStringList>> temporary_;
    bool autonomous_ = false;
    int generation_ = 1;
    int named_ = 0;
    int changes_ = 0;
    std::int64_t lastRowId_ = 0;
    bool cursor_ = false;             // the cursor is open
    mutable bool closing_ = false;    // its end (COMMIT or CLOSE) is sent, its answer not read
    bool cursorTransaction_ = false;  // in the transaction opened for it
    const void* cursorOwner_ = nullptr;
    std::function<void()> displaced_;
    QHash<QString, std::shared_ptr<Prepared>> prepared_;
    // A read with its values, to send with the next write (along_) or sent and read (alongRead_,
    // its result in rows).
    struct Along {
        std::shared_ptr<Prepared> p;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::vector<int> formats;
        pg_result* rows = nullptr;
    };
    std::unique_ptr<Along> along_, alongRead_;
    QHash<QString, qint64> deadRows_;  // by temporary table, since its file was last emptied
    // The table guardLengths watches (lower case), its checked alpha columns and their sizes.
    struct Guard {
        QString table;
        std::vector<std::pair<QString, int>> columns;
        QString key;
    };
    const Guard* guard_ = nullptr;
    QHash<unsigned, QString> tableNames_;
    QHash<QString, QString> columnNames_;
    QHash<QString, QStringList> keys_;
    QHash<QString, QStringList> big5_;
    QHash<QString, bool> rowids_;
    // The Handle's side.
    PgSchemaDialect dialect_;
    std::vector<QString> savepoints_;  // open, oldest first
    bool savepointsOpened_ = false;    // the first of them began the transaction
    std::unique_ptr<QTimer> idle_;
};

// What a result cell of a server type holds, in the layer's terms.
ColumnType pgColumnType(unsigned type, const char* text);

}  // namespace zelvar::db
