// Online-backup copies of a folder's database files for the archive.
#include "maintenance/databasesnapshot.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"

namespace {

// One file copied page by page inside a single read transaction: the copy is the database as one
// commit left it, whatever writers do meanwhile (WAL lets them go on).
bool copyDatabase(const QString& from, const QString& to, QString& error) {
    sqlite3* src = nullptr;
    sqlite3* dst = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(from).constData(), &src, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_open_v2(QFile::encodeName(to).constData(), &dst,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(src, TDatabase::BusyTimeout());
        // A temporary copy: a crash loses only the backup being made, so no syncs.
        sqlite3_exec(dst, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            ok = sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE;
        }
        // The copy stands alone: no WAL beside it in the archive.
        if (ok)
            ok = sqlite3_exec(dst, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) ==
                 SQLITE_OK;
    }
    if (!ok) error = QString::fromUtf8(sqlite3_errmsg(dst ? dst : src));
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

}  // namespace

DatabaseSnapshot::DatabaseSnapshot(const QString& folder) {
    if (!temp_.isValid()) {
        ok_ = false;
        error_ = temp_.errorString();
        return;
    }
    const QDir dir(folder);
    for (const QString& name : TDatabase::DatabaseFiles()) {
        const QString live = QFileInfo(dir.absoluteFilePath(name)).absoluteFilePath();
        for (const char* journal : {"-wal", "-shm", "-journal"})
            excluded_.insert(live + QLatin1String(journal));
        if (!QFileInfo::exists(live)) continue;
        const QString copy = temp_.filePath(name);
        if (!copyDatabase(live, copy, error_)) {
            ok_ = false;
            return;
        }
        substitutes_.insert(live, copy);
    }
}

void DatabaseSnapshot::applyTo(TQvBackupFile& component) const {
    component.SourceSubstitutes = substitutes_;
    component.ExcludedFiles = excluded_;
}
