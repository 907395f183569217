// A temporary database folder for one benchmark run: the alias ZELVAR on it, and a raw SQLite
// handle on the same file (with our SQL functions, which the translated statements call) for the
// raw side of each case.
#pragma once

#include <sqlite3.h>

#include <QTemporaryDir>

#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/sqlite/sqliteconnection.h"

struct BenchFolder {
    QTemporaryDir dir;
    QString folder;
    sqlite3* raw = nullptr;

    BenchFolder() {
        folder = dir.path() + "/data";
        AliasConfig::SetConfigFile(dir.path() + "/aliases.ini");
        AliasConfig::Add("ZELVAR", folder);
        TDatabase::SetWorkFolder(dir.path());
        TDatabase::CreateDatabase(folder);
        sqlite3_open_v2((folder + "/" + TDatabase::DatabaseFileName()).toUtf8().constData(), &raw,
                        SQLITE_OPEN_READWRITE, nullptr);
        zelvar::db::registerSqlFunctions(raw);
        sqlite3_busy_timeout(raw, 5000);
    }
    ~BenchFolder() {
        sqlite3_close_v2(raw);
        TDatabase::ReleaseAll();
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
};
