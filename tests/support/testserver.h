// A fresh database on the test server for one test, dropped afterwards. The test command gives the
// server as ZELVAR_TEST_PG (a libpq connection string to a database there); without it, tests on
// the server engine skip. Each test gets a database of its own so tests run in parallel.
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <atomic>
#include <stdexcept>

class TestServerDatabase {
  public:
    static QString server() { return QString::fromLocal8Bit(qgetenv("ZELVAR_TEST_PG")).trimmed(); }
    static bool available() { return !server().isEmpty(); }

    TestServerDatabase() {
        static std::atomic<int> made{0};
        name_ = QStringLiteral("zelvar_t%1_%2_%3")
                    .arg(getpid())
                    .arg(++made)
                    .arg(reinterpret_cast<quintptr>(this) % 100000);
        // Binary order and UTF-8, whatever the server's defaults: the embedded engine's order.
        admin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE "
                             "'C' LC_CTYPE 'C'")
                  .arg(name_));
        connection_ = withDatabase(server(), name_);
    }
    ~TestServerDatabase() {
        try {
            admin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        } catch (...) {
        }
    }
    TestServerDatabase(const TestServerDatabase&) = delete;
    TestServerDatabase& operator=(const TestServerDatabase&) = delete;

    const QString& connection() const { return connection_; }
    const QString& name() const { return name_; }

    // The same server, another database.
    static QString withDatabase(const QString& server, const QString& database) {
        if (server.startsWith(QLatin1String("postgres"))) {
            QUrl url(server);
            url.setPath("/" + database);
            return url.toString();
        }
        return server + QStringLiteral(" dbname=") + database;
    }

  private:
    static void admin(const QString& sql) {
        PGconn* c = PQconnectdb(server().toUtf8().constData());
        if (PQstatus(c) != CONNECTION_OK) {
            const std::string why = PQerrorMessage(c);
            PQfinish(c);
            throw std::runtime_error("test server: " + why);
        }
        PGresult* r = PQexec(c, sql.toUtf8().constData());
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        const std::string why = PQerrorMessage(c);
        PQclear(r);
        PQfinish(c);
        if (!ok) throw std::runtime_error("test server: " + why);
    }

    QString name_;
    QString connection_;
};
