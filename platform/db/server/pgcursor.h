// Internal: the one cursor of a PgConnection's session, for reads a caller may stop early, and
// the read sent along another command (a write, a write transaction's start, a read).
// Invariant: while the cursor is open no other command runs beside it (the connection displaces
// it first), and it owns a transaction only when it opened one; rows read along a command are
// never older than the last command. Both are gone with the session.
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/server/pgsession.h"
#include "platform/db/server/pgstatementcache.h"

namespace zelvar::db {

class PgCursor final : public PgSessionListener {
  public:
    PgCursor(PgSession& session, PgStatementCache& statements)
        : session_(session), statements_(statements) {}
    ~PgCursor() override { dropAlongRead(); }
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    // Whether p can be read through a cursor (a plain read of one statement).
    static bool readsLazily(const PgPrepared& p);
    // Opens the cursor over p and fetches its first rows (the caller owns the result); own: it
    // opens a read-only transaction of its own, ended with it.
    pg_result* open(const std::shared_ptr<PgPrepared>& p, const std::vector<QByteArray>& values,
                    const std::vector<bool>& nulls, const std::vector<int>& formats, int rows,
                    const void* owner, const std::function<void()>& displaced, bool own);
    // The cursor's next rows (rows < 0: the rest); it closes when they are its last.
    pg_result* fetch(int rows);
    void close();
    bool isOpen() const { return open_; }
    bool ownedBy(const void* owner) const { return open_ && owner_ == owner; }
    // In the transaction it opened for itself.
    bool ownTransaction() const { return transaction_; }
    // Another command is to run: the reader is told (it reads the rest, or leaves it) and the
    // cursor closed; an end of the session this meets fails the reader, not the command.
    void displace();

    // A read (p with these values) to send with the next write of the session's own tables
    // outside a transaction, or the start of a write transaction; withRead: with the next read.
    void readAlong(const std::shared_ptr<PgPrepared>& p, const std::vector<QByteArray>& values,
                   const std::vector<bool>& nulls, const std::vector<int>& formats, bool withRead);
    // Whether a read waits to go with the next write (or withRead: read).
    bool alongWaiting(bool withRead = false) const {
        return along_ && along_->withRead == withRead;
    }
    // The waiting read, its statement prepared, as a sender into a pipeline the caller syncs
    // (empty when none waits); its answer goes to alongAnswered (null: none came).
    std::function<bool()> alongSender();
    void alongAnswered(pg_result* r);
    bool alongRead() const { return bool(alongRead_); }
    // The write of p sent with the waiting read, whose rows are kept; its result unchecked, or
    // null when the write is to be made again alone (the read failed, and the write with it).
    pg_result* writeWithAlong(const std::shared_ptr<PgPrepared>& p,
                              const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                              const std::vector<int>& formats);
    // The read p sent with the waiting read (and that one in a savepoint of its own when
    // inTransaction), whose rows are kept; p's result unchecked.
    pg_result* readWithAlong(const std::shared_ptr<PgPrepared>& p,
                             const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                             const std::vector<int>& formats, bool inTransaction);
    // The rows read along the last write, if p with these values is that read; dropped else.
    pg_result* takeAlongRead(const PgPrepared& p, const std::vector<QByteArray>& values,
                             const std::vector<bool>& nulls, const std::vector<int>& formats);
    void dropAlongRead();

    void sessionGone() override {
        forget();
        dropAlongRead();
        alongSent_.reset();
    }

  private:
    // p sent with the waiting read in one pipeline (the read between the commands before and
    // after, when given): every result; the read is dropped and the error raised when none came.
    std::vector<pg_result*> sendWithAlong(const std::shared_ptr<PgPrepared>& p,
                                          const std::vector<QByteArray>& values,
                                          const std::vector<bool>& nulls,
                                          const std::vector<int>& formats, const char* before,
                                          const char* after);
    static QByteArray fetchSql(int rows);
    pg_result* fetched(pg_result* r, int rows);
    // The cursor is gone (closed, failed, or its session ended); whether it had a transaction of
    // its own.
    bool forget();

    PgSession& session_;
    PgStatementCache& statements_;
    bool open_ = false;
    bool transaction_ = false;  // in the transaction opened for it
    const void* owner_ = nullptr;
    std::function<void()> displaced_;
    // A read with its values, to send with the next write (along_) or sent and read (alongRead_,
    // its result in rows).
    struct Along {
        std::shared_ptr<PgPrepared> p;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::vector<int> formats;
        bool withRead = false;  // goes with the next read, not the next write
        pg_result* rows = nullptr;
    };
    std::unique_ptr<Along> along_, alongRead_, alongSent_;
};

}  // namespace zelvar::db
