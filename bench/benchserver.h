// BenchServer: a database of one benchmark's own on a database server, for the server cases of a
// benchmark program. The server is that of ZELVAR_TEST_PG when it is set; otherwise the program
// starts one throwaway server through scripts/pg-test-server on first use and stops it when it
// exits. The aliases name the database (SERVER=), so the layer side opens it as a program would,
// and a raw libpq connection on the same database serves the raw side of each case.
#pragma once

#include <libpq-fe.h>

#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "servertestdatabase.h"

namespace benchserver {

// The program's own server, when none was given.
class ThrowawayServer {
  public:
    static void EnsureRunning() {
        if (ServerTestDatabase::Available()) return;
        static ThrowawayServer server;
    }

  private:
    ThrowawayServer() {
        // A folder of its own under the temporary folder: the script hands it to the server's
        // user, who could not enter a folder of ours.
        dir_.setAutoRemove(false);
        if (!dir_.isValid() || script("start") != 0)
            throw std::runtime_error("the throwaway database server did not start");
        qputenv("ZELVAR_TEST_PG",
                ("host=" + dir_.path() + " user=postgres dbname=zelvartest").toUtf8());
    }
    ~ThrowawayServer() {
        script("stop");
        qunsetenv("ZELVAR_TEST_PG");
    }
    int script(const char* action) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(ZELVAR_SOURCE_DIR "/scripts/pg-test-server"),
                {QString::fromLatin1(action), dir_.path()});
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit ? p.exitCode()
                                                                                   : -1;
    }
    QTemporaryDir dir_;
};

}  // namespace benchserver

class BenchServer {
  public:
    BenchServer() {
        benchserver::ThrowawayServer::EnsureRunning();
        db_ = std::make_unique<ServerTestDatabase>();
        AliasConfig::SetConfigFile(dir_.path() + "/aliases.ini");
        for (const QString& alias : {AliasConfig::BaseAlias(), AliasConfig::SharedAlias()})
            AliasConfig::SetAliasParams(alias, {{QStringLiteral("SERVER"), db_->conninfo()}});
        TDatabase::SetWorkFolder(dir_.path());
        raw = PQconnectdb(db_->conninfo().toUtf8().constData());
        if (PQstatus(raw) != CONNECTION_OK)
            throw std::runtime_error(std::string("bench server: ") + PQerrorMessage(raw));
    }
    ~BenchServer() {
        PQfinish(raw);
        TDatabase::ReleaseAll();
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    const QString& conninfo() const { return db_->conninfo(); }
    // Statements of the raw side that set up or check a case; throw on an error.
    void Exec(const QString& sql) { db_->Exec(sql); }

    PGconn* raw = nullptr;

  private:
    QTemporaryDir dir_;
    std::unique_ptr<ServerTestDatabase> db_;
};
