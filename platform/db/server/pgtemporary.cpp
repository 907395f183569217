// Internal: the server session's temporary tables, made again on a new session, and their dead
// rows.
#include "platform/db/server/pgtemporary.h"

#include <algorithm>

#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

void PgTemporaryTables::note(const QString& sql, const pg::Shape& shape) {
    using Verb = pg::Shape::Verb;
    if (!shape.changesSchema() || shape.table.isEmpty()) return;
    // An unqualified name is the session's own table where it has one, as the server reads it.
    const auto it = std::find_if(temporary_.begin(), temporary_.end(),
                                 [&](const auto& t) { return t.first == shape.table; });
    if (shape.verb == Verb::Create && !shape.index) {
        if (!shape.temporary) return;
        if (it == temporary_.end())
            temporary_.push_back({shape.table, {sql}});
        else if (!shape.ifExists)
            it->second = QStringList{sql};
    } else if (shape.verb == Verb::Drop && !shape.index) {
        if (it != temporary_.end()) temporary_.erase(it);
        workCopies_.remove(shape.table);
    } else if (it != temporary_.end()) {
        it->second << sql;  // its columns and indexes
    }
}

void PgTemporaryTables::madeWith(const QString& table, const QStringList& statements) {
    const auto it = std::find_if(temporary_.begin(), temporary_.end(),
                                 [&](const auto& t) { return t.first == table; });
    if (it == temporary_.end()) return;
    it->second << statements;
    workCopies_.insert(table);
}

bool PgTemporaryTables::there(const pg::Text& t) {
    if (t.statements.size() != 1) return false;
    const pg::Shape& s = t.shape();
    if (s.verb != pg::Shape::Verb::Create || s.index || !s.temporary || !s.ifExists ||
        s.table.isEmpty())
        return false;
    const QByteArray name = s.table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(session_.conn(),
                            "SELECT to_regclass('pg_temp.' || quote_ident($1)) IS NOT NULL", 1,
                            nullptr, values, nullptr, nullptr, 0));
    return r.ok() && PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
}

QString PgTemporaryTables::target(const pg::Text& t) const {
    using Verb = pg::Shape::Verb;
    if (t.statements.size() != 1 || t.schemaChange) return {};
    const pg::Shape& s = t.shape();
    if (s.withWrites || s.table.isEmpty() ||
        (s.verb != Verb::Insert && s.verb != Verb::Update && s.verb != Verb::Delete))
        return {};
    const bool made = std::any_of(temporary_.begin(), temporary_.end(),
                                  [&](const auto& made) { return made.first == s.table; });
    return made ? s.table : QString();
}

bool PgTemporaryTables::readsWorkCopy(const pg::Shape& s) const {
    return !s.readTable.isEmpty() && (s.readSchema.isEmpty() || s.readTemporary) &&
           workCopies_.contains(s.readTable);
}

QString PgTemporaryTables::emptyingInstead(const pg::Text& t) {
    // Up to this many rows deleted or changed stay in the file as dead rows.
    constexpr int kDeadRowsKept = 1000;
    if (!t.write || deadRows_.isEmpty() || !t.shape().everyRow) return {};
    const QString table = target(t);
    if (table.isEmpty() || deadRows_.value(table) < kDeadRowsKept) return {};
    deadRows_.remove(table);
    return QStringLiteral("TRUNCATE pg_temp.\"%1\"").arg(table);
}

void PgTemporaryTables::noteDeadRows(const pg::Text& t, int changes) {
    if (!t.write || changes <= 0 || t.shape().verb == pg::Shape::Verb::Insert) return;
    const QString table = target(t);
    if (!table.isEmpty()) deadRows_[table] += changes;
}

void PgTemporaryTables::replay() {
    for (const auto& [name, statements] : temporary_)
        for (const QString& sql : statements) {
            Result r(waitExec(session_.conn(), sql.toUtf8().constData()));
            if (r.ok()) continue;
            // A table made in part (a server still recovering ended the session, or refused a
            // statement) is no table to go on with: the session counts as ended, and the next
            // action makes it again whole.
            session_.lose();
            PgSession::lostConnection();
        }
}

}  // namespace zelvar::db
