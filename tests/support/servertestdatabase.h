// ServerTestDatabase: a fresh database of the test's own on the throwaway test server, made with a
// unique name and dropped at the end, so that server tests run in parallel without meeting each
// other's rows. The server comes from ZELVAR_TEST_PG (a libpq connection string naming an existing
// database on it; scripts/test starts one); without it, tests skip. The server benchmarks use it
// too (bench/benchserver.h), without GoogleTest: only the skip macro needs it.
//
// ZELVAR_TEST_ISOLATION ("repeatable read", "serializable") sets the new database's default
// transaction isolation, as an administrator may set a shop's database-wide: the suites run again
// to show that nothing the program stores or tells depends on it.
#pragma once

#include <QString>
#include <QStringList>

struct pg_conn;

class ServerTestDatabase {
  public:
    // ZELVAR_TEST_PG is set.
    static bool Available();
    // Makes the database; throws std::runtime_error with the server's message when it cannot.
    ServerTestDatabase();
    ~ServerTestDatabase();
    ServerTestDatabase(const ServerTestDatabase&) = delete;
    ServerTestDatabase& operator=(const ServerTestDatabase&) = delete;

    // A connection string for the new database (the server's, with this dbname).
    const QString& conninfo() const { return conninfo_; }
    const QString& name() const { return name_; }

    // A role of the test's own on the server (roles are the cluster's), made with the given
    // attributes ("LOGIN PASSWORD 'x'") and dropped with the database; returns its name.
    QString Role(const QString& suffix, const QString& attributes = QString());
    // Plain statements on a connection of its own to the new database; throw on an error.
    void Exec(const QString& sql);
    // The first column of every row of a query, as text (NULL as an empty string).
    QStringList Column(const QString& sql);
    // The default transaction isolation ZELVAR_TEST_ISOLATION asks of a test's database, as a
    // setting to give it ("default_transaction_isolation = 'serializable'"); empty when none.
    static QString IsolationSetting();
    // Ends every other session on the database (the program's, as a restart or a dropped network
    // would) and waits until the server has let them go; false when they were still there after
    // waitMs (a loaded machine may take seconds).
    bool EndOtherSessions(int waitMs = 30000);

  private:
    pg_conn* connection();
    QString name_;
    QString conninfo_;
    QStringList roles_;
    pg_conn* conn_ = nullptr;
};

// Skips the test when no test server is configured.
#define REQUIRE_TEST_SERVER()                                                              \
    do {                                                                                   \
        if (!ServerTestDatabase::Available()) GTEST_SKIP() << "ZELVAR_TEST_PG is not set"; \
    } while (0)
