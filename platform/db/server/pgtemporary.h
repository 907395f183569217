// Internal: the temporary tables of a PgConnection's session (a form's work copy, a report's
// scratch table), as made on it, so that a session made again gets them again; and the dead rows
// each holds.
//
// A work copy (made with madeWith) comes back with its rows: a person's typed lines outlive a
// server's restart. Its every write returns the rows it left (RETURNING, in the same round trip:
// a typed line costs nothing more), kept here by row id, and a new session gets them back with
// their own row ids and line numbers (which the forms' datasets hold), its numbering going on
// where it stood. Rows written inside a transaction are kept once it commits. A write this cannot
// follow (several statements, a WITH, rows of the caller's own, a rollback to a savepoint after
// one) leaves the copy unfollowed until it is emptied again: its rows are then lost with the
// session, and losses() says so. A report's scratch table, which may be long and is filled and
// read within one action, comes back empty.
//
// Invariant: what is kept for a table is every statement that made it as it now stands (its
// columns, indexes and what madeWith adds), in order; the rows kept of a followed work copy are
// the rows it holds on the session, as of the last commit; its dead rows count since its file
// was last emptied on this session.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/db/server/pgdialect.h"
#include "platform/db/server/pgsession.h"

struct pg_result;

namespace zelvar::db {

class PgTemporaryTables final : public PgSessionListener {
  public:
    explicit PgTemporaryTables(PgSession& session) : session_(session) {}
    // sql (of this shape) ran on the session: a temporary table it made, changed or dropped is
    // noted.
    void note(const QString& sql, const pg::Shape& shape);
    // What was made for the table (lower case) besides its columns and indexes (a work copy's
    // line numbering): made again with it on a new session, and its rows with it. numbering: the
    // sequence of its row ids (an expression of its name), set again where the rows left it.
    void madeWith(const QString& table, const QStringList& statements, const QString& numbering);
    // Whether a CREATE TEMP TABLE IF NOT EXISTS is of a table this session has already: it then
    // changes nothing, and the prepared statements stay (a report that makes its scratch table on
    // every run would otherwise have every statement prepared again).
    bool there(const pg::Text& t);
    // The temporary table of this session t alone writes (lower case), or empty.
    QString target(const pg::Text& t) const;
    // Whether t is one statement writing only a temporary table of this session.
    bool only(const pg::Text& t) const { return !target(t).isEmpty(); }
    // Whether a read of this shape reads a form's work copy (a temporary table made with
    // madeWith) and nothing else: it holds one document's lines, read whole rather than through
    // a cursor and the transaction that needs. A report's scratch table, which may be long, is
    // not.
    bool readsWorkCopy(const pg::Shape& s) const;
    // Nothing vacuums a temporary table: the rows a form's work copy or a report's scratch table
    // deleted stay in its file, and every read of it reads them again. When t deletes every row
    // of one that keeps many, the TRUNCATE to run instead (which empties the file; not every
    // time, as it writes the catalog); else empty.
    QString emptyingInstead(const pg::Text& t);
    // Counts the dead rows t left in a temporary table (changes: its changed rows).
    void noteDeadRows(const pg::Text& t, int changes);

    // What t, a write of a work copy, returns for the rows kept here (after its own RETURNING,
    // if it has one): empty for any other statement, and for a write that needs none (one that
    // empties the copy).
    QString returning(const pg::Text& t) const;
    // Whether t writes a work copy as this follows it: what it wrote comes back with the rows on
    // a new session, and may be written again there.
    bool follows(const pg::Text& t) const;
    // t ran; when it wrote a work copy, r (its result: the rows returning() asked for, from
    // column from on) is what it left there, kept once the transaction it ran in (if any)
    // commits.
    void written(const pg::Text& t, const pg_result* r, int from, bool inTransaction);
    // How the transaction the rows written in it wait for ended: told committed, rolled back
    // (or ended with its session), or neither known.
    enum class Ended { Committed, RolledBack, Unknown };
    void transactionEnded(Ended how);
    // The caller's transaction went back to a savepoint: what was written in it since is not
    // known here, so the copies written in the transaction are no longer followed.
    void rolledBackToSavepoint();
    // How many times the rows the temporary table (any case) held were lost with a session:
    // for a work copy, only when they could not come back; for any other, at every new session.
    int losses(const QString& table) const;

    void sessionGone() override;
    // The tables made again on a new session, the work copies with their rows; a table that
    // cannot be made whole ends the session (the lost-connection message), to be made again at
    // the next action. A work copy whose rows cannot be written back stays empty and counts a
    // loss: nothing of it is half there.
    void sessionMade() override;

  private:
    using Row = std::vector<std::optional<QByteArray>>;
    // The rows of a work copy as its writes left them, by row id.
    struct Kept {
        QStringList columns;  // of its rows, as the table returns them
        int rowid = -1;       // where the row id is among them
        std::map<qint64, Row> rows;
        QString numbering;
        bool followed = true;  // every write since it was last emptied left its rows here
    };
    // One write of a transaction, kept once it commits.
    struct Change {
        QString table;
        enum class Kind { Rows, Removed, Emptied } kind = Kind::Rows;
        QStringList columns;
        int rowid = -1;
        std::vector<std::pair<qint64, Row>> rows;
    };
    // The work copy t writes (by its name as the session resolves it), or empty.
    QString workCopyWritten(const pg::Shape& s) const;
    void apply(const Change& c);
    void unfollowed(const QString& table);
    // Writes a work copy's rows back on the new session, its numbering where it stood; false
    // when the server refused them (the session still stands).
    bool restore(const QString& table, const Kept& k);

    PgSession& session_;
    std::vector<std::pair<QString, QStringList>> temporary_;
    QHash<QString, Kept> workCopies_;  // of temporary_, those made with madeWith
    QHash<QString, qint64> deadRows_;  // by table, since its file was last emptied
    std::vector<Change> pending_;      // written in the open transaction
    // By work copy, for the connection's life (a copy made anew keeps numbering on): the highest
    // row id it handed out that is known here, and the losses of its rows.
    QHash<QString, qint64> highest_;
    QHash<QString, int> losses_;
};

}  // namespace zelvar::db
