// The tests' own databases on the throwaway server.
#include "servertestdatabase.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace {

QString server() { return QString::fromLocal8Bit(qgetenv("ZELVAR_TEST_PG")); }

// The server's connection string with another database: parsed and written out again, so a URI
// and a keyword/value string both work.
QString withDatabase(const QString& connection, const QString& db) {
    char* err = nullptr;
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> options(
        PQconninfoParse(connection.toUtf8().constData(), &err), &PQconninfoFree);
    if (!options) {
        const std::string message = err ? err : "invalid connection string";
        PQfreemem(err);
        throw std::runtime_error("ZELVAR_TEST_PG: " + message);
    }
    QStringList parts;
    // libpq lists every keyword it knows, set or not; unset ones are skipped but dbname, always
    // written with the new name. Values are quoted with backslash and quote escaped, so password
    // O'k becomes password='O\'k'.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o) {
        const bool isDb = qstrcmp(o->keyword, "dbname") == 0;
        if (!o->val && !isDb) continue;
        QString value = isDb ? db : QString::fromUtf8(o->val);
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        value.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        parts << QString::fromLatin1(o->keyword) + QStringLiteral("='") + value + QLatin1Char('\'');
    }
    return parts.join(QLatin1Char(' '));
}

// PQconnectdb returns an object even on failure, so it is finished here after its error text is
// copied.
pg_conn* connect(const QString& conninfo) {
    PGconn* c = PQconnectdb(conninfo.toUtf8().constData());
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(c);
        PQfinish(c);
        throw std::runtime_error("test server: " + message);
    }
    return c;
}

// A statement without rows and a query both succeed; the message is copied before PQclear frees
// the result it lives in.
void exec(PGconn* c, const QString& sql) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    const std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(sql.toStdString() + ": " + message);
}

}  // namespace

bool ServerTestDatabase::Available() { return !server().isEmpty(); }

ServerTestDatabase::ServerTestDatabase() {
    // Process id, a counter shared by every instance in the process, and eight zero-padded hex
    // digits of randomness: pid 4242, first instance, random 0x1a2b gives zt_4242_0_00001a2b.
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("zt_%1_%2_%3")
                .arg(getpid())
                .arg(counter++)
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The admin connection is finished on both paths and the creation error rethrown.
    PGconn* admin = connect(server());
    try {
        // template0: nobody is ever connected to it, so parallel tests never block each other.
        // In the cluster's locale, as a shop's database is made: the program's texts compare
        // alike in any (scripts/pg-test-server makes clusters of other locales).
        exec(
            admin,
            QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'").arg(name_));
    } catch (...) {
        PQfinish(admin);
        throw;
    }
    PQfinish(admin);
    // conninfo_ must be set before Exec, since connection() opens conn_ lazily from it. The ALTER
    // DATABASE reaches sessions opened after it, as PostgreSQL applies per-database settings at
    // session start.
    conninfo_ = withDatabase(server(), name_);
    if (const QString setting = IsolationSetting(); !setting.isEmpty())
        Exec(QStringLiteral("ALTER DATABASE \"%1\" SET %2").arg(name_, setting));
}

QString ServerTestDatabase::IsolationSetting() {
    // Only these three exact lowercase spellings, after trimming, are accepted; 'Serializable'
    // throws rather than falling back to the server's default.
    const QString level = QString::fromLocal8Bit(qgetenv("ZELVAR_TEST_ISOLATION")).trimmed();
    if (level.isEmpty()) return {};
    if (level != QLatin1String("read committed") && level != QLatin1String("repeatable read") &&
        level != QLatin1String("serializable"))
        throw std::runtime_error("ZELVAR_TEST_ISOLATION: no such level: " + level.toStdString());
    return QStringLiteral("default_transaction_isolation = '%1'").arg(level);
}

ServerTestDatabase::~ServerTestDatabase() {
    PQfinish(conn_);
    // A fresh admin connection, as conn_ was on the database being dropped; FORCE ends any session
    // still on it. Failures are ignored.
    PGconn* admin = PQconnectdb(server().toUtf8().constData());
    if (PQstatus(admin) == CONNECTION_OK) {
        PQclear(PQexec(admin, QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)")
                                  .arg(name_)
                                  .toUtf8()
                                  .constData()));
        // What the roles had of the database went with it.
        for (const QString& role : roles_)
            PQclear(PQexec(
                admin,
                QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(role).toUtf8().constData()));
    }
    PQfinish(admin);
}

QString ServerTestDatabase::Role(const QString& suffix, const QString& attributes) {
    // Prefixed with the database's unique name so parallel tests never share a role; the name is
    // remembered for the destructor.
    const QString role = name_ + QLatin1Char('_') + suffix;
    Exec(QStringLiteral("CREATE ROLE \"%1\" %2").arg(role, attributes));
    roles_ << role;
    return role;
}

pg_conn* ServerTestDatabase::connection() {
    if (!conn_) conn_ = connect(conninfo_);
    return conn_;
}

void ServerTestDatabase::Exec(const QString& sql) { exec(connection(), sql); }

bool ServerTestDatabase::EndOtherSessions(int waitMs) {
    const QString others = QStringLiteral(
        "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()");
    Exec(QStringLiteral("SELECT pg_terminate_backend(pid) ") + others);
    // waited counts milliseconds in 10 ms steps, and the count is checked before each test of the
    // bound, so even waitMs 0 checks once. With waitMs 25 it checks at 0, 10, 20 and 30 ms, then
    // returns false.
    for (int waited = 0;; waited += 10) {
        if (Column(QStringLiteral("SELECT count(*) ") + others) == QStringList{"0"}) return true;
        if (waited >= waitMs) return false;
        usleep(10000);
    }
}

QStringList ServerTestDatabase::Column(const QString& sql) {
    PGresult* r = PQexec(connection(), sql.toUtf8().constData());
    // Only a row-returning result passes, so a statement without rows throws; PQgetvalue gives an
    // empty string for NULL.
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(sql.toStdString() + ": " + message);
    }
    QStringList values;
    for (int i = 0; i < PQntuples(r); ++i) values << QString::fromUtf8(PQgetvalue(r, i, 0));
    PQclear(r);
    return values;
}
