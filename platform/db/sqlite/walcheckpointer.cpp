// Internal: the log copied into the file beside the commits.
#include "platform/db/sqlite/walcheckpointer.h"

#include <sqlite3.h>

#include <cstring>

namespace zelvar::db {

WalCheckpointer::WalCheckpointer(sqlite3* db) {
    if (const char* name = sqlite3_db_filename(db, "main")) file_ = name;
    // Takes the place of SQLite's own copy after the commit.
    if (!file_.isEmpty()) sqlite3_wal_hook(db, &WalCheckpointer::onCommit, this);
}

WalCheckpointer::~WalCheckpointer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

// Called after the commit, its write lock released.
int WalCheckpointer::onCommit(void* self, sqlite3* db, const char* schema, int frames) {
    auto* c = static_cast<WalCheckpointer*>(self);
    if (std::strcmp(schema, "main") != 0) return SQLITE_OK;
    {
        std::lock_guard lock(c->mutex_);
        // Fewer frames than last time: the log was begun anew, what was copied of it is gone.
        if (frames < c->frames_) c->copied_ = 0;
        c->frames_ = frames;
        if (frames < kFrames) return SQLITE_OK;
        const bool copying = c->asked_ || c->running_;
        // Only a writer that begins with the whole log in the file begins the log anew: the few
        // frames committed while the thread copied are copied here, or the log would only grow.
        const bool catchUp =
            !copying && c->copied_ > 0 && c->copied_ <= frames && frames - c->copied_ <= kCatchUp;
        // Writes back to back outrun the thread: past this the commit copies as SQLite would.
        if (!catchUp && frames < kMostFrames) {
            if (!copying) {
                c->asked_ = true;
                if (!c->thread_.joinable()) c->thread_ = std::thread([c] { c->run(); });
                c->wake_.notify_one();
            }
            return SQLITE_OK;
        }
        c->copied_ = 0;
    }
    // Busy at once while the thread copies; the next commit tries again.
    sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return asked_ || stop_; });
        if (stop_) return;
        asked_ = false;
        running_ = true;
        lock.unlock();
        const int copied = checkpoint();
        lock.lock();
        running_ = false;
        copied_ = copied;
    }
}

// A connection only for the copy, closed after it: nothing stays open on the file between copies.
// A failure leaves the log as it was, to be copied next time or when the file is closed.
int WalCheckpointer::checkpoint() {
    sqlite3* db = nullptr;
    int logged = -1, copied = -1;
    const bool done =
        sqlite3_open_v2(file_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        // The file synced before its log is begun anew, as the program's connections sync.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) == SQLITE_OK &&
        // A read finds the log; a connection that has read nothing has none to copy.
        sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) ==
            SQLITE_OK;
    sqlite3_close_v2(db);
    // Frames short of the end stay for the next copy.
    return done && copied == logged ? copied : 0;
}

}  // namespace zelvar::db
