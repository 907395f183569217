// Internal: copies a database file's log back into the file on a thread of its own, so that a
// commit never waits for it.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace zelvar::db {

// SQLite copies the log into the file after the commit that passes its bound, inside that
// commit's call: in a large shop every page of the log is a page of its own, so the clerk whose
// save passes the bound waits for hundreds of pages and a sync of the file. Here the commit only
// asks; the copy runs beside it on a connection of its own, which neither takes the write lock
// nor keeps a reader waiting, and copies only what every reader is done with (a passive
// checkpoint, as SQLite's own).
class WalCheckpointer {
  public:
    // Watches db's commits to its main file; db must outlive this.
    explicit WalCheckpointer(sqlite3* db);
    // Waits for a copy under way.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Frames in the log past which a commit asks for a copy: SQLite's own bound.
    static constexpr int kFrames = 1000;
    // Frames committed during a copy that the next commit copies itself.
    static constexpr int kCatchUp = 300;
    // Frames past which a commit copies the log itself.
    static constexpr int kMostFrames = 4 * kFrames;

  private:
    static int onCommit(void* self, sqlite3* db, const char* schema, int frames);
    void run();
    // Copies the log; the frames copied when that was the whole log, else 0.
    int checkpoint();

    QByteArray file_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool asked_ = false, running_ = false, stop_ = false;
    int copied_ = 0;  // the whole log when the last copy ended
    int frames_ = 0;  // the log after the last commit
    std::thread thread_;
};

}  // namespace zelvar::db
