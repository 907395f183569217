// Internal: the embedded engine. SqliteConnection is one SQLite connection (sqlite3*) with a
// cache of prepared statements, the layer's SQL functions registered, WAL journal with full syncs
// (its log copied into the file beside the commits, see WalCheckpointer) and a busy timeout; its
// statements bind and read SQLite's values directly. Every SQLite error becomes an EDatabaseError
// with a message in the user's terms (see raise()).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "platform/db/engine/connection.h"
#include "platform/db/sqlite/sqlitedialect.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zelvar::db {

class WalCheckpointer;

class SqliteConnection final : public Connection {
  public:
    // Opens (or with create, creates) the file. Raises dbeDatabaseNotFound when the file is
    // missing and create is false.
    SqliteConnection(const QString& file, bool create);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // The raw connection, for the raw side of the benchmarks and the file's own metadata.
    sqlite3* db() const { return db_; }
    [[noreturn]] void raise(int rc, const QString& sql) const;

    ZELVAR_CONNECTION_OVERRIDES;

  private:
    friend class SqliteStatement;
    sqlite3_stmt* checkout(const QString& sql);
    void giveBack(const QString& sql, sqlite3_stmt* stmt);
    // A read or a prepare failed inside the caller's transaction.
    void statementFailed();
    static void onPreupdate(void* self, sqlite3* db, int op, const char* schema, const char* table,
                            long long, long long);

    sqlite3* db_ = nullptr;
    QString file_;
    SqliteDialect dialect_;
    QHash<QString, std::vector<sqlite3_stmt*>> cache_;
    int cached_ = 0;
    struct LengthGuard {
        QByteArray table;
        std::vector<int> sizes;  // by column, 0 where nothing is checked
        int tooLong = -1;        // the first column that got too long a text
    };
    LengthGuard* guard_ = nullptr;
    // The caller's transaction failed (see connection.h), with this many of its savepoints open.
    bool failed_ = false;
    size_t failedDepth_ = 0;
    // Open savepoints, oldest first, and whether each began the transaction.
    std::vector<std::pair<QString, bool>> savepoints_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
};

// Registers the layer's SQL functions (zelvar_char, zelvar_big5len, zelvar_single) and the BIG5
// collation of the name columns on a connection opened outside the layer (the raw side of the
// benchmarks, tools). zelvar_big5len is there for files not yet upgraded, whose tables still call
// it in their length checks.
void registerSqlFunctions(sqlite3* db);

}  // namespace zelvar::db
