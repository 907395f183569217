// Internal: the server session's temporary tables, made again on a new session (a work copy with
// its rows), and their dead rows.
#include "platform/db/server/pgtemporary.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
        if (!shape.ifExists) workCopies_.remove(shape.table);
    } else if (shape.verb == Verb::Drop && !shape.index) {
        if (it != temporary_.end()) temporary_.erase(it);
        workCopies_.remove(shape.table);
    } else if (it != temporary_.end()) {
        it->second << sql;  // its columns and indexes
        // Rows kept of columns that changed would not go back as they were.
        if (shape.verb == Verb::Alter && !shape.index) unfollowed(shape.table);
    }
}

void PgTemporaryTables::madeWith(const QString& table, const QStringList& statements,
                                 const QString& numbering) {
    const auto it = std::find_if(temporary_.begin(), temporary_.end(),
                                 [&](const auto& t) { return t.first == table; });
    if (it == temporary_.end()) return;
    it->second << statements;
    Kept& k = workCopies_[table];
    k = Kept{};
    k.numbering = numbering;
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

QString PgTemporaryTables::workCopyWritten(const pg::Shape& s) const {
    if (!s.writes() || s.table.isEmpty() || (!s.schema.isEmpty() && !s.temporary)) return {};
    return workCopies_.contains(s.table) ? s.table : QString();
}

QString PgTemporaryTables::returning(const pg::Text& t) const {
    using Verb = pg::Shape::Verb;
    const QString table = target(t);
    if (table.isEmpty() || !workCopies_.contains(table)) return {};
    const pg::Shape& s = t.shape();
    // Rows of the caller's own are not mixed with the kept ones.
    if (s.returning || s.everyRow) return {};
    return s.qualifier + (s.verb == Verb::Delete ? QStringLiteral(".rowid") : QStringLiteral(".*"));
}

bool PgTemporaryTables::follows(const pg::Text& t) const {
    if (t.statements.size() != 1 || t.schemaChange) return false;
    const pg::Shape& s = t.shape();
    const QString table = workCopyWritten(s);
    if (table.isEmpty() || s.withWrites) return false;
    return s.verb == pg::Shape::Verb::Truncate || s.everyRow || !returning(t).isEmpty();
}

void PgTemporaryTables::written(const pg::Text& t, const pg_result* r, int from,
                                bool inTransaction) {
    using Verb = pg::Shape::Verb;
    if (!t.write || workCopies_.isEmpty()) return;
    if (!follows(t)) {
        for (const pg::Shape& s : t.shapes)
            if (const QString table = workCopyWritten(s); !table.isEmpty()) unfollowed(table);
        return;
    }
    const pg::Shape& s = t.shape();
    Change c;
    c.table = s.table;
    if (s.verb == Verb::Truncate || s.everyRow) {
        c.kind = Change::Kind::Emptied;
    } else {
        c.kind = s.verb == Verb::Delete ? Change::Kind::Removed : Change::Kind::Rows;
        const int columns = PQnfields(r);
        for (int i = from; i < columns; ++i) {
            const QString name = QString::fromUtf8(PQfname(r, i));
            if (name == QLatin1String("rowid")) c.rowid = i - from;
            c.columns << name;
        }
        if (c.rowid < 0) {
            unfollowed(c.table);
            return;
        }
        qint64& highest = highest_[c.table];
        for (int row = 0; row < PQntuples(r); ++row) {
            const qint64 id = QByteArray(PQgetvalue(r, row, from + c.rowid)).toLongLong();
            // A number handed out stays handed out, whatever the transaction's end.
            highest = std::max(highest, id);
            Row values;
            if (c.kind == Change::Kind::Rows)
                for (int i = from; i < columns; ++i)
                    values.push_back(PQgetisnull(r, row, i)
                                         ? std::nullopt
                                         : std::optional<QByteArray>(QByteArray(
                                               PQgetvalue(r, row, i), PQgetlength(r, row, i))));
            c.rows.emplace_back(id, std::move(values));
        }
    }
    if (inTransaction)
        pending_.push_back(std::move(c));
    else
        apply(c);
}

void PgTemporaryTables::apply(const Change& c) {
    const auto it = workCopies_.find(c.table);
    if (it == workCopies_.end()) return;
    Kept& k = *it;
    switch (c.kind) {
        case Change::Kind::Emptied:
            // Followed again from here: what it held before is gone anyway.
            k.rows.clear();
            k.followed = true;
            return;
        case Change::Kind::Removed:
            for (const auto& [id, values] : c.rows) k.rows.erase(id);
            return;
        case Change::Kind::Rows:
            if (k.columns != c.columns) {
                // The first rows name the columns; rows of others would not go back whole.
                if (!k.rows.empty()) {
                    unfollowed(c.table);
                    return;
                }
                k.columns = c.columns;
                k.rowid = c.rowid;
            }
            for (const auto& [id, values] : c.rows) k.rows[id] = values;
            return;
    }
}

void PgTemporaryTables::unfollowed(const QString& table) {
    const auto it = workCopies_.find(table);
    if (it == workCopies_.end()) return;
    it->followed = false;
    it->rows.clear();
}

void PgTemporaryTables::transactionEnded(Ended how) {
    std::vector<Change> changes = std::move(pending_);
    pending_.clear();
    QSet<QString> lost;
    for (const Change& c : changes) {
        if (how == Ended::Committed) apply(c);
        if (how != Ended::Unknown || lost.contains(c.table)) continue;
        // Only a session's end leaves it unknown: what the copy held, with those writes or
        // without them, is gone with it.
        const auto it = workCopies_.find(c.table);
        if (it == workCopies_.end()) continue;
        lost.insert(c.table);
        ++losses_[c.table];
        it->followed = true;
        it->rows.clear();
    }
}

void PgTemporaryTables::rolledBackToSavepoint() {
    for (const Change& c : pending_) unfollowed(c.table);
    pending_.clear();
}

int PgTemporaryTables::losses(const QString& table) const {
    const QString name = table.toLower();
    return workCopies_.contains(name) ? losses_.value(name) : session_.remakes();
}

void PgTemporaryTables::sessionGone() {
    deadRows_.clear();
    // Rows not followed go with the session for good: the copy made again holds none.
    for (auto it = workCopies_.begin(); it != workCopies_.end(); ++it) {
        if (it->followed) continue;
        ++losses_[it.key()];
        it->followed = true;
        it->rows.clear();
    }
}

void PgTemporaryTables::sessionMade() {
    // A transaction's writes end with their session, unless its outcome was asked first.
    pending_.clear();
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
    for (auto it = workCopies_.begin(); it != workCopies_.end(); ++it) {
        if (restore(it.key(), *it)) continue;
        // The copy stays empty, and says its rows were lost.
        ++losses_[it.key()];
        it->rows.clear();
    }
}

bool PgTemporaryTables::restore(const QString& table, const Kept& k) {
    const qint64 highest = highest_.value(table);
    if (k.rows.empty() && highest == 0) return true;
    QJsonArray rows;
    for (const auto& [id, values] : k.rows) {
        QJsonObject row;
        for (qsizetype i = 0; i < k.columns.size() && static_cast<size_t>(i) < values.size(); ++i) {
            const auto& v = values[static_cast<size_t>(i)];
            row.insert(k.columns[i], v ? QJsonValue(QString::fromUtf8(*v)) : QJsonValue());
        }
        rows.append(row);
    }
    const QByteArray json = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    const QByteArray number = QByteArray::number(highest);
    const QByteArray name = "pg_temp.\"" + table.toUtf8() + '"';
    // The rows and the numbering in one statement: both come back, or neither.
    QByteArray sql = "WITH r AS (INSERT INTO " + name +
                     " SELECT * FROM json_populate_recordset(NULL::" + name +
                     ", $1::json) RETURNING 1) SELECT (SELECT count(*) FROM r)";
    const bool numbered = highest > 0 && !k.numbering.isEmpty();
    if (numbered) sql += ", setval((" + k.numbering.toUtf8() + ")::regclass, $2::bigint)";
    const char* values[] = {json.constData(), number.constData()};
    Result r(waitExecParams(session_.conn(), sql.constData(), numbered ? 2 : 1, nullptr, values,
                            nullptr, nullptr, 0));
    if (r.ok()) return true;
    if (PQstatus(session_.conn()) != CONNECTION_OK) {
        session_.lose();
        PgSession::lostConnection();
    }
    return false;
}

}  // namespace zelvar::db
