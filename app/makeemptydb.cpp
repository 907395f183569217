// Build tool: writes the empty company database (every registered table with its seed rows) into
// the folder named on its command line, for the installer to carry.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "app/alltables.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/schema/schemaregistry.h"
#include "platform/db/store.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zelvar_makedb <folder>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir(folder).removeRecursively();
    try {
        RegisterEveryTable();
        TDatabase::CreateDatabase(folder);
        SchemaRegistry::Upgrade(folder);
        TDatabase::ReleaseAll();
        zelvar::db::Store::releaseAll();
    } catch (const EDatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.Message().toLocal8Bit().constData());
        return 1;
    }
    // The carried files stand alone: every write-ahead log is folded back into its file.
    for (const char* name : {"zelvar.sqlite", "zelvar-auto.sqlite"}) {
        sqlite3* db = nullptr;
        const QByteArray path = (folder + "/" + name).toUtf8();
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) !=
                SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", path.constData(), sqlite3_errmsg(db));
            sqlite3_close(db);
            return 1;
        }
        sqlite3_close(db);
    }
    return 0;
}
