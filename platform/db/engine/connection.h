// Internal: what one database engine gives the layer. A Handle (handle.h) runs its statements
// through a Connection and each Stmt through a Statement of it; the embedded file
// (SqliteConnection) and a server database (PgConnection) each implement both, so a statement
// feature added here is a compile error until both engines answer it. What the two engines do
// alike (the live statement, the test hooks, the NUL and length refusals, reading values as field
// types) stays in the Handle and Stmt above, written once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/db/engine/rowsource.h"
#include "platform/db/schema/tabledef.h"

namespace zelvar::db {

class Dialect;
class Handle;

// What a result cell holds, whichever engine read it: a server's number types are mapped to the
// two a file keeps (a whole sum stays Integer), everything not a number or bytes is Text.
enum class ColumnType { Null, Integer, Real, Text, Blob };

// One prepared statement of an engine. Parameters are 1-based, columns 0-based.
class Statement {
  public:
    virtual ~Statement() = default;

    virtual void bind(int index, const QVariant& v) = 0;
    virtual void bindCell(int index, const Value& v) = 0;
    virtual int parameterCount() const = 0;
    virtual QString parameterName(int index) const = 0;  // with its ':' prefix
    // Whether the statement only reads.
    virtual bool readOnly() const = 0;
    virtual bool step() = 0;
    virtual void reset() = 0;
    // See Stmt::readLazily.
    virtual void readLazily(int firstRows) = 0;
    // The live statement is displaced and will be read to its end at once: what is still to come
    // is fetched in one go rather than batch by batch.
    virtual void displaced() = 0;
    // The plan of the statement with the values bound now (see SetBoundPlanHookForTesting).
    virtual QStringList plan() = 0;
    // A read, bound: sent with the connection's next write of its own work tables, or with the
    // start of the caller's next write transaction (read under its lock), in the same round
    // trip, for the same read run right after it (see PgConnection::readAlongNextWrite).
    // The file, with no round trips to save, runs it when it is stepped.
    virtual void readAlongNextWrite() = 0;
    // A read, bound: sent with the connection's next read, in the same round trip, for the same
    // read run right after it (two reads the caller makes one after the other). The file runs
    // it when it is stepped.
    virtual void readAlongNextRead() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual QString columnDeclType(int i) const = 0;
    virtual QString columnTable(int i) const = 0;
    virtual QString columnOrigin(int i) const = 0;
    virtual ColumnType columnType(int i) const = 0;
    virtual std::int64_t int64(int i) const = 0;
    virtual double real(int i) const = 0;
    virtual QString text(int i) const = 0;
    // The cell's text as UTF-8, valid until the next step; empty for NULL.
    virtual QByteArrayView utf8(int i) const = 0;
    virtual QByteArray blob(int i) const = 0;
};

// One connection of an engine, owned by its Handle. Methods that run SQL of their own run it
// through owner() so that the hooks, the live statement and the transaction rules hold for it.
// Each engine's connection declares its side with ZELVAR_CONNECTION_OVERRIDES (below).
class Connection {
  public:
    virtual ~Connection() = default;

    // Called once by the Handle that owns it, before anything else: the engine's session
    // settings, run through owner() so that the statement hook sees them.
    virtual void configure() = 0;
    // Prepares sql (the Handle has quiesced and reported it).
    virtual std::unique_ptr<Statement> statement(const QString& sql) = 0;
    // Runs statements without results and without parameters.
    virtual void exec(const QString& sql) = 0;
    // The same in the engine's own SQL, as written: its Dialect's DDL (the server's functions,
    // triggers and sequences, which no translation of the layer's SQL makes). The file's own SQL
    // is the layer's.
    virtual void execOwn(const QString& sql) { exec(sql); }
    // The detail lines of the plan of sql as it would run now, for the statement hook.
    virtual QStringList plan(const QString& sql) = 0;
    virtual int changes() const = 0;
    virtual std::int64_t lastInsertRowId() const = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;
    // Changes whenever the database is written, by any connection.
    virtual std::uint64_t dataVersion() = 0;
    // How many times the connection was made anew: what lived in its session before is gone
    // once it changed, but for its temporary tables, which come back (see rowsLost).
    virtual int sessionNumber() const = 0;
    // How many times the rows of the temporary table (any case) were lost with a session the
    // server ended. A form's work copy comes back with its rows, unless a write of it could not
    // be followed or they could not be written back; any other comes back empty.
    virtual int rowsLost(const QString& table) const = 0;

    // What a failing statement does to the caller's transaction, alike on both engines: a write
    // that fails as it runs (a duplicate key, a text too long) undoes only itself, and the
    // transaction goes on. Any other failure (a read, a statement that cannot be prepared, a
    // change of structure) fails the transaction: its commit is refused (refuseFailedCommit)
    // and it stays open until the caller rolls it back, or back to a savepoint older than the
    // failure. A commit is never taken as done unless the engine stored the transaction.
    virtual void beginWrite() = 0;
    virtual void beginRead() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    virtual void savepoint(const QString& name) = 0;
    virtual void release(const QString& name) = 0;
    virtual void rollbackTo(const QString& name) = 0;
    // See Handle::guardLengths.
    virtual void guardLengths(const TableDef& def, const std::function<void()>& statements,
                              const QStringList* columns) = 0;

    // The engine's DDL and catalog reads.
    virtual const Dialect& dialect() const = 0;

  protected:
    Handle& owner() const { return *owner_; }

  private:
    friend class Handle;
    Handle* owner_ = nullptr;
};

// What an engine's connection declares of the interface above, written once for both: each
// defines every one of them, so that a method added here is a build error on an engine that
// does not answer it.
#define ZELVAR_CONNECTION_OVERRIDES                                                 \
    void configure() override;                                                      \
    std::unique_ptr<Statement> statement(const QString& sql) override;              \
    void exec(const QString& sql) override;                                         \
    QStringList plan(const QString& sql) override;                                  \
    int changes() const override;                                                   \
    std::int64_t lastInsertRowId() const override;                                  \
    void setBusyTimeout(int milliseconds) override;                                 \
    std::uint64_t dataVersion() override;                                           \
    int sessionNumber() const override;                                             \
    int rowsLost(const QString& table) const override;                              \
    void beginWrite() override;                                                     \
    void beginRead() override;                                                      \
    void commit() override;                                                         \
    void rollback() override;                                                       \
    bool inTransaction() const override;                                            \
    void savepoint(const QString& name) override;                                   \
    void release(const QString& name) override;                                     \
    void rollbackTo(const QString& name) override;                                  \
    void guardLengths(const TableDef& def, const std::function<void()>& statements, \
                      const QStringList* columns) override;                         \
    const Dialect& dialect() const override

// The error of a disk that failed a write (file: the database file, empty on a server).
[[noreturn]] void raiseIoError(const QString& file);
// The refusal of the commit of a transaction a failing statement failed.
[[noreturn]] void refuseFailedCommit();

}  // namespace zelvar::db
