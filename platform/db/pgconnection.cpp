// Internal: libpq connections, prepared statements and the server's errors in the user's terms.
#include "platform/db/pgconnection.h"

#include <libpq-fe.h>
#include <poll.h>
#include <sys/socket.h>

#include <QAbstractEventDispatcher>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <exception>
#include <utility>

#include "platform/db/databaseerror.h"
#include "platform/db/handle.h"

namespace zelvar::db {
namespace {

// Every write transaction of every workstation takes this lock first (see the header); the
// autonomous tables' writes take the second.
constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(7303117)";
constexpr const char* kAutonomousLock = "SELECT pg_advisory_xact_lock(7303118)";

// Result types (pg_type oids) the layer reads.
enum : unsigned {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kNumeric = 1700
};

// Whether a text is one CREATE TEMP TABLE IF NOT EXISTS of a table this session has already: it
// then changes nothing, and the connection's prepared statements stay (a report that makes its
// scratch table on every run would otherwise have every statement prepared again).
// CREATE TEMP TABLE: "IF NOT EXISTS" is captured 2, the table's name 4.
const QRegularExpression& tempTableCreate() {
    static const QRegularExpression create(
        QStringLiteral("^\\s*CREATE\\s+TEMP(ORARY)?\\s+TABLE\\s+(IF\\s+NOT\\s+EXISTS\\s+)?"
                       "(pg_temp\\.)?\"?([^\\s\"(.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return create;
}

bool tempTableThere(PGconn* conn, const QStringList& statements) {
    if (statements.size() != 1) return false;
    const auto m = tempTableCreate().match(statements.first());
    if (!m.hasMatch() || m.captured(2).isEmpty()) return false;
    const QByteArray name = m.captured(4).toLower().toUtf8();
    const char* values[] = {name.constData()};
    PGresult* r =
        PQexecParams(conn, "SELECT to_regclass('pg_temp.' || quote_ident($1)) IS NOT NULL", 1,
                     nullptr, values, nullptr, nullptr, 0);
    const bool there =
        PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    return there;
}

QString lockedMessage() {
    return QStringLiteral(
        "資料庫正被其他工作站鎖定，請稍後再試 (the database is locked by another "
        "workstation; try again later)");
}

struct Result {
    PGresult* r;
    explicit Result(PGresult* p) : r(p) {}
    ~Result() { PQclear(r); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    bool ok() const {
        const auto s = PQresultStatus(r);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
};

// The values of a statement as libpq takes them; a missing or null value is NULL.
struct Values {
    std::vector<const char*> v;
    std::vector<int> lengths;
    std::vector<int> formats;
    Values(int n, const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
           const std::vector<int>& fmts)
        : v(static_cast<size_t>(n), nullptr),
          lengths(static_cast<size_t>(n), 0),
          formats(static_cast<size_t>(n), 0) {
        for (size_t k = 0; k < static_cast<size_t>(n); ++k) {
            if (k < values.size() && !(k < nulls.size() && nulls[k])) {
                v[k] = values[k].constData();
                lengths[k] = static_cast<int>(values[k].size());
                formats[k] = k < fmts.size() ? fmts[k] : 0;
            }
        }
    }
};

constexpr const char* kCursor = "zelvar_cursor";

std::function<bool()>& commitAnswerLost() {
    static std::function<bool()> hook;
    return hook;
}

bool& sessionEndUnseen() {
    static bool unseen = false;
    return unseen;
}

// Clears every result of a pipeline but the one at index: that one (null past the end) is the
// caller's to tell and clear.
PGresult* keepOnly(std::vector<PGresult*>& results, size_t index) {
    for (size_t i = 0; i < results.size(); ++i)
        if (i != index) PQclear(results[i]);
    return index < results.size() ? results[index] : nullptr;
}

}  // namespace

void SetCommitAnswerLostForTesting(std::function<bool()> hook) {
    commitAnswerLost() = std::move(hook);
}

void SetSessionEndUnseenForTesting(bool unseen) { sessionEndUnseen() = unseen; }

ColumnType pgColumnType(unsigned type, const char* text) {
    switch (type) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
            return ColumnType::Integer;
        case kFloat4:
        case kFloat8:
            return ColumnType::Real;
        case kNumeric:
            // SUM of whole numbers is numeric on the server, an integer in SQLite.
            for (const char* p = text; p && *p; ++p)
                if (*p == '.' || *p == 'e' || *p == 'E' || *p == 'N') return ColumnType::Real;
            return ColumnType::Integer;
        case kBytea:
            return ColumnType::Blob;
        default:
            return ColumnType::Text;
    }
}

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
    QString out = reason;
    if (PQconninfoOption* options = PQconninfoParse(conninfo_.constData(), nullptr)) {
        for (const PQconninfoOption* o = options; o->keyword; ++o)
            if (o->val && *o->val && qstrcmp(o->keyword, "password") == 0)
                out.replace(QString::fromUtf8(o->val), QStringLiteral("…"));
        PQconninfoFree(options);
    } else {
        static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
        out.replace(quoted, QStringLiteral("\"…\""));
    }
    if (!password_.isEmpty()) out.replace(QString::fromUtf8(password_), QStringLiteral("…"));
    return out;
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
    keys.push_back(nullptr);
    values.push_back(nullptr);
    conn_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's reason, one line under the program's own.
        const QString why = withoutSecrets(QString::fromUtf8(PQerrorMessage(conn_))).simplified();
        PQfinish(conn_);
        conn_ = nullptr;
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("無法連線到資料庫伺服器：%1\n%2")
                                 .arg(DisplayName(QString::fromUtf8(conninfo_)), why));
    }
    // Dates kept as ISO text and floats read back whole, whatever the server's defaults (the
    // order of texts is the columns' own collation).
    command(
        QStringLiteral("SET standard_conforming_strings = on; SET DateStyle = 'ISO'; "
                       "SET extra_float_digits = 1; SET client_min_messages = warning"));
    if (lockTimeout_ >= 0) command(QStringLiteral("SET lock_timeout = %1").arg(lockTimeout_));
}

PgConnection::~PgConnection() {
    dropAlongRead();
    if (conn_) PQfinish(conn_);
}

// ---- statements -------------------------------------------------------------------------------

// A statement: its prepared text, the values bound to it and the rows of its last run: read
// whole, or, read lazily, through the connection's cursor in batches that grow as the reader goes
// on.
class PgStatement final : public Statement {
  public:
    static constexpr int kMaxBatch = 1024;

    PgStatement(PgConnection& c, const QString& sql) : conn_(c), prepared_(c.prepare(sql)) {}
    ~PgStatement() override {
        try {
            clear();
        } catch (...) {
        }
    }

    void bind(int index, const QVariant& raw) override {
        if (!raw.isValid() || raw.isNull()) {
            set(index, {}, true);
            return;
        }
        switch (raw.typeId()) {
            case QMetaType::Bool:
                set(index, raw.toBool() ? "1" : "0", false);
                return;
            case QMetaType::Double:
            case QMetaType::Float:
                set(index, QByteArray::number(raw.toDouble(), 'g', 17), false);
                return;
            case QMetaType::QByteArray:
                set(index, raw.toByteArray(), false, 1);
                return;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
                set(index, toStorage(raw).toString().toUtf8(), false);
                return;
            default:
                set(index, raw.toString().toUtf8(), false);
                return;
        }
    }
    void bindCell(int index, const Value& v) override { bind(index, v.toVariant()); }
    int parameterCount() const override {
        return static_cast<int>(prepared_->text.parameters.size());
    }
    QString parameterName(int index) const override {
        const auto& names = prepared_->text.parameters;
        return index >= 1 && static_cast<size_t>(index) <= names.size()
                   ? names[static_cast<size_t>(index - 1)]
                   : QString();
    }
    bool readOnly() const override { return !prepared_->text.write; }

    bool step() override {
        if (!started_) start();
        if (prepared_->returnsRowid || prepared_->text.schemaChange) return false;
        return next();
    }
    void reset() override { clear(); }
    void readLazily(int firstRows) override { lazy_ = std::max(firstRows, 1); }
    QStringList plan() override { return conn_.explain(*prepared_, values_, nulls_, formats_); }
    void readAlongNextWrite() override {
        conn_.readAlongNextWrite(prepared_, values_, nulls_, formats_);
    }
    // Another command is about to run on the connection: the rest of the rows come now.
    void displaced() override {
        if (!conn_.cursorOwnedBy(this)) return;
        try {
            rest_ = conn_.fetch(-1);
        } catch (...) {
            failed_ = std::current_exception();
        }
    }

    int columnCount() const override { return static_cast<int>(prepared_->columns.size()); }
    QString columnName(int i) const override { return column(i).name; }
    // The server's columns carry the layer's types in its catalog (columnTable, columnOrigin);
    // an expression has no declared type, as in SQLite.
    QString columnDeclType(int) const override { return {}; }
    QString columnTable(int i) const override { return conn_.tableName(column(i).table); }
    QString columnOrigin(int i) const override {
        const auto& c = column(i);
        return conn_.columnName(c.table, c.tableColumn);
    }
    ColumnType columnType(int i) const override {
        if (null(i)) return ColumnType::Null;
        return pgColumnType(column(i).type, cell(i));
    }
    std::int64_t int64(int i) const override {
        if (null(i)) return 0;
        const char* v = cell(i);
        if (v[0] == 't' && v[1] == 0) return 1;  // a logical result
        if (v[0] == 'f' && v[1] == 0) return 0;
        bool ok = false;
        const qint64 n = QByteArray(v).toLongLong(&ok);
        return ok ? n : static_cast<std::int64_t>(QByteArray(v).toDouble());
    }
    double real(int i) const override {
        if (null(i)) return 0;
        const char* v = cell(i);
        if (v[0] == 't' && v[1] == 0) return 1;
        return QByteArray(v).toDouble();
    }
    QString text(int i) const override { return null(i) ? QString() : QString::fromUtf8(cell(i)); }
    QByteArrayView utf8(int i) const override {
        if (null(i)) return {};
        return QByteArrayView(cell(i), PQgetlength(result_, row_, at(i)));
    }
    QByteArray blob(int i) const override {
        if (null(i)) return {};
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(cell(i)), &n);
        QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return out;
    }

  private:
    void clear() {
        for (PGresult** r : {&result_, &rest_}) {
            if (*r) PQclear(*r);
            *r = nullptr;
        }
        row_ = -1;
        started_ = false;
        failed_ = nullptr;
        if (conn_.cursorOwnedBy(this)) conn_.closeCursor();
    }
    void start() {
        if (lazy_ > 0 && PgConnection::readsLazily(*prepared_)) {
            result_ = conn_.openCursor(prepared_, values_, nulls_, formats_, lazy_, this,
                                       [this] { displaced(); });
            batch_ = lazy_;
            if (conn_.cursorOwnedBy(this)) conn_.releaseWhenIdle();
        } else {
            result_ = conn_.run(prepared_, values_, nulls_, formats_);
        }
        started_ = true;
        row_ = -1;
    }
    bool next() {
        for (;;) {
            if (row_ + 1 < PQntuples(result_)) {
                ++row_;
                return true;
            }
            row_ = PQntuples(result_);
            if (failed_) std::rethrow_exception(failed_);
            if (rest_) {
                PQclear(result_);
                result_ = std::exchange(rest_, nullptr);
                row_ = -1;
                continue;
            }
            if (!conn_.cursorOwnedBy(this)) return false;
            batch_ = std::min(2 * batch_, kMaxBatch);
            PGresult* more = conn_.fetch(batch_);
            PQclear(result_);
            result_ = more;
            row_ = -1;
            if (conn_.cursorOwnedBy(this)) conn_.releaseWhenIdle();
        }
    }
    const PgConnection::Column& column(int i) const {
        return prepared_->columns[static_cast<size_t>(i)];
    }
    int at(int column) const { return prepared_->positions[static_cast<size_t>(column)]; }
    const char* cell(int column) const { return PQgetvalue(result_, row_, at(column)); }
    bool null(int column) const {
        return !result_ || row_ < 0 || PQgetisnull(result_, row_, at(column));
    }
    void set(int index, const QByteArray& v, bool isNull, int format = 0) {
        const size_t k = static_cast<size_t>(index - 1);
        if (index < 1 || k >= prepared_->text.parameters.size()) return;
        if (values_.size() <= k) {
            values_.resize(k + 1);
            nulls_.resize(k + 1, true);
            formats_.resize(k + 1, 0);
        }
        values_[k] = v;
        nulls_[k] = isNull;
        formats_[k] = format;
    }

    PgConnection& conn_;
    std::shared_ptr<PgConnection::Prepared> prepared_;
    std::vector<QByteArray> values_;
    std::vector<bool> nulls_;
    std::vector<int> formats_;
    PGresult* result_ = nullptr;
    PGresult* rest_ = nullptr;   // the rows after result_'s, read at once when displaced
    std::exception_ptr failed_;  // reading the rest failed; raised at every step until reset
    int row_ = -1;
    bool started_ = false;
    int lazy_ = 0;  // rows of the first batch; 0: the whole result at once
    int batch_ = 0;
};

std::unique_ptr<Statement> PgConnection::statement(const QString& sql) {
    return std::make_unique<PgStatement>(*this, sql);
}

// ---- the Handle's side ------------------------------------------------------------------------

void PgConnection::releaseWhenIdle() {
    if (!QAbstractEventDispatcher::instance()) return;
    if (!idle_) {
        idle_ = std::make_unique<QTimer>();
        idle_->setSingleShot(true);
        idle_->setInterval(Handle::kIdleReleaseMs);
        QObject::connect(idle_.get(), &QTimer::timeout, [this] {
            // A read that fails here keeps its error for its reader's next step.
            try {
                owner().quiesce();
                settle();
            } catch (...) {
            }
        });
    }
    if (idle_->thread() == QThread::currentThread()) idle_->start();
}

void PgConnection::commit() {
    owner().exec(QStringLiteral("COMMIT"));
    savepoints_.clear();
    savepointsOpened_ = false;
}

void PgConnection::rollback() {
    owner().exec(QStringLiteral("ROLLBACK"));
    savepoints_.clear();
    savepointsOpened_ = false;
}

void PgConnection::savepoint(const QString& name) {
    if (!inTransaction()) {
        owner().begin();
        savepoints_.clear();
        savepointsOpened_ = true;
    } else if (savepoints_.empty()) {
        savepointsOpened_ = false;
    }
    savepoints_.push_back(name);
    owner().exec("SAVEPOINT " + name);
}

void PgConnection::release(const QString& name) {
    owner().exec("RELEASE " + name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), name);
    if (it != savepoints_.rend()) savepoints_.erase(std::next(it).base(), savepoints_.end());
    if (savepoints_.empty() && savepointsOpened_) {
        savepointsOpened_ = false;
        owner().exec(QStringLiteral("COMMIT"));
    }
}

void PgConnection::rollbackTo(const QString& name) {
    try {
        owner().exec("ROLLBACK TO " + name);
    } catch (...) {
        // The transaction the savepoint opened ends with it, even when the server is gone.
        if (savepointsOpened_ && !savepoints_.empty() && savepoints_.front() == name) {
            try {
                owner().rollback();
            } catch (...) {
            }
        }
        throw;
    }
    release(name);
}

PgConnection::Prepared::~Prepared() {
    const auto r = retired.lock();
    if (!r || name.isEmpty()) return;
    r->push_back(name);
    if (cursorPrepared) r->push_back(name + "c");
}

[[noreturn]] void PgConnection::lostConnection() {
    throw EDatabaseError(dbeConnectionLost,
                         QStringLiteral("與資料庫伺服器的連線中斷，剛才的動作沒有存入。\n"
                                        "連線會在下一個動作時重新建立，請再做一次。"));
}

bool PgConnection::lookedJustNow() {
    if (sessionEndUnseen()) return true;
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
    if (lost_) {
        if (userTx_) lostConnection();  // told until the caller rolls back
        reconnect();
        return;
    }
    if (cursor_ || transactionStatus() != PQTRANS_IDLE) return;
    if (ended()) {
        lost_ = true;
        reconnect();
    }
}

void PgConnection::reconnect() {
    dropAlongRead();
    deadRows_.clear();
    xid_ = 0;
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    closing_ = false;
    cursor_ = cursorTransaction_ = false;
    cursorOwner_ = nullptr;
    displaced_ = nullptr;
    // A server that restarts (an administrator's restart, or its recovery after one of its
    // sessions crashed) refuses connections for a moment: the session is made again within a few
    // seconds rather than failing an action that committed just before, or could simply run.
    const QDeadlineTimer patience(5000);
    for (;;) {
        try {
            connect();
            break;
        } catch (const EDatabaseError& e) {
            if (conn_) PQfinish(conn_);
            conn_ = nullptr;
            if (!patience.hasExpired()) {
                QThread::msleep(200);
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
    lost_ = false;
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
    for (const auto& [name, statements] : temporary_)
        for (const QString& sql : statements) Result(PQexec(conn_, sql.toUtf8().constData()));
}

void PgConnection::noteTemporary(const QString& sql) {
    static const QRegularExpression drop(
        QStringLiteral("^\\s*DROP\\s+TABLE\\s+(IF\\s+EXISTS\\s+)?pg_temp\\.\"?([^\\s\";]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression touches(
        QStringLiteral("(pg_temp\\.|^\\s*ALTER\\s+TABLE\\s+)\"?([^\\s\"(;$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    auto find = [&](const QString& name) {
        return std::find_if(temporary_.begin(), temporary_.end(),
                            [&](const auto& t) { return t.first == name; });
    };
    if (const auto m = tempTableCreate().match(sql); m.hasMatch()) {
        const QString name = m.captured(4).toLower();
        const auto it = find(name);
        if (it == temporary_.end())
            temporary_.push_back({name, {sql}});
        else if (m.captured(2).isEmpty())
            it->second = QStringList{sql};
    } else if (const auto d = drop.match(sql); d.hasMatch()) {
        const auto it = find(d.captured(2).toLower());
        if (it != temporary_.end()) temporary_.erase(it);
    } else if (const auto t = touches.match(sql); t.hasMatch()) {
        const auto it = find(t.captured(2).toLower());
        if (it != temporary_.end()) it->second << sql;
    }
}

void PgConnection::execNative(const QString& sql) {
    static const QRegularExpression begins(QStringLiteral("^\\s*(BEGIN|START)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ends(
        QStringLiteral("^\\s*(COMMIT|END|ROLLBACK)\\b(?!\\s+TO\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const bool ending = ends.match(sql).hasMatch();
    const bool rollback =
        ending && sql.trimmed().startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive);
    if (ending && lost_) {
        // The server ended the transaction with the session: nothing of it was kept. A commit
        // is refused, and the transaction stays open here until its caller rolls it back.
        if (!rollback) lostConnection();
        userTx_ = false;
        return;
    }
    settle();
    if (ending) xid_ = 0;
    try {
        if (ending && !rollback)
            commitTransaction(sql);
        else
            command(sql);
    } catch (...) {
        if (rollback || (ending && !lost_)) userTx_ = false;
        throw;
    }
    if (ending)
        userTx_ = false;
    else if (begins.match(sql).hasMatch())
        userTx_ = true;
    else if (sql.contains(QLatin1String("pg_temp"), Qt::CaseInsensitive))
        noteTemporary(sql);
}

void PgConnection::command(const QString& sql) {
    dropAlongRead();
    Result r(PQexec(conn_, sql.toUtf8().constData()));
    if (!r.ok()) raise(r.r, sql);
}

void PgConnection::exec(const QString& sqlite) {
    // Transaction verbs mean the same on both engines.
    static const QRegularExpression verb(
        QStringLiteral("^\\s*(BEGIN|COMMIT|END|ROLLBACK|SAVEPOINT|RELEASE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (verb.match(sqlite).hasMatch()) {
        execNative(sqlite);
        return;
    }
    resumable([&] { execOnce(sqlite); });
}

void PgConnection::execOnce(const QString& sqlite) {
    const pg::Text t = translated(sqlite);
    if (t.statements.isEmpty() || (t.schemaChange && tempTableThere(conn_, t.statements))) {
        changes_ = 0;
        return;
    }
    QStringList statements = t.statements;
    if (guard_ && t.write && !t.schemaChange)
        for (QString& one : statements) {
            const QString checked = withLengthCheck(one);
            if (!checked.isEmpty()) one = checked;
        }
    const QString truncate = emptyingInstead(t);
    const QString sql = truncate.isEmpty() ? statements.join(QStringLiteral(";\n")) : truncate;
    asOneWrite(t, [&] {
        Result r(PQexec(conn_, sql.toUtf8().constData()));
        if (!r.ok()) raise(r.r, sql);
        changes_ = QByteArray(PQcmdTuples(r.r)).toInt();
        noteDeadRows(t);
        return 0;
    });
    if (t.schemaChange) {
        for (const QString& one : t.statements) noteTemporary(one);
        schemaChanged();
    }
}

template <typename Fn>
auto PgConnection::resumable(Fn fn) -> decltype(fn()) {
    settle();
    const bool outside = !inTransaction() && !cursor_;
    commitSent_ = false;
    try {
        return fn();
    } catch (const EDatabaseError&) {
        // Nothing of fn is kept unless its own commit went out: then it may have been.
        if (!outside || !lost_ || commitSent_) throw;
    }
    settle();
    return fn();
}

template <typename Fn>
auto PgConnection::asOneWrite(const pg::Text& t, Fn fn) -> decltype(fn()) {
    if (!t.write) return fn();
    const bool own = !inTransaction();
    // A statement that writes only this session's own table (a form's work copy) needs no lock
    // other workstations take, nor a transaction beside its own: one round trip instead of four.
    if (own && onlyTemporary(t)) {
        commitSent_ = true;
        return fn();
    }
    if (own)
        openWrite();
    else
        execNative(QStringLiteral("SAVEPOINT zelvar_stmt"));
    try {
        auto result = fn();
        const int changed = changes_;
        commitSent_ = own;
        execNative(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE zelvar_stmt"));
        changes_ = changed;
        return result;
    } catch (...) {
        Result undo(
            PQexec(conn_, own ? "ROLLBACK" : "ROLLBACK TO zelvar_stmt; RELEASE zelvar_stmt"));
        throw;
    }
}

bool PgConnection::onlyTemporary(const pg::Text& t) const { return !temporaryTarget(t).isEmpty(); }

QString PgConnection::temporaryTarget(const pg::Text& t) const {
    if (t.statements.size() != 1 || t.schemaChange) return {};
    static const QRegularExpression changed(
        QStringLiteral("^\\s*(?:UPDATE|DELETE\\s+FROM)\\s+(?:pg_temp\\.)?\"?([^\\s\"(.]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString target = t.insertTarget;
    target.remove(QLatin1Char('"'));
    if (target.isEmpty())
        if (const auto m = changed.match(t.statements.first()); m.hasMatch())
            target = m.captured(1).toLower();
    const bool made = std::any_of(temporary_.begin(), temporary_.end(),
                                  [&](const auto& made) { return made.first == target; });
    return made ? target : QString();
}

QString PgConnection::emptyingInstead(const pg::Text& t) {
    // Up to this many rows deleted or changed stay in the file as dead rows.
    constexpr int kDeadRowsKept = 1000;
    static const QRegularExpression all(
        QStringLiteral("^\\s*DELETE\\s+FROM\\s+(?:pg_temp\\.)?\"?[^\\s\"(.;]+\"?\\s*;?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!t.write || deadRows_.isEmpty()) return {};
    const QString target = temporaryTarget(t);
    if (target.isEmpty() || deadRows_.value(target) < kDeadRowsKept ||
        !all.match(t.statements.first()).hasMatch())
        return {};
    deadRows_.remove(target);
    return QStringLiteral("TRUNCATE pg_temp.\"%1\"").arg(target);
}

void PgConnection::noteDeadRows(const pg::Text& t) {
    if (!t.write || changes_ <= 0 || !t.insertTarget.isEmpty()) return;
    const QString target = temporaryTarget(t);
    if (!target.isEmpty()) deadRows_[target] += changes_;
}

void PgConnection::schemaChanged() {
    ++generation_;
    prepared_.clear();
    tableNames_.clear();
    columnNames_.clear();
    keys_.clear();
    big5_.clear();
    rowids_.clear();
    if (!inTransaction() || transactionStatus() == PQTRANS_INTRANS) {
        execNative(QStringLiteral("DEALLOCATE ALL"));
        onServer_.clear();
    }
}

bool PgConnection::inTransaction() const {
    if (lost_ || !conn_) return userTx_;
    return transactionStatus() != PQTRANS_IDLE && !cursorTransaction_;
}

void PgConnection::setLockTimeout(int milliseconds) {
    lockTimeout_ = std::max(1, milliseconds);
    execNative(QStringLiteral("SET lock_timeout = %1").arg(lockTimeout_));
}

void PgConnection::openWrite() {
    settle();
    if (lost_) lostConnection();
    try {
        openWriteOnce();
    } catch (const EDatabaseError&) {
        // The end of the session was met before anything of the transaction was written.
        if (!lost_ || userTx_) throw;
        reconnect();
        openWriteOnce();
    }
}

void PgConnection::openWriteOnce() {
    // The transaction, the workstations' write lock and the transaction's id (to ask after a
    // COMMIT whose answer is lost): one round trip.
    const char* lock = autonomous_ ? kAutonomousLock : kWriteLock;
    xid_ = 0;
    if (!PQenterPipelineMode(conn_)) raise(nullptr, QStringLiteral("BEGIN"));
    std::vector<PGresult*> results =
        pipelined(sendText("BEGIN") && sendText(lock) && sendText("SELECT txid_current()"));
    const size_t failed = firstFailure(results);
    if (results.size() == 3 && failed == 3 && PQntuples(results[2]) == 1) {
        xid_ = QByteArray(PQgetvalue(results[2], 0, 0)).toLongLong();
        keepOnly(results, 3);
        return;
    }
    PGresult* error = keepOnly(results, failed);
    Result keep(error);
    if (failed > 0 && PQstatus(conn_) == CONNECTION_OK) Result r(PQexec(conn_, "ROLLBACK"));
    raise(error, QString::fromLatin1(failed == 0 ? "BEGIN" : failed == 1 ? lock : "txid_current"));
}

void PgConnection::markLost() {
    lost_ = true;
    cursor_ = cursorTransaction_ = false;
    cursorOwner_ = nullptr;
    displaced_ = nullptr;
}

void PgConnection::commitTransaction(const QString& sql) {
    dropAlongRead();
    std::int64_t xid = std::exchange(xid_, 0);
    if (!xid && transactionStatus() == PQTRANS_INTRANS) {
        // Begun otherwise than by openWrite: its id, if it wrote anything, is asked now.
        Result r(PQexec(conn_, "SELECT txid_current_if_assigned()"));
        if (!r.ok()) raise(r.r, sql);
        if (PQntuples(r.r) == 1 && !PQgetisnull(r.r, 0, 0))
            xid = QByteArray(PQgetvalue(r.r, 0, 0)).toLongLong();
    }
    endClose();
    PGresult* answer = nullptr;
    if (PQsendQuery(conn_, sql.toUtf8().constData()) && PQflush(conn_) == 0) {
        if (commitAnswerLost() && xid && commitAnswerLost()())
            ::shutdown(PQsocket(conn_), SHUT_RDWR);
        // The first error, else the last result.
        while (PGresult* r = PQgetResult(conn_)) {
            if (answer && PQresultStatus(answer) != PGRES_COMMAND_OK) {
                PQclear(r);
                continue;
            }
            PQclear(answer);
            answer = r;
        }
    }
    const QByteArray state =
        answer ? QByteArray(PQresultErrorField(answer, PG_DIAG_SQLSTATE)) : QByteArray();
    const bool ended =
        PQstatus(conn_) != CONNECTION_OK || state.startsWith("08") || state.startsWith("57P");
    if (answer && PQresultStatus(answer) == PGRES_COMMAND_OK && !ended) {
        PQclear(answer);
        return;
    }
    if (!ended) {
        // The server's own refusal (a deferred check): the transaction is rolled back.
        Result keep(answer);
        raise(answer, sql);
    }
    PQclear(answer);
    markLost();
    // A transaction that wrote nothing has nothing to lose: the next action makes the session
    // again.
    if (!xid) return;
    if (!committedOnServer(xid)) lostConnection();
}

bool PgConnection::committedOnServer(std::int64_t xid) {
    const auto unknown = [] {
        throw EDatabaseError(
            dbeConnectionLost,
            QStringLiteral("與資料庫伺服器的連線中斷，無法確認剛才的動作是否已經存入。\n"
                           "請確認網路與資料庫伺服器，查看資料是否已經存入後再決定是否重做。"));
    };
    const QByteArray id = QByteArray::number(xid);
    const char* values[] = {id.constData()};
    // The ended session's server side may still be finishing the COMMIT, and the session that
    // asks may be ended too (a server restarting ends every session): asked again on a new one.
    const QDeadlineTimer patience(20000);
    while (!patience.hasExpired()) {
        try {
            reconnect();
        } catch (const EDatabaseError&) {
            continue;  // a server still starting: asked again until patience runs out
        }
        while (!patience.hasExpired()) {
            Result r(PQexecParams(conn_, "SELECT txid_status($1::bigint)", 1, nullptr, values,
                                  nullptr, nullptr, 0));
            if (!r.ok() || PQntuples(r.r) != 1 || PQgetisnull(r.r, 0, 0)) break;
            const QByteArray status = PQgetvalue(r.r, 0, 0);
            if (status == "committed") return true;
            if (status == "aborted") return false;
            QThread::msleep(20);
        }
        if (PQstatus(conn_) == CONNECTION_OK) break;  // an answer, but no status to go by
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) markLost();
    unknown();
    return false;
}

void PgConnection::beginWrite() {
    openWrite();
    userTx_ = true;
}

QByteArray PgConnection::writeLockSql() { return kWriteLock; }

void PgConnection::beginRead() {
    settle();
    if (lost_) lostConnection();
    const QString begin = QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ");
    try {
        command(begin);
    } catch (const EDatabaseError&) {
        // The end of the session was met by the BEGIN: nothing of the transaction was read.
        if (!lost_) throw;
        reconnect();
        command(begin);
    }
    userTx_ = true;
}

QStringList PgConnection::keyOf(const QString& table) {
    auto it = keys_.constFind(table);
    if (it != keys_.constEnd()) return *it;
    // The primary key, else the first unique index, without expressions.
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(PQexecParams(
        conn_,
        "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid AND "
        "a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(quote_ident($1)) AND "
        "i.indisunique AND i.indexprs IS NULL AND i.indexrelid = (SELECT j.indexrelid FROM "
        "pg_index j WHERE j.indrelid = i.indrelid AND j.indisunique AND j.indexprs IS NULL "
        "ORDER BY j.indisprimary DESC, j.indexrelid LIMIT 1) ORDER BY array_position(i.indkey, "
        "a.attnum)",
        1, nullptr, values, nullptr, nullptr, 0));
    QStringList key;
    if (r.ok())
        for (int i = 0; i < PQntuples(r.r); ++i) key << QString::fromUtf8(PQgetvalue(r.r, i, 0));
    keys_.insert(table, key);
    return key;
}

QStringList PgConnection::big5Of(const QString& table) {
    auto it = big5_.constFind(table);
    if (it != big5_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(PQexecParams(
        conn_,
        "SELECT to_regclass(quote_ident($1)) IS NOT NULL, (SELECT string_agg(a.attname, ',') FROM "
        "pg_attribute a JOIN pg_collation c ON c.oid = a.attcollation WHERE a.attrelid = "
        "to_regclass(quote_ident($1)) AND a.attnum > 0 AND NOT a.attisdropped AND c.collname = "
        "'zelvar_big5')",
        1, nullptr, values, nullptr, nullptr, 0));
    if (!r.ok() || PQntuples(r.r) != 1) return {};
    const QString names = QString::fromUtf8(PQgetvalue(r.r, 0, 1));
    const QStringList columns = names.isEmpty() ? QStringList() : names.split(QLatin1Char(','));
    // A table not made yet may be made with some: only a settled answer is kept.
    if (*PQgetvalue(r.r, 0, 0) == 't') big5_.insert(table, columns);
    return columns;
}

pg::Text PgConnection::translated(const QString& sqlite) {
    return pg::translate(
        sqlite, [this](const QString& table) { return keyOf(table); },
        [this](const QString& table) { return big5Of(table); });
}

bool PgConnection::hasRowid(const QString& table) {
    auto it = rowids_.constFind(table);
    if (it != rowids_.constEnd()) return *it;
    const QByteArray name = table.toUtf8();
    const char* values[] = {name.constData()};
    Result r(
        PQexecParams(conn_,
                     "SELECT 1 FROM pg_attribute WHERE attrelid = to_regclass(quote_ident($1)) "
                     "AND attname = 'rowid' AND NOT attisdropped",
                     1, nullptr, values, nullptr, nullptr, 0));
    const bool has = r.ok() && PQntuples(r.r) > 0;
    // A table not made yet may be made with one: only a settled answer is kept.
    if (r.ok()) rowids_.insert(table, has);
    return has;
}

std::shared_ptr<PgConnection::Prepared> PgConnection::prepare(const QString& sqlite) {
    auto it = prepared_.constFind(sqlite);
    if (it != prepared_.constEnd() && (*it)->generation == generation_) return *it;
    // A statement the server cannot prepare would fail the cursor's transaction with it.
    return resumable([&] { return prepareOnce(sqlite); });
}

std::shared_ptr<PgConnection::Prepared> PgConnection::prepareOnce(const QString& sqlite) {
    auto p = std::make_shared<Prepared>();
    p->text = translated(sqlite);
    if (p->text.statements.isEmpty())
        throw EDatabaseError(dbeSqlError, QStringLiteral("空的 SQL 敘述 (empty SQL statement)"));
    // Only the first statement of a text is prepared, as SQLite does; CREATE TABLE ... AS adds
    // its row id column after it runs.
    if (p->text.insertsValues && hasRowid(p->text.insertTarget) &&
        !p->text.statements.first().contains(QLatin1String("RETURNING"), Qt::CaseInsensitive)) {
        p->text.statements.first() += QStringLiteral(" RETURNING rowid");
        p->returnsRowid = true;
    }
    p->retired = retired_;
    describe(*p);
    // Those forgotten here and used nowhere else are released on the server as they go.
    if (prepared_.size() > 512) prepared_.clear();
    prepared_.insert(sqlite, p);
    return p;
}

void PgConnection::releaseRetired() {
    if (retired_->empty() || transactionStatus() == PQTRANS_INERROR) return;
    QString sql;
    for (const QByteArray& name : *retired_)
        if (onServer_.remove(name))
            sql += QStringLiteral("DEALLOCATE %1; ").arg(QLatin1String(name));
    retired_->clear();
    if (!sql.isEmpty()) command(sql);
}

void PgConnection::describe(Prepared& p) {
    releaseRetired();
    if (onServer_.contains(p.name)) {
        retired_->push_back(p.name);
        if (p.cursorPrepared) retired_->push_back(p.name + "c");
        releaseRetired();
    }
    p.name = "z" + QByteArray::number(++named_);
    p.generation = generation_;
    // Schema statements are not prepared: their text runs as it is when the statement steps.
    if (p.text.schemaChange) return;
    const QString sql = p.text.statements.first();
    Result r(PQprepare(conn_, p.name.constData(), sql.toUtf8().constData(), 0, nullptr));
    if (!r.ok()) raise(r.r, sql);
    onServer_.insert(p.name);
    Result d(PQdescribePrepared(conn_, p.name.constData()));
    if (!d.ok()) raise(d.r, sql);
    p.cursorPrepared = false;
    p.columns.clear();
    p.positions.clear();
    if (p.returnsRowid) return;
    for (int i = 0; i < PQnfields(d.r); ++i) {
        const QString name = QString::fromUtf8(PQfname(d.r, i));
        // Brought by *, or the length check of guardLengths.
        if (name == QLatin1String("rowid") || name == QLatin1String("zelvar_len")) continue;
        Column c;
        c.name = name.toUpper();
        c.type = PQftype(d.r, i);
        c.table = PQftable(d.r, i);
        c.tableColumn = PQftablecol(d.r, i);
        p.columns.push_back(c);
        p.positions.push_back(i);
    }
}

pg_result* PgConnection::run(const std::shared_ptr<Prepared>& statement,
                             const std::vector<QByteArray>& values, const std::vector<bool>& nulls,
                             const std::vector<int>& formats) {
    const std::shared_ptr<Prepared> p = guarded(statement);
    if (alongRead_)
        if (pg_result* r = takeAlongRead(*p, values, nulls, formats)) return finishRun(*p, r);
    return resumable([&] {
        if (p->text.write && !p->text.schemaChange && inTransaction() && !lost_)
            return runInSavepoint(p, values, nulls, formats);
        return asOneWrite(p->text, [&] { return runStatement(p, values, nulls, formats); });
    });
}

// The savepoint, the statement and the release go out together and come back in one round trip
// (a save writes a hundred rows, three round trips each otherwise). A statement that fails rolls
// back to its savepoint, so the transaction stays usable as on the file.
pg_result* PgConnection::runInSavepoint(const std::shared_ptr<Prepared>& p,
                                        const std::vector<QByteArray>& values,
                                        const std::vector<bool>& nulls,
                                        const std::vector<int>& formats) {
    if (p->generation != generation_) describe(*p);
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    const QByteArray truncate = emptyingInstead(p->text).toUtf8();
    endClose();
    if (!PQenterPipelineMode(conn_)) raise(nullptr, p->text.statements.first());
    const bool sent =
        sendText("SAVEPOINT zelvar_stmt") &&
        (truncate.isEmpty() ? PQsendQueryPrepared(conn_, p->name.constData(), n, v.v.data(),
                                                  v.lengths.data(), v.formats.data(), 0)
                            : sendText(truncate.constData())) &&
        sendText("RELEASE zelvar_stmt");
    std::vector<PGresult*> results = pipelined(sent);
    const size_t failed = firstFailure(results);
    if (results.size() == 3 && failed == results.size()) {
        PQclear(results[0]);
        PQclear(results[2]);
        return finishRun(*p, results[1]);
    }
    // The first failure is the one to tell; what the server skipped after it says nothing.
    PGresult* error = keepOnly(results, failed);
    Result keep(error);
    if (failed > 0 && PQstatus(conn_) == CONNECTION_OK)
        Result undo(PQexec(conn_, "ROLLBACK TO zelvar_stmt; RELEASE zelvar_stmt"));
    raise(error, failed == 1 ? p->text.statements.first() : QString());
}

void PgConnection::readAlongNextWrite(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    if (p->text.write || p->text.schemaChange || p->returnsRowid || p->text.statements.size() != 1)
        return;
    along_ = std::make_unique<Along>(Along{p, values, nulls, formats});
}

pg_result* PgConnection::runWithAlong(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    std::unique_ptr<Along> a = std::move(along_);
    if (p->generation != generation_) describe(*p);
    if (a->p->generation != generation_) describe(*a->p);
    const int n = static_cast<int>(p->text.parameters.size());
    const int readN = static_cast<int>(a->p->text.parameters.size());
    Values v(n, values, nulls, formats);
    Values read(readN, a->values, a->nulls, a->formats);
    endClose();
    if (!PQenterPipelineMode(conn_)) raise(nullptr, p->text.statements.first());
    const bool sent = PQsendQueryPrepared(conn_, p->name.constData(), n, v.v.data(),
                                          v.lengths.data(), v.formats.data(), 0) &&
                      PQsendQueryPrepared(conn_, a->p->name.constData(), readN, read.v.data(),
                                          read.lengths.data(), read.formats.data(), 0);
    std::vector<PGresult*> results = pipelined(sent);
    if (results.empty()) raise(nullptr, p->text.statements.first());
    PGresult* written = results[0];
    for (size_t i = 2; i < results.size(); ++i) PQclear(results[i]);
    if (results.size() == 2 && PQresultStatus(results[1]) == PGRES_TUPLES_OK) {
        a->rows = results[1];
        alongRead_ = std::move(a);
        return finishRun(*p, written);
    }
    const bool readFailed = results.size() > 1 && PQresultStatus(results[1]) == PGRES_FATAL_ERROR;
    if (results.size() > 1) PQclear(results[1]);
    const auto status = PQresultStatus(written);
    if (!readFailed || (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK))
        return finishRun(*p, written);
    // The read failed, and with it the one transaction both ran in: the write is made again on
    // its own by the caller (the read runs again, and fails, when it is asked for).
    PQclear(written);
    return nullptr;
}

pg_result* PgConnection::takeAlongRead(const Prepared& p, const std::vector<QByteArray>& values,
                                       const std::vector<bool>& nulls,
                                       const std::vector<int>& formats) {
    const std::unique_ptr<Along> a = std::move(alongRead_);
    if (a->p.get() == &p && a->values == values && a->nulls == nulls && a->formats == formats)
        return std::exchange(a->rows, nullptr);
    PQclear(a->rows);
    return nullptr;
}

void PgConnection::dropAlongRead() {
    if (!alongRead_) return;
    PQclear(alongRead_->rows);
    alongRead_.reset();
}

bool PgConnection::sendText(const char* sql) {
    return PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
}

// Ends a pipeline with its sync and reads one result per statement sent (or up to the error that
// broke the session); the connection leaves pipeline mode.
std::vector<PGresult*> PgConnection::pipelined(bool sent) {
    std::vector<PGresult*> results;
    sent = sent && PQpipelineSync(conn_);
    // Each result is followed by a null, then comes the sync's mark; a broken session gives an
    // error and nulls.
    for (int nullsInRow = 0; sent && nullsInRow < 2;) {
        PGresult* r = PQgetResult(conn_);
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
    if (!PQexitPipelineMode(conn_)) {
        // Left with results owed, the session cannot go on in order: it is made again.
        for (PGresult* r : results) PQclear(r);
        markLost();
        lostConnection();
    }
    return results;
}

size_t PgConnection::firstFailure(const std::vector<PGresult*>& results) {
    size_t i = 0;
    while (i < results.size() && (PQresultStatus(results[i]) == PGRES_COMMAND_OK ||
                                  PQresultStatus(results[i]) == PGRES_TUPLES_OK))
        ++i;
    return i;
}

pg_result* PgConnection::finishRun(const Prepared& p, pg_result* r) {
    const auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        Result keep(r);
        raise(r, p.text.statements.first());
    }
    changes_ = QByteArray(PQcmdTuples(r)).toInt();
    noteDeadRows(p.text);
    if (p.returnsRowid && PQntuples(r) > 0)
        lastRowId_ = QByteArray(PQgetvalue(r, PQntuples(r) - 1, 0)).toLongLong();
    if (p.checkOnly) {
        PQclear(r);
        return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    }
    return r;
}

void PgConnection::guardLengths(const TableDef& def, const std::function<void()>& statements,
                                const QStringList* columns) {
    Guard g;
    g.table = def.name.toLower();
    for (const FieldDef& f : def.fields)
        if (f.type == ftString && f.size > 0 &&
            (!columns || columns->contains(f.name, Qt::CaseInsensitive)))
            g.columns.emplace_back(f.name.toLower(), f.size);
    // An outer guard already watches; a write of no alpha field needs none.
    if (g.columns.empty() || guard_) {
        statements();
        return;
    }
    g.key = g.table;
    for (const auto& [name, size] : g.columns) g.key += ' ' + name + ' ' + QString::number(size);
    guard_ = &g;
    try {
        statements();
    } catch (...) {
        guard_ = nullptr;
        throw;
    }
    guard_ = nullptr;
}

QString PgConnection::withLengthCheck(const QString& statement, bool* hadReturning) const {
    // The written table (1) and the name the statement gives it (2).
    static const QRegularExpression target(
        QStringLiteral("^\\s*(?:INSERT\\s+INTO|UPDATE(?:\\s+ONLY)?)\\s+(\"[^\"]+\"|[\\w$]+)"
                       "(?:\\s+(?:AS\\s+)?(?!(?:SET|VALUES|SELECT|DEFAULT|OVERRIDING|WITH)\\b)"
                       "(\"[^\"]+\"|\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = target.match(statement);
    if (!m.hasMatch()) return {};
    QString table = m.captured(1);
    table.remove(QLatin1Char('"'));
    if (table.toLower() != guard_->table) return {};
    const QString qualifier = m.captured(2).isEmpty() ? m.captured(1) : m.captured(2);
    // A text only measured when its UTF-8 bytes and twice its characters both pass the field
    // (never fewer than its Big5 bytes): a short one costs the row a comparison.
    QStringList checks;
    for (const auto& [name, size] : guard_->columns) {
        const QString column = qualifier + QStringLiteral(".\"") + name + '"';
        checks << QStringLiteral(
                      "CASE WHEN octet_length(%1) > %2 AND length(%1) * 2 > %2 THEN "
                      "zelvar_toolong(%1, %2, 'len$%3$%4') END")
                      .arg(column)
                      .arg(size)
                      .arg(guard_->table, name);
    }
    const QString check =
        checks.size() == 1 ? checks.first()
                           : QStringLiteral("COALESCE(%1)").arg(checks.join(QStringLiteral(", ")));
    QString sql = statement.trimmed();
    while (sql.endsWith(QLatin1Char(';'))) sql.chop(1);
    const bool own = sql.contains(returning);
    if (hadReturning) *hadReturning = own;
    return sql + (own ? QStringLiteral(", ") : QStringLiteral(" RETURNING ")) + check +
           QStringLiteral(" AS zelvar_len");
}

std::shared_ptr<PgConnection::Prepared> PgConnection::guarded(const std::shared_ptr<Prepared>& p) {
    if (!guard_ || !p->text.write || p->text.schemaChange || p->text.statements.size() != 1)
        return p;
    if (p->guarded && p->guardKey == guard_->key) return p->guarded;
    bool hadReturning = false;
    const QString sql = withLengthCheck(p->text.statements.first(), &hadReturning);
    if (sql.isEmpty()) return p;
    auto g = std::make_shared<Prepared>();
    g->text = p->text;
    g->text.statements.first() = sql;
    g->returnsRowid = p->returnsRowid;
    g->checkOnly = !hadReturning;
    g->retired = retired_;
    resumable([&] { describe(*g); });
    p->guarded = g;
    p->guardKey = guard_->key;
    return g;
}

pg_result* PgConnection::runStatement(const std::shared_ptr<Prepared>& p,
                                      const std::vector<QByteArray>& values,
                                      const std::vector<bool>& nulls,
                                      const std::vector<int>& formats) {
    if (p->text.schemaChange && tempTableThere(conn_, p->text.statements)) {
        changes_ = 0;
        return PQmakeEmptyPGresult(conn_, PGRES_COMMAND_OK);
    }
    if (p->text.schemaChange) {
        // DDL takes no parameters; its extra statements (the row id of CREATE TABLE AS) follow.
        const QString sql = p->text.statements.join(QStringLiteral(";\n"));
        PGresult* r = PQexec(conn_, sql.toUtf8().constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
            Result keep(r);
            raise(r, sql);
        }
        changes_ = 0;
        for (const QString& one : p->text.statements) noteTemporary(one);
        schemaChanged();
        return r;
    }
    if (const QString truncate = emptyingInstead(p->text); !truncate.isEmpty())
        return finishRun(*p, PQexec(conn_, truncate.toUtf8().constData()));
    if (along_ && p->text.write && !inTransaction() && onlyTemporary(p->text))
        if (pg_result* r = runWithAlong(p, values, nulls, formats)) return r;
    if (p->generation != generation_) describe(*p);
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    return finishRun(*p, PQexecPrepared(conn_, p->name.constData(), n, v.v.data(), v.lengths.data(),
                                        v.formats.data(), 0));
}

namespace {

// A plan node and those under it as the file's plan lines: a table read whole is "SCAN T", one
// an index walks whole "SCAN T USING INDEX I", one an index finds rows of "SEARCH T ...".
void planLines(const QJsonObject& node, QStringList& out) {
    const QString table = node.value(QStringLiteral("Relation Name")).toString().toUpper();
    if (!table.isEmpty()) {
        const QString type = node.value(QStringLiteral("Node Type")).toString();
        const QString index = node.value(QStringLiteral("Index Name")).toString().toUpper();
        const QString usingIndex =
            index.isEmpty() ? QString() : QStringLiteral(" USING INDEX ") + index;
        if (type == QStringLiteral("Seq Scan"))
            out << QStringLiteral("SCAN ") + table;
        else if (node.contains(QStringLiteral("Index Cond")) ||
                 type == QStringLiteral("Bitmap Heap Scan"))
            out << QStringLiteral("SEARCH ") + table + usingIndex;
        else
            out << QStringLiteral("SCAN ") + table + usingIndex;
    }
    for (const QJsonValue child : node.value(QStringLiteral("Plans")).toArray())
        planLines(child.toObject(), out);
}

}  // namespace

QStringList PgConnection::explain(const Prepared& p, const std::vector<QByteArray>& values,
                                  const std::vector<bool>& nulls, const std::vector<int>& formats) {
    static const QRegularExpression explainable(
        QStringLiteral("^\\s*(SELECT|WITH|INSERT|UPDATE|DELETE)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (p.text.schemaChange || p.text.statements.size() != 1 ||
        !explainable.match(p.text.statements.first()).hasMatch())
        return {};
    // In a savepoint of the open transaction (an open cursor's too), or a transaction of its
    // own: the setting and a failed EXPLAIN end with it.
    const bool own = transactionStatus() == PQTRANS_IDLE;
    auto command = [&](const char* sql) { PQclear(PQexec(conn_, sql)); };
    command(own ? "BEGIN" : "SAVEPOINT zelvar_plan");
    // A test's tables hold a few rows, which any plan would read whole.
    command("SET LOCAL enable_seqscan = off");
    const int n = static_cast<int>(p.text.parameters.size());
    Values v(n, values, nulls, formats);
    const QByteArray sql = "EXPLAIN (FORMAT JSON) " + p.text.statements.first().toUtf8();
    Result r(PQexecParams(conn_, sql.constData(), n, nullptr, v.v.data(), v.lengths.data(),
                          v.formats.data(), 0));
    command(own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT zelvar_plan");
    if (!own) command("RELEASE SAVEPOINT zelvar_plan");
    QStringList out;
    if (!r.ok() || PQntuples(r.r) < 1) return out;
    const QJsonArray plans = QJsonDocument::fromJson(PQgetvalue(r.r, 0, 0)).array();
    for (const QJsonValue plan : plans)
        planLines(plan.toObject().value(QStringLiteral("Plan")).toObject(), out);
    return out;
}

bool PgConnection::readsLazily(const Prepared& p) {
    static const QRegularExpression query(QStringLiteral("^\\s*(SELECT|WITH|VALUES)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return !p.text.write && !p.text.schemaChange && !p.returnsRowid &&
           p.text.statements.size() == 1 && query.match(p.text.statements.first()).hasMatch();
}

pg_result* PgConnection::openCursor(const std::shared_ptr<Prepared>& p,
                                    const std::vector<QByteArray>& values,
                                    const std::vector<bool>& nulls, const std::vector<int>& formats,
                                    int rows, const void* owner, std::function<void()> displaced) {
    return resumable(
        [&] { return openCursorOnce(p, values, nulls, formats, rows, owner, displaced); });
}

pg_result* PgConnection::openCursorOnce(const std::shared_ptr<Prepared>& p,
                                        const std::vector<QByteArray>& values,
                                        const std::vector<bool>& nulls,
                                        const std::vector<int>& formats, int rows,
                                        const void* owner, const std::function<void()>& displaced) {
    if (p->generation != generation_) describe(*p);
    const QByteArray name = p->name + "c";
    const QString sql = QStringLiteral("DECLARE %1 NO SCROLL CURSOR FOR %2")
                            .arg(QLatin1String(kCursor), p->text.statements.first());
    if (!p->cursorPrepared) {
        Result r(PQprepare(conn_, name.constData(), sql.toUtf8().constData(), 0, nullptr));
        if (!r.ok()) raise(r.r, sql);
        onServer_.insert(name);
        p->cursorPrepared = true;
    }
    const bool own = !inTransaction();
    const int n = static_cast<int>(p->text.parameters.size());
    Values v(n, values, nulls, formats);
    // The transaction of its own, the cursor and its first rows: one round trip, not three.
    endClose();
    if (!PQenterPipelineMode(conn_)) raise(nullptr, sql);
    const QByteArray first = fetchSql(rows);
    const bool sent = (!own || sendText("BEGIN")) &&
                      PQsendQueryPrepared(conn_, name.constData(), n, v.v.data(), v.lengths.data(),
                                          v.formats.data(), 0) &&
                      sendText(first.constData());
    std::vector<PGresult*> results = pipelined(sent);
    const size_t expected = own ? 3 : 2;
    const size_t failed = firstFailure(results);
    if (results.size() != expected || failed < expected) {
        PGresult* error = keepOnly(results, failed);
        Result keep(error);
        // A failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own && PQstatus(conn_) == CONNECTION_OK) Result undo(PQexec(conn_, "ROLLBACK"));
        raise(error, failed + 1 == expected ? QString::fromUtf8(first) : sql);
    }
    for (size_t i = 0; i + 1 < results.size(); ++i) PQclear(results[i]);
    cursor_ = true;
    cursorTransaction_ = own;
    cursorOwner_ = owner;
    displaced_ = displaced;
    return fetched(results.back(), rows);
}

QByteArray PgConnection::fetchSql(int rows) {
    return rows < 0 ? QByteArray("FETCH ALL FROM ") + kCursor
                    : "FETCH " + QByteArray::number(rows) + " FROM " + kCursor;
}

pg_result* PgConnection::fetch(int rows) {
    const QByteArray sql = fetchSql(rows);
    PGresult* r = PQexec(conn_, sql.constData());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        Result keep(r);
        const bool own = cursorTransaction_;
        cursor_ = cursorTransaction_ = false;
        cursorOwner_ = nullptr;
        displaced_ = nullptr;
        // The failed read ends its own transaction; a caller's stays failed, as after any error.
        if (own) Result undo(PQexec(conn_, "ROLLBACK"));
        raise(r, QString::fromUtf8(sql));
    }
    return fetched(r, rows);
}

// A batch short of what was asked for is the last: the cursor (and its own transaction) ends.
pg_result* PgConnection::fetched(pg_result* r, int rows) {
    if (rows < 0 || PQntuples(r) < rows) {
        try {
            closeCursor();
        } catch (...) {
            PQclear(r);
            throw;
        }
    }
    return r;
}

void PgConnection::closeCursor() {
    if (!cursor_) return;
    const bool own = cursorTransaction_;
    cursor_ = cursorTransaction_ = false;
    cursorOwner_ = nullptr;
    displaced_ = nullptr;
    // A failed transaction lost the cursor already and takes no command but its end.
    const bool failed = transactionStatus() == PQTRANS_INERROR;
    if (failed) {
        if (own) command(QStringLiteral("ROLLBACK"));
        return;
    }
    // The end of a read is sent without waiting for its answer: whatever the connection does
    // next reads that answer first (endClose), by when it has long arrived.
    const QByteArray sql = own ? QByteArray("COMMIT") : QByteArray("CLOSE ") + kCursor;
    if (!PQsendQuery(conn_, sql.constData())) raise(nullptr, QString::fromLatin1(sql));
    closing_ = true;
}

void PgConnection::endClose() const {
    if (!closing_) return;
    closing_ = false;
    // Only a lost session fails a read's end; the next command meets that and says so.
    while (PGresult* r = PQgetResult(conn_)) PQclear(r);
}

int PgConnection::transactionStatus() const {
    endClose();
    return PQtransactionStatus(conn_);
}

void PgConnection::settle() {
    dropAlongRead();
    endClose();
    if (cursor_) {
        // A read the end of the session broke fails its reader, not the action displacing it.
        if (displaced_) {
            const std::function<void()> f = std::move(displaced_);
            displaced_ = nullptr;
            f();
        }
        try {
            closeCursor();
        } catch (const EDatabaseError&) {
            if (!lost_) throw;
        }
    }
    revive();
}

QString PgConnection::tableName(unsigned oid) {
    if (!oid) return {};
    auto it = tableNames_.constFind(oid);
    if (it != tableNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(oid);
    const char* values[] = {id.constData()};
    Result r(PQexecParams(conn_, "SELECT relname FROM pg_class WHERE oid = $1::oid", 1, nullptr,
                          values, nullptr, nullptr, 0));
    QString name;
    if (r.ok() && PQntuples(r.r) > 0) name = QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper();
    tableNames_.insert(oid, name);
    return name;
}

QString PgConnection::columnName(unsigned table, int column) {
    if (!table || column <= 0) return {};
    const QString key = QStringLiteral("%1:%2").arg(table).arg(column);
    auto it = columnNames_.constFind(key);
    if (it != columnNames_.constEnd()) return *it;
    const QByteArray id = QByteArray::number(table);
    const QByteArray col = QByteArray::number(column);
    const char* values[] = {id.constData(), col.constData()};
    Result r(PQexecParams(conn_,
                          "SELECT attname FROM pg_attribute WHERE attrelid = $1::oid AND attnum = "
                          "$2::int2",
                          2, nullptr, values, nullptr, nullptr, 0));
    const QString name = r.ok() && PQntuples(r.r) > 0
                             ? QString::fromUtf8(PQgetvalue(r.r, 0, 0)).toUpper()
                             : QString();
    columnNames_.insert(key, name);
    return name;
}

// Every table of the company announces each statement that writes it (pgschemadialect.cpp):
// the version counts what this session has heard, read from what has come without asking the
// server, so that a setting read per typed line costs no round trip. A session that does not
// listen yet (LISTEN holds from its transaction's commit) or that was made again may have missed
// some: until it listens, every call is a new version.
std::uint64_t PgConnection::dataVersion() {
    if (listening_ != reconnects_ + 1) {
        if (lost_ || cursor_ || transactionStatus() != PQTRANS_IDLE) return ++heard_;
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

void PgConnection::raise(pg_result* r, const QString& sql) {
    const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : "";
    const QString msg =
        QString::fromUtf8(r ? PQresultErrorMessage(r) : PQerrorMessage(conn_)).trimmed();
    const QString where = sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql.left(2000);
    if (state == "55P03" || state == "40P01" || state == "40001")
        throw EDatabaseError(dbeLocked, lockedMessage());
    if (state == "23505")
        throw EDatabaseError(dbeKeyViolation,
                             QStringLiteral("索引鍵重複 (Key violation): %1").arg(msg));
    if (state == "23502")
        throw EDatabaseError(
            dbeRequired, QStringLiteral("欄位必須有值 (a required field is blank): %1").arg(msg));
    if (state == "23514") {
        const QString constraint =
            QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONSTRAINT_NAME));
        if (constraint.startsWith(QLatin1String("len$"))) {
            const QString field = constraint.section('$', 2).toUpper();
            throw EDatabaseError(
                dbeValueTooLong,
                QStringLiteral("欄位 %1 的值太長 (value too long for field %1)").arg(field));
        }
    }
    if (state == "42P01") {
        QString t = msg.section('"', 1, 1).toUpper();
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)%2").arg(t, where));
    }
    if (state == "21000")
        throw EDatabaseError(
            dbeSubqueryRows,
            QStringLiteral(
                "單列子查詢傳回了多於一列 (single-row subquery produced more than one row)%1")
                .arg(where));
    if (state == "53100")
        throw EDatabaseError(dbeDiskFull,
                             QStringLiteral("資料庫伺服器的磁碟空間已滿，資料無法寫入。\n"
                                            "請清出磁碟空間後再試一次，剛才的動作沒有存入。"));
    if (state == "25006" || state == "42501")
        throw EDatabaseError(dbeReadOnly, QStringLiteral("資料庫伺服器拒絕寫入：%1").arg(msg));
    if (state.startsWith("08") || state.startsWith("57P") || !conn_ ||
        PQstatus(conn_) != CONNECTION_OK) {
        markLost();
        lostConnection();
    }
    throw EDatabaseError(dbeSqlError, QStringLiteral("SQL 錯誤 (SQL error): %1%2").arg(msg, where));
}

}  // namespace zelvar::db
