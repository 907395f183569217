// Internal: the server session: made, found ended, made again for its listeners, its round trips
// of several statements, and the writes other sessions announce.
#include "platform/db/server/pgsession.h"

#include <poll.h>

#include <QDeadlineTimer>

#include "platform/db/databaseerror.h"
#include "platform/db/server/pgconninfo.h"
#include "platform/db/server/pgfaults.h"
#include "platform/db/server/pglibpq.h"
#include "platform/db/server/pgwait.h"

namespace zelvar::db {

using namespace pglibpq;

QString PgSession::DisplayName(const QString& conninfo) {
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
QString PgSession::withoutSecrets(const QString& reason) const {
    return conninfo::withoutSecrets(reason, QString::fromUtf8(conninfo_),
                                    QString::fromUtf8(password_));
}

PgSession::PgSession(const QString& conninfo, const QString& user, const QString& password)
    : conninfo_(conninfo.toUtf8()), user_(user.toUtf8()), password_(password.toUtf8()) {
    connect();
}

PgSession::~PgSession() {
    if (conn_) PQfinish(conn_);
}

void PgSession::connect() {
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
    // A session that may write: of a text naming several hosts, not a standby's (read-only, and
    // behind what the primary stored). Ahead of the text, so that its own setting holds.
    keys.insert(keys.begin(), "target_session_attrs");
    values.insert(values.begin(), "read-write");
    // Bounds of a silent network, ahead of the connection text so that its own ones hold.
    const NetworkBounds bounds(keys, values);
    // The server's name resolved within the connection's bound, not by libpq beyond it.
    const QDeadlineTimer deadline = connectDeadline(conninfo_);
    const ResolvedHost host(conninfo_, deadline);
    if (host.failure().isEmpty()) {
        host.addTo(keys, values);
        keys.push_back(nullptr);
        values.push_back(nullptr);
        conn_ = connectWithin(keys.data(), values.data(), deadline);
    }
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's reason (which names sockets and addresses) is the error's detail, for the
        // error record; the user is told in the program's words.
        const QString why =
            !host.failure().isEmpty() ? host.failure()
            : conn_ ? withoutSecrets(QString::fromUtf8(PQerrorMessage(conn_))).simplified()
                    : QStringLiteral("timeout expired");
        PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("無法連線到資料庫伺服器：%1")
                                 .arg(DisplayName(QString::fromUtf8(conninfo_))),
                             why);
    }
    if (trace_) {
        PQtrace(conn_, trace_);
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    // Dates kept as ISO text and floats read back whole, whatever the server's defaults (the
    // order of texts is the columns' own collation); the program's transactions READ COMMITTED
    // whatever the database or role sets (a read under the write lock sees what the last holder
    // stored, and the outcome of a lost COMMIT is read after the lock it waited for); a
    // transaction left idle (a workstation gone with the workstations' lock) ended by the
    // server; and whether the database keeps the saves' tokens.
    const QByteArray settings =
        "SET standard_conforming_strings = on; SET DateStyle = 'ISO'; SET extra_float_digits = "
        "1; SET client_min_messages = warning; SET default_transaction_isolation = 'read "
        "committed'; " +
        idleTransactionBound() + "; SELECT to_regclass('zelvar_saves') IS NOT NULL";
    Result r(waitExec(conn_, settings.constData()));
    if (!r.ok()) raise(r.r, QString::fromLatin1(settings));
    savesTable_ = PQntuples(r.r) == 1 && PQgetvalue(r.r, 0, 0)[0] == 't';
    if (lockTimeout_ >= 0) command(QStringLiteral("SET lock_timeout = %1").arg(lockTimeout_));
}

namespace {

const QString& notStored() {
    static const QString text = QStringLiteral(
        "與資料庫伺服器的連線中斷，剛才的動作沒有存入。\n"
        "連線會在下一個動作時重新建立，請再做一次。");
    return text;
}

}  // namespace

[[noreturn]] void PgSession::lostConnection() {
    throw EDatabaseError(dbeConnectionLost, notStored());
}

void PgSession::toldAsRead(const EDatabaseError& e) {
    if (e.Code() != dbeConnectionLost || e.Message() != notStored()) return;
    throw EDatabaseError(dbeConnectionLost,
                         QStringLiteral("與資料庫伺服器的連線中斷，資料沒有讀完。\n"
                                        "連線會在下一個動作時重新建立，請再做一次。"));
}

bool PgSession::lookedJustNow() {
    if (pgfaults::sessionEndHidden()) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now - looked_ < std::chrono::milliseconds(1)) return true;
    looked_ = now;
    return false;
}

// The server says so on the socket when it ends a session; reading it marks the connection bad.
bool PgSession::ended() {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return true;
    if (lookedJustNow()) return false;
    for (int i = 0; i < 8 && PQsocket(conn_) >= 0; ++i) {
        pollfd p{PQsocket(conn_), POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0) break;
        if (!PQconsumeInput(conn_)) break;
    }
    return PQstatus(conn_) != CONNECTION_OK;
}

void PgSession::traceForTesting(FILE* f) {
    trace_ = f;
    if (!conn_) return;
    if (f) {
        PQtrace(conn_, f);
        PQsetTraceFlags(conn_, PQTRACE_SUPPRESS_TIMESTAMPS);
    } else {
        PQuntrace(conn_);
    }
}

void PgSession::addListener(PgSessionListener* l, PgSessionListener::Turn turn) {
    listeners_.emplace_back(l, turn);
}

void PgSession::remake() {
    for (const auto& listener : listeners_) listener.first->sessionGone();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    owed_ = false;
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
            throw EDatabaseError(dbeConnectionLost,
                                 QStringLiteral("與資料庫伺服器的連線中斷，無法重新連線。\n"
                                                "請確認網路與資料庫伺服器後再試一次。"),
                                 e.Detail());
        }
    }
    sessionMade();
    ++remakes_;
    // Made again in one order: the outcome of a COMMIT the old session's end took is asked
    // first, under the write lock the old transaction held, before anything else runs here; then
    // the temporary tables come back with what they held; then the rest.
    for (const PgSessionListener::Turn turn :
         {PgSessionListener::Turn::Outcome, PgSessionListener::Turn::Restore,
          PgSessionListener::Turn::Rest})
        for (const auto& [l, its] : listeners_)
            if (its == turn) l->sessionMade();
}

// The session's state changes here only. An end met inside the caller's transaction is told at
// every action until the caller rolls it back; one met outside it is made again at the next.
void PgSession::callerBegan() {
    if (state_ == State::Open) state_ = State::InCallerTx;
}

void PgSession::callerEnded() {
    if (state_ == State::InCallerTx) state_ = State::Open;
    if (state_ == State::EndedInCallerTx) state_ = State::Ended;
}

void PgSession::sessionEnded() {
    if (state_ == State::Open) state_ = State::Ended;
    if (state_ == State::InCallerTx) state_ = State::EndedInCallerTx;
}

void PgSession::sessionMade() {
    if (state_ == State::Ended) state_ = State::Open;
    if (state_ == State::EndedInCallerTx) state_ = State::InCallerTx;
}

void PgSession::lose() {
    sessionEnded();
    for (const auto& listener : listeners_) listener.first->sessionGone();
}

void PgSession::command(const QString& sql) {
    Result r(waitExec(conn_, sql.toUtf8().constData()));
    if (!r.ok()) raise(r.r, sql);
}

int PgSession::transactionStatus() const {
    readOwed();
    return PQtransactionStatus(conn_);
}

void PgSession::sendUnawaited(const QByteArray& sql) {
    if (!PQsendQuery(conn_, sql.constData())) raise(nullptr, QString::fromLatin1(sql));
    owed_ = true;
}

void PgSession::readOwed() const {
    if (!owed_) return;
    owed_ = false;
    // Only a lost session fails a read's end; the next command meets that and says so.
    while (PGresult* r = waitGetResult(conn_)) PQclear(r);
}

bool PgSession::sendText(const char* sql) {
    return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

// Ends a pipeline with its sync and reads one result per statement sent (or up to the error that
// broke the session); the connection leaves pipeline mode.
std::vector<PGresult*> PgSession::pipelined(bool sent) {
    bool left = false;
    std::vector<PGresult*> results = pipelineResults(sent && PQpipelineSync(conn_), left);
    if (left) {
        // Left with results owed, the session cannot go on in order: it is made again.
        for (PGresult* r : results) PQclear(r);
        lose();
        lostConnection();
    }
    return results;
}

std::vector<PGresult*> PgSession::pipelineResults(bool sent, bool& left) {
    std::vector<PGresult*> results;
    // Each result is followed by a null, then comes the sync's mark; a broken session gives an
    // error and nulls.
    for (int nullsInRow = 0; sent && nullsInRow < 2;) {
        PGresult* r = waitGetResult(conn_);
        if (!r) {
            ++nullsInRow;
            if (PQstatus(conn_) != CONNECTION_OK) break;
            continue;
        }
        nullsInRow = 0;
        if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
            PQclear(r);
            break;
        }
        results.push_back(r);
    }
    left = PQpipelineStatus(conn_) != PQ_PIPELINE_OFF && !PQexitPipelineMode(conn_);
    return results;
}

size_t PgSession::firstFailure(const std::vector<PGresult*>& results) {
    size_t i = 0;
    while (i < results.size() && (PQresultStatus(results[i]) == PGRES_COMMAND_OK ||
                                  PQresultStatus(results[i]) == PGRES_TUPLES_OK))
        ++i;
    return i;
}

// Every table of the company announces each statement that writes it (pgschemadialect.cpp):
// the version counts what this session has heard, read from what has come without asking the
// server, so that a setting read per typed line costs no round trip. A session that does not
// listen yet (LISTEN holds from its transaction's commit) or that was made again may have missed
// some: until it listens, every call is a new version.
bool PgSession::startsListening(bool busy) const {
    return listening_ != remakes_ + 1 && !lost() && !busy && transactionStatus() == PQTRANS_IDLE;
}

std::uint64_t PgSession::dataVersion(bool busy) {
    if (listening_ != remakes_ + 1) {
        if (lost() || busy || transactionStatus() != PQTRANS_IDLE) return ++heard_;
        // A session the server ended is found by the next statement, which says so.
        try {
            command(QStringLiteral("LISTEN zelvar_data"));
            listening_ = remakes_ + 1;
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
