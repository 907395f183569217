// Internal: the temporary tables of a PgConnection's session (a form's work copy, a report's
// scratch table), as made on it, so that a session made again gets them again (empty); and the
// dead rows each holds. Invariant: what is kept for a table is every statement that made it as it
// now stands (its columns, indexes and what madeWith adds), in order; its dead rows count since
// its file was last emptied on this session.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "platform/db/server/pgdialect.h"
#include "platform/db/server/pgsession.h"

namespace zelvar::db {

class PgTemporaryTables final : public PgSessionListener {
  public:
    explicit PgTemporaryTables(PgSession& session) : session_(session) {}
    // sql (of this shape) ran on the session: a temporary table it made, changed or dropped is
    // noted.
    void note(const QString& sql, const pg::Shape& shape);
    // What was made for the table (lower case) besides its columns and indexes (a work copy's
    // line numbering): made again with it on a new session.
    void madeWith(const QString& table, const QStringList& statements);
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
    // Makes the tables again, empty, on a session made again; one that cannot be made whole ends
    // the session (the lost-connection message), to be made again at the next action.
    void replay();

    void sessionGone() override { deadRows_.clear(); }

  private:
    PgSession& session_;
    std::vector<std::pair<QString, QStringList>> temporary_;
    QSet<QString> workCopies_;         // of temporary_, those made with madeWith
    QHash<QString, qint64> deadRows_;  // by table, since its file was last emptied
};

}  // namespace zelvar::db
