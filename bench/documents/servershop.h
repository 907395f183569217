// An installation's copy on a database server (benchserver.h) for the server cases of a
// benchmark program: the embedded installation is seeded first and copied over.
#pragma once

#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "bench/documents/shopinstallation.h"
#include "benchserver.h"
#include "core/corecontext.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/schema/databasecopy.h"

// An installation's copy on a database server: the embedded one seeds it (seeding row by row over
// the connection would take far longer) and still types the documents; the rules run on the copy.
class ServerShop {
  public:
    explicit ServerShop(std::unique_ptr<ShopInstallation> embedded)
        : embedded_(std::move(embedded)) {
        TDatabase::CreateServerDatabase(server_.conninfo());
        db_ = std::make_unique<TDatabase>(QStringLiteral("BENCHSERVER"), AliasConfig::BaseAlias());
        CopyDatabase(embedded_->database(), *db_);
        db_->Open();
        ctx_ = embedded_->context();
        ctx_.database = db_.get();
    }
    ~ServerShop() {
        db_.reset();
        TDatabase::ReleaseAll();
    }
    ServerShop(const ServerShop&) = delete;
    ServerShop& operator=(const ServerShop&) = delete;

    const char* label() const { return embedded_->size().label; }
    ShopInstallation& embedded() { return *embedded_; }
    const CoreContext& context() const { return ctx_; }
    TDatabase& database() { return *db_; }
    PGconn* raw() { return server_.raw; }
    long count(const char* table) {
        const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
        PGresult* r = PQexec(server_.raw, sql.c_str());
        const long n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atol(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    }

  private:
    std::unique_ptr<ShopInstallation> embedded_;
    BenchServer server_;  // after the installation: its aliases name the server
    std::unique_ptr<TDatabase> db_;
    CoreContext ctx_;
};
