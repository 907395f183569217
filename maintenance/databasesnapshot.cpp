// Database snapshots read page by page inside one read transaction while the archive is written.
#include "maintenance/databasesnapshot.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#include "maintenance/qvbackupfile.h"
#include "platform/db/database.h"

namespace {

void put32(char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = char((v >> (24 - 8 * i)) & 0xFF);
}

// The header a standalone copy made through the online backup carries (archives have always
// held such copies, and their bytes stay the same): the copy's commits set the schema cookie to
// 1 and the change counter to 1, one more when the copy was taken out of WAL mode, and stamp the
// library's version; the page count is the source's.
void asStandaloneCopy(char* header, std::uint32_t pages) {
    std::uint32_t counter = 1;
    if (header[19] == 2) {
        header[18] = header[19] = 1;
        counter = 2;
    }
    put32(header + 24, counter);
    put32(header + 28, pages);
    put32(header + 40, 1);
    put32(header + 92, counter);
    put32(header + 96, std::uint32_t(sqlite3_libversion_number()));
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

sqlite3* open(const QString& file, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, flags, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, TDatabase::BusyTimeout());
    return db;
}

// A database file's pages, read through the connection that holds the read transaction: the
// transaction began with every commit in the database file itself (the log checkpointed to its
// end), so no checkpoint can write into that file before the transaction ends, whatever other
// connections commit meanwhile.
class PageStream : public TBackupSource {
  public:
    PageStream(sqlite3* db, sqlite3_file* file, std::int64_t pageSize, std::int64_t pages)
        : db_(db), file_(file), size_(pageSize * pages), pages_(pages) {}
    ~PageStream() override { release(); }
    std::int64_t Size() const override { return size_; }
    std::int64_t Read(char* data, std::int64_t max) override {
        // Read to its end once already: a second archive would get no bytes.
        if (!db_) return -1;
        const std::int64_t n = std::min(max, size_ - at_);
        if (n <= 0) {
            release();
            return 0;
        }
        if (file_->pMethods->xRead(file_, data, int(n), at_) != SQLITE_OK) {
            release();
            return -1;
        }
        if (at_ == 0) {
            char header[100];
            std::memcpy(header, data, size_t(std::min<std::int64_t>(n, 100)));
            asStandaloneCopy(header, std::uint32_t(pages_));
            std::memcpy(data, header, size_t(std::min<std::int64_t>(n, 100)));
        }
        at_ += n;
        return n;
    }

  private:
    // Ends the read transaction as soon as the pages are read: the log is checkpointed again
    // however long whoever made the snapshot keeps it.
    void release() {
        sqlite3_close(db_);
        db_ = nullptr;
        file_ = nullptr;
    }
    sqlite3* db_;
    sqlite3_file* file_;
    std::int64_t size_, pages_;
    std::int64_t at_ = 0;
};

// A copy made beforehand through the online backup, for a database whose log cannot be
// checkpointed to its end now (another connection reads an older state) or that keeps a
// rollback journal (a reader there would hold every writer off while the archive is written).
class CopyStream : public TBackupSource {
  public:
    explicit CopyStream(const QString& path) : file_(path) {}
    bool open() { return file_.open(QIODevice::ReadOnly); }
    std::int64_t Size() const override { return file_.size(); }
    std::int64_t Read(char* data, std::int64_t max) override {
        if (ended_) return -1;
        std::int64_t got = 0;
        while (got < max) {
            const qint64 n = file_.read(data + got, max - got);
            if (n < 0) return -1;
            if (n == 0) break;
            got += n;
        }
        if (got == 0) ended_ = true;
        return got;
    }

  private:
    QFile file_;
    bool ended_ = false;
};

// One file copied page by page inside a single read transaction, taken out of WAL mode: the
// database as one commit left it, whatever writers do meanwhile.
bool copyDatabase(const QString& from, const QString& to, QString& error) {
    sqlite3* src = open(from, SQLITE_OPEN_READONLY);
    sqlite3* dst = src ? open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) : nullptr;
    bool ok = false;
    if (dst) {
        // A temporary copy: a crash loses only the backup being made, so no syncs.
        exec(dst, "PRAGMA synchronous=OFF");
        if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main")) {
            int rc;
            do {
                rc = sqlite3_backup_step(b, -1);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(20);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            ok = sqlite3_backup_finish(b) == SQLITE_OK && rc == SQLITE_DONE;
        }
        ok = ok && exec(dst, "PRAGMA journal_mode=DELETE");
    }
    if (!ok)
        error = dst || src ? QString::fromUtf8(sqlite3_errmsg(dst ? dst : src))
                           : QStringLiteral("cannot open %1").arg(from);
    sqlite3_close(src);
    sqlite3_close(dst);
    return ok;
}

// The snapshot read in place: the log checkpointed to its end while a write transaction holds
// other writers off, then the read transaction begun on the database file alone. Null when the
// file keeps a rollback journal or the log cannot be checkpointed to its end now.
std::shared_ptr<TBackupSource> readInPlace(const QString& file) {
    sqlite3* writer = open(file, SQLITE_OPEN_READWRITE);
    sqlite3* checkpointer = open(file, SQLITE_OPEN_READWRITE);
    sqlite3* reader = open(file, SQLITE_OPEN_READONLY);
    sqlite3_stmt* st = nullptr;
    int logged = -1, checkpointed = -1;
    std::int64_t pageSize = 0, pages = 0;
    const bool checkpointedToTheEnd =
        writer && checkpointer && reader && exec(writer, "BEGIN IMMEDIATE") &&
        sqlite3_prepare_v2(reader, "SELECT journal_mode FROM pragma_journal_mode", -1, &st,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0 &&
        exec(checkpointer, "SELECT count(*) FROM sqlite_master") &&
        sqlite3_wal_checkpoint_v2(checkpointer, "main", SQLITE_CHECKPOINT_PASSIVE, &logged,
                                  &checkpointed) == SQLITE_OK &&
        logged >= 0 && logged == checkpointed;
    sqlite3_finalize(st);
    st = nullptr;
    if (checkpointedToTheEnd && exec(reader, "BEGIN; SELECT count(*) FROM sqlite_master") &&
        sqlite3_prepare_v2(reader,
                           "SELECT page_size, page_count FROM pragma_page_size, "
                           "pragma_page_count",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
        pageSize = sqlite3_column_int64(st, 0);
        pages = sqlite3_column_int64(st, 1);
    }
    sqlite3_finalize(st);
    if (writer) exec(writer, "ROLLBACK");
    sqlite3_close(writer);
    sqlite3_close(checkpointer);
    std::shared_ptr<TBackupSource> stream;
    sqlite3_file* fd = nullptr;
    if (pageSize > 0 && pages > 0 &&
        sqlite3_file_control(reader, "main", SQLITE_FCNTL_FILE_POINTER, &fd) == SQLITE_OK && fd &&
        fd->pMethods) {
        stream = std::make_shared<PageStream>(reader, fd, pageSize, pages);
        reader = nullptr;
    }
    sqlite3_close(reader);
    return stream;
}

}  // namespace

DatabaseSnapshot::DatabaseSnapshot(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : TDatabase::DatabaseFiles()) {
        const QString live = QFileInfo(dir.absoluteFilePath(name)).absoluteFilePath();
        for (const char* journal : {"-wal", "-shm", "-journal"})
            excluded_.insert(live + QLatin1String(journal));
        if (!QFileInfo::exists(live)) continue;
        std::shared_ptr<TBackupSource> stream = readInPlace(live);
        if (!stream) {
            if (!temp_) temp_ = std::make_unique<QTemporaryDir>();
            const QString copy = temp_->filePath(name);
            auto copied = std::make_shared<CopyStream>(copy);
            if (!temp_->isValid()) {
                error_ = temp_->errorString();
            } else if (copyDatabase(live, copy, error_) && copied->open()) {
                stream = copied;
            } else if (error_.isEmpty()) {
                error_ = QStringLiteral("cannot read %1").arg(copy);
            }
        }
        if (!stream) {
            ok_ = false;
            streams_.clear();
            return;
        }
        streams_.insert(live, std::move(stream));
    }
}

DatabaseSnapshot::~DatabaseSnapshot() = default;

void DatabaseSnapshot::applyTo(TQvBackupFile& component) const {
    component.SourceStreams = streams_;
    component.ExcludedFiles = excluded_;
}
