// Internal: the server session: made, found ended, made again with this session's temporary
// tables, and the writes other sessions announce.
#include <poll.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pgconnection.h"
#include "platform/db/server/pgconninfo.h"
#include "platform/db/server/pgfaults.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

QString PgConnection::DisplayName(const QString& conninfo) {
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr);
    if (!options) return {};
    QString db, host;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (!o->val) continue;
        if (qstrcmp(o->keyword, "dbname") == 0) db = QString::fromUtf8(o->val);
        if (qstrcmp(o->keyword, "host") == 0) host = QString::fromUtf8(o->val);
    }
    PQconninfoFree(options);
    if (host.isEmpty()) host = QStringLiteral("localhost");
    return db.isEmpty() ? host : db + QLatin1Char('@') + host;
}

// libpq's reason quotes what it could not read of a connection text, a password included: the
// quoted parts go, and so does every password the text or the alias gives.
QString PgConnection::withoutSecrets(const QString& reason) const {
    return conninfo::withoutSecrets(reason, QString::fromUtf8(conninfo_),
                                    QString::fromUtf8(password_));
}

PgConnection::PgConnection(const QString& conninfo, const QString& user, const QString& password)
    : conninfo_(conninfo.toUtf8()), user_(user.toUtf8()), password_(password.toUtf8()) {
    connect();
}

void PgConnection::connect() {
    std::vector<const char*> keys{"dbname", "client_encoding", "application_name"};
    std::vector<const char*> values{conninfo_.constData(), "UTF8", "zelvar"};
    if (!user_.isEmpty()) {
        keys.push_back("user");
        values.push_back(user_.constData());
    }
    if (!password_.isEmpty()) {
        keys.push_back("password");
        values.push_back(password_.constData());
    }
    // Bounds of a silent network, ahead of the connection text so that its own ones hold.
    const NetworkBounds bounds(keys, values);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = connectWithin(keys.data(), values.data(), connectDeadline(conninfo_));
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's reason, one line under the program's own.
        const QString why =
            conn_ ? withoutSecrets(QString::fromUtf8(PQerrorMessage(conn_))).simplified()
                  : QStringLiteral("timeout expired");
        PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("無法連線到資料庫伺服器：%1\n%2")
                                 .arg(DisplayName(QString::fromUtf8(conninfo_)), why));
    }
    if (trace_) {
        PQtrace(conn_, trace_);
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    // Dates kept as ISO text and floats read back whole, whatever the server's defaults (the
    // order of texts is the columns' own collation); a transaction left idle (a workstation gone
    // with the workstations' lock) ended by the server; and whether the database keeps the
    // saves' tokens.
    const QByteArray settings =
        "SET standard_conforming_strings = on; SET DateStyle = 'ISO'; SET extra_float_digits = "
        "1; SET client_min_messages = warning; " +
        idleTransactionBound() + "; SELECT to_regclass('zelvar_saves') IS NOT NULL";
    Result r(waitExec(conn_, settings.constData()));
    if (!r.ok()) raise(r.r, QString::fromLatin1(settings));
    savesTable_ = PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
    if (lockTimeout_ >= 0) command(QStringLiteral("SET lock_timeout = %1").arg(lockTimeout_));
}

PgConnection::~PgConnection() {
    dropAlongRead();
    if (conn_) PQfinish(conn_);
}

[[noreturn]] void PgConnection::lostConnection() {
    throw EDatabaseError(dbeConnectionLost,
                         QStringLiteral("與資料庫伺服器的連線中斷，剛才的動作沒有存入。\n"
                                        "連線會在下一個動作時重新建立，請再做一次。"));
}

bool PgConnection::lookedJustNow() {
    if (pgfaults::sessionEndHidden()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - looked_ < std::chrono::milliseconds(1)) return true;
    looked_ = now;
    return false;
}

// The server says so on the socket when it ends a session; reading it marks the connection bad.
bool PgConnection::ended() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return true;
    if (lookedJustNow()) return false;
    for (int i = 0; i < 8 && PQsocket(conn_) >= 0; ++i) {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        if (!PQconsumeInput(conn_)) break;
    }
    return PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::revive() {
    if (lost()) {
        if (callerTx()) lostConnection();  // told until the caller rolls back
        reconnect();
        return;
    }
    if (cursor_ || transactionStatus() != PQTRANS_IDLE) return;
    if (ended()) {
        sessionEnded();
        reconnect();
    }
}

void PgConnection::reconnect() {
    remakeSession();
    replayTemporary();
}

void PgConnection::traceForTesting(FILE* f) {
    trace_ = f;
    if (!conn_) return;
    if (f) {
        PQtrace(conn_, f);
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    } else {
        PQuntrace(conn_);
    }
}

void PgConnection::remakeSession() {
    dropAlongRead();
    deadRows_.clear();
    writeLocked_ = false;
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    closing_ = false;
    forgetCursor();
    // A server that restarts (an administrator's restart, or its recovery after one of its
    // sessions crashed) refuses connections for a moment: the session is made again within a few
    // seconds rather than failing an action that committed just before, or could simply run.
    const QDeadlineTimer patience(serverTimeouts().reconnect.count());
    WaitNotice notice(ServerWait::For::Reconnect, patience);
    for (;;) {
        try {
            connect();
            break;
        } catch (const EDatabaseError& e) {
            if (conn_) PQfinish(conn_);
            conn_ = nullptr;
            if (!patience.hasExpired()) {
                pause(200);
                continue;
            }
            // libpq's reason as the one line of detail.
            const QString detail = e.Message().section(QLatin1Char('\n'), 1);
            throw EDatabaseError(dbeConnectionLost,
                                 QStringLiteral("與資料庫伺服器的連線中斷，無法重新連線。\n"
                                                "請確認網路與資料庫伺服器後再試一次。\n%1")
                                     .arg(detail));
        }
    }
    sessionMade();
    ++reconnects_;
    // Prepared statements are prepared again as they are next used.
    ++generation_;
    prepared_.clear();
    onServer_.clear();
    retired_->clear();
    tableNames_.clear();
    columnNames_.clear();
    keys_.clear();
    rowids_.clear();
}

void PgConnection::replayTemporary() {
    for (const auto& [name, statements] : temporary_)
        for (const QString& sql : statements) {
            Result r(waitExec(conn_, sql.toUtf8().constData()));
            if (r.ok()) continue;
            // A table made in part (a server still recovering ended the session, or refused a
            // statement) is no table to go on with: the session counts as ended, and the next
            // action makes it again whole.
            markLost();
            lostConnection();
        }
}

void PgConnection::noteTemporary(const QString& sql, const pg::Shape& shape) {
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
    } else if (it != temporary_.end()) {
        it->second << sql;  // its columns and indexes
    }
}

void PgConnection::madeWith(const QString& table, const QStringList& statements) {
    const auto it = std::find_if(temporary_.begin(), temporary_.end(),
                                 [&](const auto& t) { return t.first == table; });
    if (it != temporary_.end()) it->second << statements;
}

bool PgConnection::temporaryThere(const pg::Text& t) {
    if (t.statements.size() != 1) return false;
    const pg::Shape& s = t.shape();
    if (s.verb != pg::Shape::Verb::Create || s.index || !s.temporary || !s.ifExists ||
        s.table.isEmpty())
        return false;
    const QByteArray name = s.table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(waitExecParams(conn_, "SELECT to_regclass('pg_temp.' || quote_ident($1)) IS NOT NULL",
                            1, nullptr, values, nullptr, nullptr, 0));
    return r.ok() && PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
}

// The session's state changes here only. An end met inside the caller's transaction is told at
// every action until the caller rolls it back; one met outside it is made again at the next.
void PgConnection::callerBegan() {
    if (session_ == Session::Open) session_ = Session::InCallerTx;
}

void PgConnection::callerEnded() {
    if (session_ == Session::InCallerTx) session_ = Session::Open;
    if (session_ == Session::EndedInCallerTx) session_ = Session::Ended;
}

void PgConnection::sessionEnded() {
    if (session_ == Session::Open) session_ = Session::Ended;
    if (session_ == Session::InCallerTx) session_ = Session::EndedInCallerTx;
}

void PgConnection::sessionMade() {
    if (session_ == Session::Ended) session_ = Session::Open;
    if (session_ == Session::EndedInCallerTx) session_ = Session::InCallerTx;
}

void PgConnection::markLost() {
    sessionEnded();
    forgetCursor();
}

// Every table of the company announces each statement that writes it (pgschemadialect.cpp):
// the version counts what this session has heard, read from what has come without asking the
// server, so that a setting read per typed line costs no round trip. A session that does not
// listen yet (LISTEN holds from its transaction's commit) or that was made again may have missed
// some: until it listens, every call is a new version.
std::uint64_t PgConnection::dataVersion() {
    if (listening_ != reconnects_ + 1) {
        if (lost() || cursor_ || transactionStatus() != PQTRANS_IDLE) return ++heard_;
        // A session the server ended is found by the next statement, which says so.
        try {
            command(QStringLiteral("LISTEN zelvar_data"));
            listening_ = reconnects_ + 1;
        } catch (const EDatabaseError&) {
        }
        return ++heard_;
    }
    // What arrived with the answers read meanwhile is queued already.
    if (lookedJustNow() || PQconsumeInput(conn_))
        while (PGnotify* n = PQnotifies(conn_)) {
            ++heard_;
            PQfreemem(n);
        }
    return heard_;
}

}  // namespace zelvar::db
