// The staged restore: write beside, check, exchange.
#include "maintenance/stagedrestore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"

namespace {

// True when name is a restored file's name plus "-wal", "-shm" or "-journal". For example,
// "DATA.db-wal" matches when "DATA.db" is in restored. carryOver skips these, so an old journal
// never sits next to a newly restored database file.
bool isJournalOf(const QString& name, const QSet<QString>& restored) {
    for (const char* journal : {"-wal", "-shm", "-journal"}) {
        const QString suffix = QLatin1String(journal);
        // endsWith is tested first, so chopped only ever removes that same suffix. The remaining
        // base name must itself be among the restored names.
        if (name.endsWith(suffix) && restored.contains(name.chopped(suffix.size()))) return true;
    }
    return false;
}

}  // namespace

// Any stage still listed is deleted. An early return or an exception out of Run therefore leaves
// no staging folder behind while the process lives.
StagedRestore::~StagedRestore() { removeStages(); }

// After a successful exchange each stage path holds the old live folder, so this is also where the
// replaced contents are deleted.
void StagedRestore::removeStages() {
    // Empty entries come from a failed mkdtemp. They are skipped so removeRecursively is never
    // called on an empty path.
    for (const QString& stage : std::as_const(stages_))
        if (!stage.isEmpty()) QDir(stage).removeRecursively();
    stages_.clear();
    // Both maps are cleared together so they always describe the same set of live folders.
    restored_.clear();
}

// One stage per live folder: it is made on the first file of that folder and reused for every
// later one. A failed mkdtemp is stored as an empty string too, so later files of the same folder
// see the same failure without retrying.
QString StagedRestore::stageFor(const QString& folder) {
    if (stages_.contains(folder)) return stages_.value(folder);
    // The stage lies beside the folder, on its file system, so the exchange is one rename.
    const QFileInfo info(folder);
    // The parent is created first because mkdtemp makes only the last path component. For folder
    // "/data/co1" the stage becomes "/data/co1.restore-" plus six generated characters.
    QDir().mkpath(info.absolutePath());
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable byte
    // buffer rather than a temporary.
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral(".restore-XXXXXX"));
    QString stage;
    if (mkdtemp(pattern.data())) stage = QFile::decodeName(pattern);
    stages_.insert(folder, stage);
    return stage;
}

// Hard links (copies where a link cannot be made) of everything in from that the archive did not
// restore, subfolders included, so the exchange loses nothing the restore did not replace.
bool StagedRestore::carryOver(const QString& from, const QString& to,
                              const QSet<QString>& restored) {
    // Hidden and System entries are included so dot files and special files are carried too.
    // NoDotAndDotDot keeps the walk from visiting the folder itself and its parent.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString name = e.fileName();
        const QString target = to + QLatin1Char('/') + name;
        // Only real subfolders are walked. A symbolic link to a folder falls through to the link
        // branch and is recreated, not followed. Below the top level the restored set is empty, so
        // every file there is carried unless the target already has it.
        if (e.isDir() && !e.isSymLink()) {
            if (!QDir().mkpath(target) || !carryOver(e.absoluteFilePath(), target, {}))
                return false;
            continue;
        }
        // Anything already in the stage, restored or carried earlier, is kept and never
        // overwritten.
        if (restored.contains(name) || isJournalOf(name, restored) || QFileInfo::exists(target))
            continue;
        if (e.isSymLink()) {
            if (!QFile::link(e.symLinkTarget(), target)) return false;
            continue;
        }
        // A hard link shares the file's data with the live folder at no copying cost. Where the
        // link cannot be made, a full copy is tried. If both fail, the whole carry-over fails.
        if (::link(QFile::encodeName(e.absoluteFilePath()).constData(),
                   QFile::encodeName(target).constData()) != 0 &&
            !QFile::copy(e.absoluteFilePath(), target))
            return false;
    }
    return true;
}

// The checks run in order and stop at the first failure: user_version readable and within
// 0..SchemaVersion, at least one table, and integrity_check returning "ok". A user_version above
// SchemaVersion fails.
bool StagedRestore::DatabaseIsWhole(const QString& file) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // Reads the first column of the first row as text. It returns false when prepare fails or
        // no row comes back. finalize accepts the null statement left by a failed prepare.
        auto scalar = [&](const char* sql, QByteArray& value) {
            sqlite3_stmt* st = nullptr;
            bool got = false;
            if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW) {
                // The text is copied into value before finalize releases the statement's memory.
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
                got = true;
            }
            sqlite3_finalize(st);
            return got;
        };
        QByteArray version, tables, check;
        ok = scalar("PRAGMA user_version", version) && version.toInt() >= 0 &&
             version.toInt() <= TDatabase::SchemaVersion() &&
             scalar("SELECT count(*) FROM sqlite_master WHERE type='table'", tables) &&
             tables.toInt() > 0 && scalar("PRAGMA integrity_check", check) && check == "ok";
    }
    // Even a failed open yields a handle that must be closed. Closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

// Only the program's database files that this run restored into the stage are checked.
// Carried-over files are links to live files and are not reopened.
bool StagedRestore::verify(const QString& stage, const QSet<QString>& restored) {
    for (const QString& name : TDatabase::DatabaseFiles())
        if (restored.contains(name) && !DatabaseIsWhole(stage + QLatin1Char('/') + name))
            return false;
    return true;
}

bool StagedRestore::Run(const QString& archiveName, const QString& targetDir) {
    // Each run starts with no stages and a clear failure flag, so nothing from a previous run is
    // exchanged.
    removeStages();
    stageFailed_ = false;
    // An existing handler runs first and can still refuse a file or change its path; only a file
    // it lets through is redirected into a stage.
    auto previous = component_.OnRestoreFile;
    // The lambda captures by reference and is only valid during Restore. Reset puts the previous
    // handler back on every exit, exceptions included.
    component_.OnRestoreFile = [&](TQvBackupFile* c, QString& path, std::int32_t fa,
                                   bool& doRestore) {
        if (previous) previous(c, path, fa, doRestore);
        if (!doRestore) return;
        const QFileInfo info(path);
        // cleanPath gives "/a/b/../b" and "/a/b" one key, and so one stage.
        const QString folder = QDir::cleanPath(info.absolutePath());
        const QString stage = stageFor(folder);
        if (stage.isEmpty()) {
            // Nowhere beside the folder to write: the restore stops before touching anything.
            stageFailed_ = true;
            doRestore = false;
            c->Stop();
            return;
        }
        // The bare name is recorded per live folder. carryOver and verify use it, while the
        // component writes to the rewritten path inside the stage.
        restored_[folder].insert(info.fileName());
        path = stage + QLatin1Char('/') + info.fileName();
    };
    struct Reset {
        TQvBackupFile& c;
        std::function<void(TQvBackupFile*, QString&, std::int32_t, bool&)> handler;
        ~Reset() { c.OnRestoreFile = handler; }
    } reset{component_, previous};

    bool ok = false;
    try {
        // A Restore that reports success still fails the run when any folder had no stage.
        ok = component_.Restore(archiveName, targetDir) && !stageFailed_;
    } catch (...) {
        // Stages are removed before the exception goes on, so none outlive the failure.
        removeStages();
        throw;
    }
    if (ok) {
        // The loop stops at the first folder that cannot be carried over or verified. Then every
        // stage is removed and no live folder has been touched.
        for (auto it = stages_.cbegin(); ok && it != stages_.cend(); ++it) {
            const QSet<QString> restored = restored_.value(it.key());
            ok = carryOver(it.key(), it.value(), restored) && verify(it.value(), restored);
        }
    }
    if (!ok) {
        removeStages();
        return false;
    }
    // Every staged folder is whole: each takes its live folder's place in one step. The old
    // folder ends up under the stage's name and goes with it.
    for (auto it = stages_.cbegin(); it != stages_.cend(); ++it) {
        const QByteArray live = QFile::encodeName(it.key());
        const QByteArray stage = QFile::encodeName(it.value());
        // When the live folder exists, RENAME_EXCHANGE swaps the two paths atomically. Otherwise
        // RENAME_NOREPLACE moves the stage into place and fails if something has appeared at that
        // path meanwhile.
        const unsigned flags = QFileInfo::exists(it.key()) ? RENAME_EXCHANGE : RENAME_NOREPLACE;
        // A failing rename clears ok but the loop carries on, so the other folders are still
        // exchanged.
        if (renameat2(AT_FDCWD, stage.constData(), AT_FDCWD, live.constData(), flags) != 0)
            ok = false;
    }
    // Exchanged stages now hold the old folders, and stages not exchanged hold staged files; both
    // are deleted here.
    removeStages();
    return ok;
}
