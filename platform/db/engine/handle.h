// Internal: Handle, one connection of the layer to a database, with its transactions, the one
// statement left stepping and the write versions cursors compare; and Stmt, a statement of it
// that binds QVariants and reads columns back as the layer's types. Both are the same for the
// embedded file and a server database: each engine answers them through a Connection and its
// Statements (connection.h: SqliteConnection in sqliteconnection.h, PgConnection in
// pgconnection.h), and its DDL through a Dialect (dialect.h). Every engine error becomes an
// EDatabaseError with a message in the user's terms.
#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dbtypes.h"
#include "platform/db/engine/connection.h"
#include "platform/db/engine/rowsource.h"
#include "platform/db/schema/tabledef.h"

namespace zelvar::db {

class Handle;

// Test hook: asked before every write statement and COMMIT inside a transaction; true makes that
// statement fail as a disk error would. Empty (the default) asks nothing.
void SetWriteFaultForTesting(std::function<bool(const QString& sql)> hook);

// Test hook of the server engine: asked as each COMMIT of a write transaction goes out; true drops
// the connection's socket once the COMMIT is sent and before its answer is read, as a network
// failing at that moment does. Empty (the default) asks nothing.
void SetCommitAnswerLostForTesting(std::function<bool()> hook);

// Test hook of the server engine: true makes the connection never find a session the server ended
// by looking at its socket between actions (as when the look came less than a millisecond ago on
// a loaded machine): the end is met by the next statement sent.
void SetSessionEndUnseenForTesting(bool unseen);

// Test hook: told every statement the layer runs, before it runs, with the detail lines of its
// plan on that connection at that moment (so temporary tables it reads exist); the file's
// EXPLAIN QUERY PLAN, none on a server. Empty (the default) costs nothing.
void SetStatementHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook);

// Test hook: told every statement at its first step with the plan of its own EXPLAIN on its
// engine, the values bound then standing in for its parameters (where the plan hangs on them, as
// a LIKE prefix does). On a server the plan is the one chosen with sequential reads shunned, so
// that a table of a test's few rows shows whether an index could serve. Empty costs nothing.
void SetBoundPlanHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook);

// True while a handle made on the calling thread has a write transaction open: the company's
// write lock is held (or taken at the next write) and every other workstation's write waits.
// Handles of other threads stand for other workstations in tests, so they are not asked.
bool WriteTransactionOpenOnThisThread();

class Stmt {
  public:
    Stmt(Handle& h, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    Stmt(Stmt&& o) noexcept;

    void bind(int index, const QVariant& v);  // 1-based
    void bindCell(int index, const Value& v);
    void bindAll(const std::vector<QVariant>& values);
    int parameterCount() const { return s_->parameterCount(); }
    QString parameterName(int index) const { return s_->parameterName(index); }  // with ':'
    // Steps once: true when a row is ready. Raises EDatabaseError on failure.
    bool step();
    // For a reader that may stop early: on a server the rows come as they are stepped,
    // firstRows first, instead of the whole result at the first step (see PgConnection). The
    // file steps that way anyway. Call before the first step.
    void readLazily(int firstRows) { s_->readLazily(firstRows); }
    void reset() { s_->reset(); }
    // See Statement::readAlongNextWrite.
    void readAlongNextWrite() { s_->readAlongNextWrite(); }
    // See Statement::readAlongNextRead.
    void readAlongNextRead() { s_->readAlongNextRead(); }
    int columnCount() const { return s_->columnCount(); }
    QString columnName(int i) const { return s_->columnName(i); }
    QString columnDeclType(int i) const { return s_->columnDeclType(i); }
    QString columnTable(int i) const { return s_->columnTable(i); }    // origin table, or ""
    QString columnOrigin(int i) const { return s_->columnOrigin(i); }  // origin column, or ""
    ColumnType columnType(int i) const { return s_->columnType(i); }
    bool isNull(int i) const { return columnType(i) == ColumnType::Null; }
    std::int64_t int64(int i) const { return s_->int64(i); }
    double real(int i) const { return s_->real(i); }
    QString text(int i) const { return s_->text(i); }
    // The text of a cell as UTF-8, valid until the next step (compared in place by readers of
    // many rows).
    QByteArrayView utf8(int i) const { return s_->utf8(i); }
    QVariant value(int i, TFieldType type) const;  // as the field type keeps it
    Value cell(int i, TFieldType type) const;      // the same as a record buffer holds it
    QVariant rawValue(int i) const;                // by the stored type
    const QString& sql() const { return sql_; }
    // Whether the statement only reads (the write-fault hook asks of the others).
    bool readOnly() const { return s_->readOnly(); }

  private:
    friend class Handle;
    void noteNul(int index, const QString& text);
    [[noreturn]] void refuseNul() const;

    Handle* handle_;
    // The parameters bound to a text holding a NUL: the server would keep the text up to the NUL
    // and the file all of it, so a write of one is refused on both before it runs.
    std::vector<int> nulParams_;
    std::unique_ptr<Statement> s_;
    QString sql_;
    bool planned_ = false;  // told to the bound-plan hook
};

class Handle {
  public:
    // Opens (or with create, creates) the SQLite file. Raises dbeDatabaseNotFound when the file is
    // missing and create is false.
    Handle(const QString& file, bool create);
    // A connection of any engine (a server alias: a PgConnection).
    explicit Handle(std::unique_ptr<Connection> connection);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    Connection& connection() const { return *conn_; }
    const Dialect& dialect() const { return conn_->dialect(); }
    const QString& file() const { return file_; }  // empty on a server
    // Runs statements without results (no parameters).
    void exec(const QString& sql);
    // The same in the engine's own SQL (Connection::execOwn): what a Dialect makes.
    void execOwn(const QString& sql);
    int changes() const { return conn_->changes(); }
    void setBusyTimeout(int milliseconds) { conn_->setBusyTimeout(milliseconds); }
    std::int64_t lastInsertRowId() const { return conn_->lastInsertRowId(); }
    // Attaches another file read-only under schema name.
    void attachReadOnly(const QString& file, const QString& schema);

    // Transactions of the handle. begin() raises dbeInTransaction when one is open.
    void begin();
    // A read snapshot: no write lock is taken, writers of other workstations go on.
    void beginRead();
    void commit();
    void rollback();
    bool inTransaction() const { return conn_->inTransaction(); }
    // A transaction begun by begin() (or by a savepoint outside one) is open: not a read snapshot.
    bool inWriteTransaction() const { return writeTransaction_ && inTransaction(); }
    // A savepoint around one layer operation made of several statements.
    void savepoint(const QString& name);
    void release(const QString& name) { conn_->release(name); }
    void rollbackTo(const QString& name);

    // Runs statements that write table def and refuses them whole (dbeValueTooLong, naming the
    // field) when one stores a text longer in Big5 than its alpha field: the rule datasets keep
    // on Post, for statements. The file checks it here rather than in the schema so that any
    // SQLite can read and check the file; on a server each statement returns the check of the
    // rows it writes.
    // columns, when given, are the only ones the statements write: the others are left
    // unchecked, and a write of no alpha field needs no guard.
    void guardLengths(const TableDef& def, const std::function<void()>& statements,
                      const QStringList* columns = nullptr) {
        conn_->guardLengths(def, statements, columns);
    }
    // Runs the statements of one write: all or none inside a savepoint when several, under the
    // length guard of def when given, and refused (dbeConversion, naming the field its parameter
    // is named after, else the table) when a parameter holds a text with a NUL.
    void runWrite(const TableDef* def, bool several, const std::function<void()>& statements,
                  const QStringList* columns = nullptr);

    // One statement per handle may be left stepping between calls (a cursor reading on in its
    // order). Anything else done on the handle resets it first, so it never holds a lock or sees
    // a change half-way; its owner notices (liveStatement() is no longer it) and seeks anew.
    // drain, when given, is called instead of the reset when the statement is displaced: a
    // result read as it is asked for reads its rest then, so it stays the one of its moment.
    // A null s forgets the live statement without resetting it (its owner is done with it).
    void setLiveStatement(Stmt* s, std::function<void()> drain = {});
    Stmt* liveStatement() const { return live_; }
    void quiesce();
    // On a server a result left half-read holds a transaction (and its tables' share locks, which
    // another workstation's change of structure or restore waits for). Left so while the program
    // waits for its user, it is displaced after this long as any other statement would displace
    // it (PgConnection; it needs the thread's event loop).
    static constexpr int kIdleReleaseMs = 1000;

    // Bumped on every write the layer makes through this handle, per table (capitals) and overall;
    // cursors compare it to know their cached counts and pages are stale.
    void touch(const QString& table);
    void touchAll();
    std::uint64_t version(const QString& table) const;
    std::uint64_t version() const { return version_; }

  private:
    friend class Stmt;
    // Tells the statement hook of sql.
    void report(const QString& sql);

    std::unique_ptr<Connection> conn_;
    QString file_;
    QHash<QString, std::uint64_t> tableVersions_;
    std::uint64_t version_ = 1;
    Stmt* live_ = nullptr;
    std::function<void()> drain_;
    const TableDef* writing_ = nullptr;  // the table a guarded write changes, while it runs
    // The open transaction, if any, was begun to write (begin() or a savepoint) and not to read.
    bool writeTransaction_ = false;
};

// The text a file keeps for a value of a field type (dates ISO, logical 0/1); the server is
// sent the same.
QVariant toStorage(const QVariant& v);

}  // namespace zelvar::db
