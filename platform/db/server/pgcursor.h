// Internal: the one cursor of a PgConnection's session, for reads a caller may stop early.
// Invariant: while the cursor is open no other command runs beside it (the connection displaces
// it first), and it owns a transaction only when it opened one. It is gone with the session.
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

    void sessionGone() override { forget(); }

  private:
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
};

}  // namespace zelvar::db
