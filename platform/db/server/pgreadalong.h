// Internal: the read a PgConnection's session sends along another command, in the same round
// trip: with a write of the session's own tables outside a transaction (the total a typed line
// refreshes once the line is stored), with the start of a write transaction (read under its
// lock), or with another read; and the rows it brought, for the very next statement if that is
// the same read with the same values. Invariant: the rows read along are never older than the
// last command (any other command drops them), and a read that fails along a command costs that
// command nothing; the rows go with the session, the read still waiting does not (nothing of it
// was on the server).
#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/server/pgsession.h"
#include "platform/db/server/pgstatementcache.h"

namespace zelvar::db {

class PgReadAlong final : public PgSessionListener {
  public:
    PgReadAlong(PgSession& session, PgStatementCache& statements)
        : session_(session), statements_(statements) {}
    ~PgReadAlong() override { drop(); }
    PgReadAlong(const PgReadAlong&) = delete;
    PgReadAlong& operator=(const PgReadAlong&) = delete;

    // A read (p with these values) to send with the next write of the session's own tables
    // outside a transaction, or the start of a write transaction; withRead: with the next read.
    void want(const std::shared_ptr<PgPrepared>& p, const std::vector<QByteArray>& values,
              const std::vector<bool>& nulls, const std::vector<int>& formats, bool withRead);
    // Whether a read waits to go with the next write (or withRead: read).
    bool waiting(bool withRead = false) const { return waiting_ && waiting_->withRead == withRead; }
    // The waiting read, its statement prepared, as a sender into a pipeline the caller syncs
    // (empty when none waits); its answer goes to answered (null: none came).
    std::function<bool()> sender();
    void answered(pg_result* r);
    // Whether rows read along the last command are kept.
    bool hasRows() const { return bool(read_); }
    // The write of p sent with the waiting read, whose rows are kept; its result unchecked, or
    // null when the write is to be made again alone (the read failed, and the write with it).
    pg_result* writeWith(const std::shared_ptr<PgPrepared>& p,
                         const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                         const std::vector<int>& formats);
    // The read p sent with the waiting read (and that one in a savepoint of its own when
    // inTransaction), whose rows are kept; p's result unchecked.
    pg_result* readWith(const std::shared_ptr<PgPrepared>& p, const std::vector<QByteArray>& values,
                        const std::vector<bool>& nulls, const std::vector<int>& formats,
                        bool inTransaction);
    // The rows read along the last command, if p with these values is that read; dropped else.
    pg_result* take(const PgPrepared& p, const std::vector<QByteArray>& values,
                    const std::vector<bool>& nulls, const std::vector<int>& formats);
    void drop();

    void sessionGone() override {
        drop();
        sent_.reset();
    }

  private:
    // p sent with the waiting read in one pipeline (the read between the commands before and
    // after, when given): every result; the read is dropped and the error raised when none came.
    std::vector<pg_result*> sendWith(const std::shared_ptr<PgPrepared>& p,
                                     const std::vector<QByteArray>& values,
                                     const std::vector<bool>& nulls,
                                     const std::vector<int>& formats, const char* before,
                                     const char* after);

    PgSession& session_;
    PgStatementCache& statements_;
    // A read with its values: waiting to go with the next command, sent with it, or sent and read
    // (its result in rows).
    struct Along {
        std::shared_ptr<PgPrepared> p;
        std::vector<QByteArray> values;
        std::vector<bool> nulls;
        std::vector<int> formats;
        bool withRead = false;  // goes with the next read, not the next write
        pg_result* rows = nullptr;
    };
    std::unique_ptr<Along> waiting_, sent_, read_;
};

}  // namespace zelvar::db
