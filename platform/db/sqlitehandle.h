// Internal: one SQLite connection (sqlite3*) with a cache of prepared statements, the layer's SQL
// functions registered, WAL journal with full syncs and a busy timeout; and Stmt, a checked-out
// prepared statement that binds QVariants and reads columns back as the layer's types. Every SQLite
// error becomes an EDatabaseError with a message in the user's terms (see raise()).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/dbtypes.h"
#include "platform/db/rowsource.h"
#include "platform/db/tabledef.h"

struct sqlite3;
struct sqlite3_stmt;
class QTimer;

namespace zelvar::db {

class Handle;
class PgConnection;
struct PgStmt;

// Test hook: asked before every write statement and COMMIT inside a transaction; true makes that
// statement fail as a disk error would. Empty (the default) asks nothing.
void SetWriteFaultForTesting(std::function<bool(const QString& sql)> hook);

// Test hook: told every statement the layer runs, before it runs, with the detail lines of its
// EXPLAIN QUERY PLAN on that connection at that moment (so temporary tables it reads exist).
// Empty (the default) costs nothing.
void SetStatementHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook);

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
    int parameterCount() const;
    QString parameterName(int index) const;  // 1-based, with its ':' prefix
    // Steps once: true when a row is ready. Raises EDatabaseError on failure.
    bool step();
    // For a reader that may stop early: on a server the rows come as they are stepped,
    // firstRows first, instead of the whole result at the first step (see PgConnection). The
    // file steps that way anyway. Call before the first step.
    void readLazily(int firstRows);
    void reset();
    int columnCount() const;
    QString columnName(int i) const;
    QString columnDeclType(int i) const;
    QString columnTable(int i) const;   // the origin table of a plain column, or ""
    QString columnOrigin(int i) const;  // the origin column, or ""
    int columnType(int i) const;        // SQLITE_INTEGER, ...
    bool isNull(int i) const;
    std::int64_t int64(int i) const;
    double real(int i) const;
    QString text(int i) const;
    QVariant value(int i, TFieldType type) const;  // as the field type keeps it
    Value cell(int i, TFieldType type) const;      // the same as a record buffer holds it
    QVariant rawValue(int i) const;                // by the stored type
    // The SQLite statement; null on a server connection.
    sqlite3_stmt* raw() const { return stmt_; }
    const QString& sql() const { return sql_; }
    // Whether the statement only reads (the write-fault hook asks of the others).
    bool readOnly() const;

  private:
    friend class Handle;
    QByteArray blob(int i) const;
    void noteNul(int index, const QString& text);
    [[noreturn]] void refuseNul() const;

    Handle* handle_;
    // The parameters bound to a text holding a NUL: the server would keep the text up to the NUL
    // and the file all of it, so a write of one is refused on both before it runs.
    std::vector<int> nulParams_;
    sqlite3_stmt* stmt_ = nullptr;
    std::unique_ptr<PgStmt> pg_;
    QString sql_;
};

class Handle {
  public:
    // Opens (or with create, creates) the SQLite file. Raises dbeDatabaseNotFound when the file is
    // missing and create is false.
    Handle(const QString& file, bool create);
    // A connection to a server database (a server alias): the same seam over libpq.
    explicit Handle(std::unique_ptr<PgConnection> server);
    ~Handle();
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    sqlite3* db() const { return db_; }  // null on a server connection
    PgConnection* server() const { return pg_.get(); }
    bool isServer() const { return pg_ != nullptr; }
    const QString& file() const { return file_; }
    // Runs statements without results (no parameters).
    void exec(const QString& sql);
    int changes() const;
    void setBusyTimeout(int milliseconds);
    std::int64_t lastInsertRowId() const;
    // Attaches another file read-only under schema name.
    void attachReadOnly(const QString& file, const QString& schema);

    // Transactions of the handle. begin() raises dbeInTransaction when one is open.
    void begin();
    // A read snapshot: no write lock is taken, writers of other workstations go on.
    void beginRead();
    void commit();
    void rollback();
    bool inTransaction() const;
    // A savepoint around one layer operation made of several statements.
    void savepoint(const QString& name);
    void release(const QString& name);
    void rollbackTo(const QString& name);

    [[noreturn]] void raise(int rc, const QString& sql) const;

    // Runs statements that write table def and refuses them whole (dbeValueTooLong, naming the
    // field) when one stores a text longer in Big5 than its alpha field: the rule datasets keep
    // on Post, for statements, checked here rather than in the schema so that any SQLite can
    // read and check the file. columns, when given, are the only ones the statements write:
    // the others are left unchecked, and a write of no alpha field needs no guard.
    void guardLengths(const TableDef& def, const std::function<void()>& statements,
                      const QStringList* columns = nullptr);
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
    // waits for its user, it is displaced after a moment as any other statement would displace
    // it. Needs the thread's event loop; without one the result waits for the next statement.
    void releaseWhenIdle();
    static constexpr int kIdleReleaseMs = 1000;

    // Bumped on every write the layer makes through this handle, per table (capitals) and overall;
    // cursors compare it to know their cached counts and pages are stale.
    void touch(const QString& table);
    void touchAll();
    std::uint64_t version(const QString& table) const;
    std::uint64_t version() const { return version_; }

  private:
    friend class Stmt;
    sqlite3_stmt* checkout(const QString& sql);
    void giveBack(const QString& sql, sqlite3_stmt* stmt);

    sqlite3* db_ = nullptr;
    std::unique_ptr<PgConnection> pg_;
    std::vector<QString> savepoints_;  // open on the server, oldest first
    bool savepointsOpened_ = false;    // the first of them began the transaction
    QString file_;
    QHash<QString, std::vector<sqlite3_stmt*>> cache_;
    int cached_ = 0;
    QHash<QString, std::uint64_t> tableVersions_;
    std::uint64_t version_ = 1;
    Stmt* live_ = nullptr;
    std::function<void()> drain_;
    std::unique_ptr<QTimer> idle_;
    struct LengthGuard {
        QByteArray table;
        std::vector<int> sizes;  // by column, 0 where nothing is checked
        int tooLong = -1;        // the first column that got too long a text
    };
    LengthGuard* guard_ = nullptr;
    const TableDef* writing_ = nullptr;  // the table a guarded write changes, while it runs
    static void onPreupdate(void* self, sqlite3* db, int op, const char* schema, const char* table,
                            long long, long long);
};

// Registers the layer's SQL functions (zelvar_char, zelvar_big5len, zelvar_single) and the BIG5
// collation of the name columns on a handle opened outside the layer (the raw side of the
// benchmarks, tools). zelvar_big5len is there for files not yet upgraded, whose tables still call
// it in their length checks.
void registerSqlFunctions(sqlite3* db);

// Big5 helpers shared with the SQL functions.
int big5Length(const QString& s);

// The text SQLite keeps for a value of a field type (dates ISO, logical 0/1).
QVariant toStorage(const QVariant& v);

}  // namespace zelvar::db
