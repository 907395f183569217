// Internal: SQLite connections, prepared statements and the layer's SQL functions.
#include "platform/db/sqlitehandle.h"

// The length guard reads each row a statement writes; Debian's SQLite has the hook built in.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/pgconnection.h"
#include "platform/text/big5.h"

namespace zelvar::db {
namespace {

// Once this many prepared statements sit idle in a handle's cache, giveBack finalizes all of them
// before keeping the one it was handed.
constexpr int kMaxCachedStatements = 256;

// ---- SQL functions registered on every handle ------------------------------------------------

// zelvar_char(x, n): CAST(x AS CHAR(n)) of the dialect: the text of x cut to n bytes of Big5 at a
// character boundary (SQLite's own CAST to CHAR keeps the whole text).
void fnChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // A NULL argument gives a NULL result rather than an empty text, so a NULL column stays NULL
    // through the cast.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s;
    // Whole REAL values print without a fraction: 12.0 gives "12", while 0.5 or 1e20 keep up to 15
    // significant digits ("0.5", "1e+20"). Integers and texts come through sqlite3_value_text,
    // which renders an integer as its decimal digits.
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        s = (d == std::floor(d) && std::fabs(d) < 1e15) ? QString::number(static_cast<qint64>(d))
                                                        : QString::number(d, 'g', 15);
    } else {
        s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              sqlite3_value_bytes(argv[0]));
    }
    // The function is registered with two arguments only, so n always comes from the second
    // argument.
    const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 1;
    // Each UTF-16 unit is counted as at most two Big5 bytes, so the Big5 measure is skipped when
    // twice the length is within n: with n = 10, "abcde" (5 units, 10) is returned whole without
    // being measured.
    if (s.size() * 2 > n && big5::byteLength(s) > n) s = big5::cut(s, n);
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because u is destroyed when
    // the function returns.
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// zelvar_big5len(x): bytes of x in Big5; the length check of alpha columns in files made before
// schema version 1 (the upgrade rebuilds their tables without it).
void fnBig5Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    // NULL counts as 0 bytes instead of NULL, so the length check sees a number for an empty
    // column.
    if (t == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    const unsigned char* p = sqlite3_value_text(argv[0]);
    // UTF-8 never takes fewer bytes than Big5 for the same text: short texts need no decoding.
    bool ascii = true;
    // One pass for any byte at or above 0x80; a text made only of ASCII has the same byte count in
    // Big5 as in UTF-8.
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        sqlite3_result_int(ctx, bytes);
        return;
    }
    // Only texts with non-ASCII bytes are decoded and measured through big5::byteLength.
    sqlite3_result_int(
        ctx, big5::byteLength(QString::fromUtf8(reinterpret_cast<const char*>(p), bytes)));
}

// zelvar_single(x): the aggregate a scalar subquery is wrapped in, so that a second row is an
// error as it was in the original engine (SQLite would silently take the first row).
struct SingleState {
    // Rows seen so far. SQLite zero-fills the aggregate context on first use, so rows starts at 0
    // and value at null.
    int rows;
    // A private copy of the first row's value, owned by the state and freed in fnSingleFinal.
    sqlite3_value* value;
};

void fnSingleStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // A null context means SQLite could not allocate the state; the step is skipped.
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, sizeof(SingleState)));
    if (!st) return;
    // The second row sets the error at once; any later rows set it again, and fnSingleFinal
    // repeats it for the final result.
    if (++st->rows > 1) {
        sqlite3_result_error(ctx, "zelvar: single-row subquery returned more than one row", -1);
        return;
    }
    // The argument is only valid during this call, so it is duplicated to outlive the step.
    st->value = sqlite3_value_dup(argv[0]);
}

void fnSingleFinal(sqlite3_context* ctx) {
    // Passing 0 asks for the context without allocating it: when no step ever ran (an empty
    // subquery) st is null and the result is NULL.
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, 0));
    // A null value after one row means the duplication failed; that case also yields NULL.
    if (!st || st->rows == 0 || !st->value) {
        sqlite3_result_null(ctx);
    } else if (st->rows > 1) {
        sqlite3_result_error(ctx, "zelvar: single-row subquery returned more than one row", -1);
    } else {
        // sqlite3_result_value copies the value, so the copy held in the state can be freed right
        // after.
        sqlite3_result_value(ctx, st->value);
    }
    // Freed on every path, including the more-than-one-row error, so no duplicate outlives the
    // aggregate.
    if (st && st->value) sqlite3_value_free(st->value);
}

// SQLite hands both texts as UTF-8 with explicit byte counts and no terminator; big5::compareUtf8
// orders them.
int collateBig5(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return big5::compareUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b),
                             bBytes);
}

// Called on every SQLite connection before any statement runs, since tables and queries refer to
// the BIG5 collation and the zelvar_ functions by name.
void registerFunctions(sqlite3* db) {
    // The order of the text columns the tables declare with it (names, addresses, notes).
    sqlite3_create_collation_v2(db, "BIG5", SQLITE_UTF8, nullptr, collateBig5, nullptr);
    // DETERMINISTIC lets SQLite use zelvar_char and zelvar_big5len in indexes and CHECK
    // constraints and factor out repeated calls.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "zelvar_char", 2, flags, nullptr, fnChar, nullptr, nullptr);
    sqlite3_create_function(db, "zelvar_big5len", 1, flags, nullptr, fnBig5Len, nullptr, nullptr);
    // Registered without the deterministic flag, and with step and final callbacks, which makes it
    // an aggregate.
    sqlite3_create_function(db, "zelvar_single", 1, SQLITE_UTF8, nullptr, nullptr, fnSingleStep,
                            fnSingleFinal);
}

// Bytes in Big5 of a UTF-8 text. UTF-8 never takes fewer bytes than Big5 for the same text, so a
// text within limit bytes is within the limit undecoded.
int big5Bytes(const unsigned char* p, int bytes, int limit) {
    // The result may be the UTF-8 count rather than the Big5 one when that is within limit;
    // callers only compare it against limit, e.g. 8 bytes against a size of 10 passes undecoded.
    if (bytes <= limit) return bytes;
    return big5::byteLength(QString::fromUtf8(reinterpret_cast<const char*>(p), bytes));
}

// The folder that holds the file, for the read-only message that names the folder.
QDir folderOf(const QString& file) { return QFileInfo(file).absoluteDir(); }

// Paths in messages use the platform's own separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

QString timeText(const QTime& t) {
    return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz"))
                    : t.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

// An invalid or null variant leaves s at its first alternative, which toVariant turns back into an
// empty QVariant.
Value::Value(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            s = v.toDouble();
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            s = static_cast<qint64>(v.toLongLong());
            break;
        // Converted to qint64, the one integer alternative s holds.
        case QMetaType::ULongLong:
            s = static_cast<qint64>(v.toULongLong());
            break;
        case QMetaType::Bool:
            s = v.toBool();
            break;
        case QMetaType::QString:
            s = v.toString();
            break;
        case QMetaType::QDate:
            s = v.toDate();
            break;
        case QMetaType::QTime:
            s = v.toTime();
            break;
        case QMetaType::QDateTime:
            s = v.toDateTime();
            break;
        case QMetaType::QByteArray:
            s = v.toByteArray();
            break;
        // Any other type is kept as its text.
        default:
            s = v.toString();
            break;
    }
}

// The case numbers follow the order of s's alternatives; a change to that order must be mirrored
// here, in bindCell and in Stmt::cell.
QVariant Value::toVariant() const {
    switch (s.index()) {
        case 0:
            return {};
        case 1:
            return std::get<double>(s);
        case 2: {
            const qint64 i = std::get<qint64>(s);
            // Integers that fit an int come back as int, e.g. 42; larger ones such as 5000000000
            // stay qint64.
            if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
            return QVariant::fromValue<qint64>(i);
        }
        case 3:
            return std::get<bool>(s);
        case 4:
            return std::get<QString>(s);
        case 5:
            return std::get<QDate>(s);
        case 6:
            return std::get<QTime>(s);
        case 7:
            return std::get<QDateTime>(s);
        case 8:
            return std::get<QByteArray>(s);
    }
    return {};
}

int big5Length(const QString& s) { return big5::byteLength(s); }

void registerSqlFunctions(sqlite3* db) { registerFunctions(db); }

// Dates become "yyyy-MM-dd", times as timeText writes them, and date-times join the two with a
// space, the same forms Stmt::value parses back for ftDate, ftTime and ftDateTime. Booleans become
// 1 or 0.
QVariant toStorage(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate);
        case QMetaType::QTime:
            return timeText(v.toTime());
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.date().toString(Qt::ISODate) + ' ' + timeText(dt.time());
        }
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        default:
            return v;
    }
}

// ---- Stmt -------------------------------------------------------------------------------------

namespace {
// Declared ahead because the Stmt constructor calls it before its definition further down.
std::function<void(const QString&, const QStringList&)>& statementHook();
}  // namespace

// A statement on a server connection: its prepared text, the values bound to it and the rows of
// its last run: read whole, or, read lazily, through the connection's cursor in batches that
// grow as the reader goes on.
struct PgStmt {
    // Upper bound on the rows asked for per fetch: the batch doubles from the first one, e.g. 50,
    // then 100, 200, 400, 800, 1024, 1024.
    static constexpr int kMaxBatch = 1024;

    // The server connection the statement runs on; set by the Stmt constructor and used by every
    // member below.
    PgConnection* conn = nullptr;
    Handle* handle = nullptr;
    std::shared_ptr<PgConnection::Prepared> prepared;
    // The bound values as text, except byte arrays, by 0-based parameter index; nulls and formats
    // run parallel to it.
    std::vector<QByteArray> values;
    std::vector<bool> nulls;
    std::vector<int> formats;
    // The rows being read; row indexes into it.
    PGresult* result = nullptr;
    PGresult* rest = nullptr;   // the rows after result's, read at once when displaced
    std::exception_ptr failed;  // reading the rest failed; raised at every step until reset
    // -1 before the first row of the current result, so next() advances to row 0.
    int row = -1;
    // Set once the statement has run; step() runs it on the first call after construction or
    // reset.
    bool started = false;
    int lazy = 0;  // rows of the first batch; 0: the whole result at once
    // Rows to ask for in the next fetch.
    int batch = 0;

    // clear() may close the server cursor, and a throw out of a destructor would end the program,
    // so errors are dropped here.
    ~PgStmt() {
        try {
            clear();
        } catch (...) {
        }
    }
    // Frees both results and any stored error, so a run after reset starts fresh; the cursor is
    // closed only when this statement still owns it.
    void clear() {
        for (PGresult** r : {&result, &rest}) {
            if (*r) PQclear(*r);
            *r = nullptr;
        }
        row = -1;
        started = false;
        failed = nullptr;
        if (conn->cursorOwnedBy(this)) conn->closeCursor();
    }
    void start() {
        // Only statements the connection can read lazily open a cursor; readRest is handed over so
        // the connection can read the remaining rows before it runs another command.
        if (lazy > 0 && PgConnection::readsLazily(*prepared)) {
            result = conn->openCursor(prepared, values, nulls, formats, lazy, this,
                                      [this] { readRest(); });
            batch = lazy;
            // While the cursor stays open the handle is asked to release it after an idle spell.
            if (conn->cursorOwnedBy(this)) handle->releaseWhenIdle();
        } else {
            result = conn->run(prepared, values, nulls, formats);
        }
        started = true;
        row = -1;
    }
    // Another command is about to run on the connection: the rest of the rows come now.
    void readRest() {
        // A cursor already closed or owned by another statement has nothing more for this one.
        if (!conn->cursorOwnedBy(this)) return;
        try {
            rest = conn->fetch(-1);
        } catch (...) {
            // The error is kept instead of thrown, since this may run inside another statement's
            // command; next() raises it once the rows already read are used up.
            failed = std::current_exception();
        }
    }
    // Rows come from result first, then from a rest read in one go, then from ever larger batches
    // from the cursor, until the cursor is no longer this statement's.
    bool next() {
        for (;;) {
            if (row + 1 < PQntuples(result)) {
                ++row;
                return true;
            }
            // Parked past the end, so a repeated call comes back here without advancing.
            row = PQntuples(result);
            // A stored error is rethrown on every call until clear().
            if (failed) std::rethrow_exception(failed);
            if (rest) {
                PQclear(result);
                result = std::exchange(rest, nullptr);
                row = -1;
                continue;
            }
            // The cursor was closed or handed on: no rows remain.
            if (!conn->cursorOwnedBy(this)) return false;
            batch = std::min(2 * batch, kMaxBatch);
            PGresult* more = conn->fetch(batch);
            PQclear(result);
            result = more;
            row = -1;
            // Each batch restarts the idle timer, so the cursor is released only after the reader
            // pauses.
            if (conn->cursorOwnedBy(this)) handle->releaseWhenIdle();
        }
    }
    // Maps a result column to its position in the server's rows through the prepared statement.
    int at(int column) const { return prepared->positions[static_cast<size_t>(column)]; }
    // Valid only while row points at a row; callers check null() first.
    const char* cell(int column) const { return PQgetvalue(result, row, at(column)); }
    bool null(int column) const {
        // Before the first row or without a result every column reads as NULL.
        return !result || row < 0 || PQgetisnull(result, row, at(column));
    }
    // Parameters are 1-based; an index outside the statement's parameters is ignored, as SQLite's
    // SQLITE_RANGE is below.
    void set(int index, const QByteArray& v, bool isNull, int format = 0) {
        const size_t k = static_cast<size_t>(index - 1);
        if (index < 1 || k >= prepared->text.parameters.size()) return;
        if (values.size() <= k) {
            values.resize(k + 1);
            // Gaps left by skipped parameters are sent as NULL in text format.
            nulls.resize(k + 1, true);
            formats.resize(k + 1, 0);
        }
        values[k] = v;
        nulls[k] = isNull;
        formats[k] = format;
    }
};

Stmt::Stmt(Handle& h, const QString& sql) : handle_(&h), sql_(sql) {
    if (h.pg_) {
        // A statement still being read on the connection is drained first.
        h.quiesce();
        // The hook gets an empty plan for server statements.
        if (statementHook()) statementHook()(sql, {});
        pg_ = std::make_unique<PgStmt>();
        pg_->conn = h.pg_.get();
        pg_->handle = &h;
        pg_->prepared = h.pg_->prepare(sql);
    } else {
        // The SQLite path drains and reports inside checkout.
        stmt_ = h.checkout(sql);
    }
}

Stmt::Stmt(Stmt&& o) noexcept
    : handle_(o.handle_),
      stmt_(o.stmt_),
      pg_(std::move(o.pg_)),
      sql_(std::move(o.sql_)),
      nulParams_(std::move(o.nulParams_)) {
    // Nulled so the moved-from statement neither gives the statement back nor clears the handle's
    // live pointer.
    o.stmt_ = nullptr;
}

Stmt::~Stmt() {
    // The handle must not try to drain a statement that no longer exists.
    if ((stmt_ || pg_) && handle_->liveStatement() == this) handle_->setLiveStatement(nullptr);
    // The prepared statement returns to the handle's cache under its text, to be reused by the
    // next Stmt with the same SQL.
    if (stmt_) handle_->giveBack(sql_, stmt_);
}

void Stmt::readLazily(int firstRows) {
    // At least one row per batch; on SQLite every statement already reads row by row, so this has
    // no effect there.
    if (pg_) pg_->lazy = std::max(firstRows, 1);
}

bool Stmt::readOnly() const {
    return pg_ ? !pg_->prepared->text.write : sqlite3_stmt_readonly(stmt_) != 0;
}

int Stmt::parameterCount() const {
    if (pg_) return static_cast<int>(pg_->prepared->text.parameters.size());
    return sqlite3_bind_parameter_count(stmt_);
}

QString Stmt::parameterName(int index) const {
    if (pg_) {
        const auto& names = pg_->prepared->text.parameters;
        return index >= 1 && static_cast<size_t>(index) <= names.size()
                   ? names[static_cast<size_t>(index - 1)]
                   : QString();
    }
    const char* n = sqlite3_bind_parameter_name(stmt_, index);
    // SQLite's names keep their prefix character, which refuseNul strips with mid(1).
    return n ? QString::fromUtf8(n) : QString();
}

void Stmt::bind(int index, const QVariant& raw) {
    // Every bind first records whether the text holds a NUL character, or clears an earlier record
    // for that index.
    noteNul(index, raw.typeId() == QMetaType::QString ? raw.toString() : QString());
    if (pg_) {
        if (!raw.isValid() || raw.isNull()) {
            pg_->set(index, {}, true);
            return;
        }
        switch (raw.typeId()) {
            case QMetaType::Bool:
                // Values travel as text: booleans as "1"/"0", doubles with 17 significant digits,
                // which give back the same double.
                pg_->set(index, raw.toBool() ? "1" : "0", false);
                return;
            case QMetaType::Double:
            case QMetaType::Float:
                pg_->set(index, QByteArray::number(raw.toDouble(), 'g', 17), false);
                return;
            case QMetaType::QByteArray:
                // Byte arrays go in binary format (1) so their bytes need no escaping.
                pg_->set(index, raw.toByteArray(), false, 1);
                return;
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime:
                // Dates and times in the same text form the SQLite path stores.
                pg_->set(index, toStorage(raw).toString().toUtf8(), false);
                return;
            default:
                pg_->set(index, raw.toString().toUtf8(), false);
                return;
        }
    }
    int rc = SQLITE_OK;
    if (!raw.isValid() || raw.isNull()) {
        rc = sqlite3_bind_null(stmt_, index);
    } else {
        switch (raw.typeId()) {
            // The integer types listed bind as 64-bit integers; any type not named below binds as
            // its text.
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt_, index, raw.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Short:
                rc = sqlite3_bind_int64(stmt_, index, raw.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, index, raw.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = raw.toByteArray();
                rc = sqlite3_bind_blob64(stmt_, index, b.constData(),
                                         static_cast<sqlite3_uint64>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
            case QMetaType::QTime:
            case QMetaType::QDateTime: {
                const QByteArray u = toStorage(raw).toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray u = raw.toString().toUtf8();
                rc = sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()),
                                       SQLITE_TRANSIENT);
            }
        }
    }
    // SQLITE_RANGE is not raised, so binding an index the statement lacks is ignored, e.g. bindAll
    // with more values than parameters.
    if (rc != SQLITE_OK && rc != SQLITE_RANGE) handle_->raise(rc, sql_);
}

void Stmt::noteNul(int index, const QString& text) {
    // nulParams_ holds each index at most once, so the first entry names the parameter refuseNul
    // reports.
    const auto at = std::find(nulParams_.begin(), nulParams_.end(), index);
    if (text.contains(QChar(0))) {
        if (at == nulParams_.end()) nulParams_.push_back(index);
    } else if (at != nulParams_.end()) {
        nulParams_.erase(at);
    }
}

void Stmt::refuseNul() const {
    // Reached only from step() while a write for a table is running, so writing_ is set.
    const TableDef& def = *handle_->writing_;
    // When no field matches the parameter's name, the table's name is reported instead.
    QString field = def.name.toUpper();
    const QString name = parameterName(nulParams_.front()).mid(1);
    for (const FieldDef& f : def.fields)
        if (!name.isEmpty() && f.name.compare(name, Qt::CaseInsensitive) == 0)
            field = f.name.toUpper();
    throw EDatabaseError(
        dbeConversion,
        QStringLiteral("欄位 %1 的值含有 NUL 字元 (a value for field %1 holds a NUL character)")
            .arg(field));
}

void Stmt::bindCell(int index, const Value& v) {
    // Texts record their NUL state here, since the SQLite fast path below does not pass through
    // bind().
    if (v.s.index() == 4) noteNul(index, std::get<QString>(v.s));
    // The server path takes every value through bind().
    if (pg_) {
        bind(index, v.toVariant());
        return;
    }
    int rc = SQLITE_OK;
    switch (v.s.index()) {
        case 0:
            rc = sqlite3_bind_null(stmt_, index);
            break;
        case 1:
            rc = sqlite3_bind_double(stmt_, index, std::get<double>(v.s));
            break;
        case 2:
            rc = sqlite3_bind_int64(stmt_, index, std::get<qint64>(v.s));
            break;
        case 3:
            rc = sqlite3_bind_int(stmt_, index, std::get<bool>(v.s) ? 1 : 0);
            break;
        case 4: {
            const QByteArray u = std::get<QString>(v.s).toUtf8();
            rc = sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        // Dates, times, date-times and byte arrays go through bind() for their storage form.
        default:
            bind(index, v.toVariant());
            return;
    }
    if (rc != SQLITE_OK && rc != SQLITE_RANGE) handle_->raise(rc, sql_);
}

void Stmt::bindAll(const std::vector<QVariant>& values) {
    // Values are positional: values[0] binds parameter 1.
    for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i) + 1, values[i]);
}

namespace {
// A function-local static is constructed on first use, whatever order the files' statics are set
// up in.
std::function<bool(const QString&)>& writeFault() {
    static std::function<bool(const QString&)> hook;
    return hook;
}
}  // namespace

// While set, a hook that returns true for a statement's SQL makes that write, or the COMMIT, in a
// transaction fail as an I/O error.
void SetWriteFaultForTesting(std::function<bool(const QString& sql)> hook) {
    writeFault() = std::move(hook);
}

namespace {
// Any code may set this; reportStatement, the Stmt constructor and exec call it before each
// statement runs.
std::function<void(const QString&, const QStringList&)>& statementHook() {
    static std::function<void(const QString&, const QStringList&)> hook;
    return hook;
}

// The plan as SQLite would run the statement now; a statement it cannot explain (DDL of a table
// made earlier in the same text, a transaction verb) has no plan lines.
void reportStatement(sqlite3* db, const QString& sql) {
    // Without a hook the extra prepare is skipped.
    if (!statementHook()) return;
    QStringList plan;
    const QByteArray u = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, u.constData(), static_cast<int>(u.size()), &s, nullptr) ==
            SQLITE_OK &&
        s) {
        // Column 3 of EXPLAIN QUERY PLAN is the detail text of each step of the plan.
        while (sqlite3_step(s) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    }
    // sqlite3_finalize does nothing for a null statement, so a failed prepare is handled too.
    sqlite3_finalize(s);
    statementHook()(sql, plan);
}
}  // namespace

void SetStatementHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook) {
    statementHook() = std::move(hook);
}

bool Stmt::step() {
    // The NUL check comes before anything runs, so a rejected value leaves no partial write.
    if (!nulParams_.empty() && handle_->writing_) refuseNul();
    // The hook fires only for statements that write, inside a transaction, before the statement
    // runs.
    if (writeFault() && !readOnly() && handle_->inTransaction() && writeFault()(sql_))
        handle_->raise(SQLITE_IOERR, sql_);
    if (pg_) {
        if (!pg_->started) pg_->start();
        // Statements that report a row id or change the schema run for their effect and expose no
        // rows.
        if (pg_->prepared->returnsRowid || pg_->prepared->text.schemaChange) return false;
        return pg_->next();
    }
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Reset before raising so the statement can return to the cache ready for its next run.
    sqlite3_reset(stmt_);
    // raise() throws on every path, so step never returns after an error.
    handle_->raise(rc, sql_);
}

void Stmt::reset() {
    // On the server clear() also closes the cursor this statement owns.
    if (pg_)
        pg_->clear();
    else
        sqlite3_reset(stmt_);
}

int Stmt::columnCount() const {
    if (pg_) return static_cast<int>(pg_->prepared->columns.size());
    return sqlite3_column_count(stmt_);
}

QString Stmt::columnName(int i) const {
    if (pg_) return pg_->prepared->columns[static_cast<size_t>(i)].name;
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}

QString Stmt::columnDeclType(int i) const {
    // The server's columns carry the layer's types in its catalog (columnTable, columnOrigin);
    // an expression has no declared type, as in SQLite.
    if (pg_) return {};
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
}

QString Stmt::columnTable(int i) const {
    // Server columns name their table and column through the connection's catalog by number.
    if (pg_) return handle_->pg_->tableName(pg_->prepared->columns[static_cast<size_t>(i)].table);
#ifdef SQLITE_ENABLE_COLUMN_METADATA
    const char* t = sqlite3_column_table_name(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
#else
    return {};
#endif
}

QString Stmt::columnOrigin(int i) const {
    if (pg_) {
        const auto& c = pg_->prepared->columns[static_cast<size_t>(i)];
        return handle_->pg_->columnName(c.table, c.tableColumn);
    }
#ifdef SQLITE_ENABLE_COLUMN_METADATA
    const char* t = sqlite3_column_origin_name(stmt_, i);
    return t ? QString::fromUtf8(t) : QString();
#else
    return {};
#endif
}

int Stmt::columnType(int i) const {
    if (pg_) {
        if (pg_->null(i)) return SQLITE_NULL;
        // The server sends text; pgStorageClass decides the storage class from the column's type
        // and its cell.
        return pgStorageClass(pg_->prepared->columns[static_cast<size_t>(i)].type, pg_->cell(i));
    }
    return sqlite3_column_type(stmt_, i);
}
bool Stmt::isNull(int i) const { return columnType(i) == SQLITE_NULL; }
std::int64_t Stmt::int64(int i) const {
    if (pg_) {
        if (pg_->null(i)) return 0;
        const char* v = pg_->cell(i);
        // Logical results come as "t" or "f"; they read as 1 and 0.
        if (v[0] == 't' && v[1] == 0) return 1;  // a logical result
        if (v[0] == 'f' && v[1] == 0) return 0;
        bool ok = false;
        const qint64 n = QByteArray(v).toLongLong(&ok);
        // A cell that is not an integer is parsed as a double and truncated: "12.7" gives 12.
        return ok ? n : static_cast<std::int64_t>(QByteArray(v).toDouble());
    }
    return sqlite3_column_int64(stmt_, i);
}
double Stmt::real(int i) const {
    if (pg_) {
        if (pg_->null(i)) return 0;
        const char* v = pg_->cell(i);
        // "t" reads as 1; "f", like any text that is no number, parses to 0.
        if (v[0] == 't' && v[1] == 0) return 1;
        return QByteArray(v).toDouble();
    }
    return sqlite3_column_double(stmt_, i);
}

QByteArray Stmt::blob(int i) const {
    if (pg_) {
        if (pg_->null(i)) return {};
        size_t n = 0;
        unsigned char* b =
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(pg_->cell(i)), &n);
        QByteArray out(reinterpret_cast<const char*>(b), static_cast<qsizetype>(n));
        PQfreemem(b);
        return out;
    }
    const void* p = sqlite3_column_blob(stmt_, i);
    return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i));
}

QString Stmt::text(int i) const {
    if (pg_) return pg_->null(i) ? QString() : QString::fromUtf8(pg_->cell(i));
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    // The byte count keeps any NUL characters inside the text.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
}

QVariant Stmt::rawValue(int i) const {
    // Integers always come back as qint64 here, unlike Value::toVariant which narrows to int.
    switch (columnType(i)) {
        case SQLITE_NULL:
            return {};
        case SQLITE_INTEGER:
            return QVariant::fromValue<qint64>(int64(i));
        case SQLITE_FLOAT:
            return real(i);
        case SQLITE_BLOB:
            return blob(i);
        default:
            return text(i);
    }
}

// Returns the cell straight when its storage class already fits the field type, skipping QVariant;
// any other mix goes through value() for its conversion.
Value Stmt::cell(int i, TFieldType type) const {
    const int t = columnType(i);
    if (t == SQLITE_NULL) return {};
    switch (type) {
        case ftString:
        case ftMemo:
            if (t == SQLITE_TEXT) return text(i);
            break;
        case ftFloat:
        case ftCurrency:
            if (t == SQLITE_FLOAT || t == SQLITE_INTEGER) return real(i);
            break;
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            if (t == SQLITE_INTEGER) return static_cast<qint64>(int64(i));
            break;
        default:
            break;
    }
    return Value(value(i, type));
}

QVariant Stmt::value(int i, TFieldType type) const {
    const int t = columnType(i);
    if (t == SQLITE_NULL) return {};
    switch (type) {
        case ftString:
        case ftMemo:
            // REAL in a text field: 12.0 becomes "12", 0.1 becomes "0.1".
            if (t == SQLITE_FLOAT) {
                const double d = real(i);
                if (d == std::floor(d) && std::fabs(d) < 1e15)
                    return QString::number(static_cast<qint64>(d));
                return QString::number(d, 'g', 15);
            }
            return text(i);
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            if (t == SQLITE_INTEGER) return static_cast<int>(int64(i));
            // Rounded to the nearest integer: 3.6 gives 4.
            if (t == SQLITE_FLOAT) return static_cast<int>(std::nearbyint(real(i)));
            return text(i);
        case ftFloat:
        case ftCurrency:
            if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return real(i);
            return text(i);
        case ftBoolean:
            // Booleans stored as numbers are true when non-zero; texts are trimmed and compared
            // case-insensitively, so " yes " is false but "y" is true.
            if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) return real(i) != 0;
            {
                const QString s = text(i).trimmed().toUpper();
                return s == "TRUE" || s == "T" || s == "Y" || s == "1";
            }
        case ftDate: {
            const QString s = text(i);
            // Only the first 10 characters are parsed, so a date-time text also yields its date;
            // text that does not parse is returned as it is.
            QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(s);
        }
        case ftTime: {
            const QString s = text(i);
            // Texts longer than 8 characters are read with milliseconds, matching timeText.
            QTime tm = QTime::fromString(
                s, s.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
            return tm.isValid() ? QVariant(tm) : QVariant(s);
        }
        case ftDateTime: {
            const QString s = text(i);
            QDateTime dt =
                QDateTime::fromString(s, s.size() > 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!dt.isValid()) {
                // A date alone reads as that day at midnight.
                QDate d = QDate::fromString(s.left(10), Qt::ISODate);
                if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
            }
            return dt.isValid() ? QVariant(dt) : QVariant(s);
        }
        case ftBlob:
        case ftGraphic:
            return blob(i);
        case ftUnknown:
            return rawValue(i);
    }
    // Reached for field types the switch does not name.
    return rawValue(i);
}

// ---- Handle -----------------------------------------------------------------------------------

Handle::Handle(const QString& file, bool create) : file_(file) {
    // Without create a missing file is an error here instead of SQLite making an empty one.
    if (!create && !QFileInfo::exists(file))
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("找不到資料庫檔案 %1 (database not found)").arg(file));
    // SQLITE_OPEN_URI lets attachReadOnly pass a file: URI with its mode to ATTACH.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite allocates a connection even when the open fails, so it is closed; raise then has
        // no connection message to read.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        raise(rc, QString());
    }
    // Extended codes let raise tell apart unique, primary key, CHECK and NOT NULL violations and
    // the read-only causes.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, TDatabase::BusyTimeout());
    registerFunctions(db_);
    try {
        // WAL lets readers go on while one connection writes.
        exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // NORMAL would lose the last commits to a power cut: a finished document must stay.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // Foreign keys are not enforced on these connections.
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // A negative size is in KiB: 16384 KiB, 16 MiB of page cache.
        exec(QStringLiteral("PRAGMA cache_size=-16384"));
    } catch (...) {
        // A throwing constructor runs no destructor, so the connection is closed here before
        // rethrowing.
        sqlite3_close_v2(db_);
        db_ = nullptr;
        throw;
    }
}

Handle::Handle(std::unique_ptr<PgConnection> server) : pg_(std::move(server)) {
    // The same wait as the SQLite busy timeout applies to locks on the server.
    pg_->setLockTimeout(TDatabase::BusyTimeout());
}

Handle::~Handle() {
    try {
        // A live statement is drained before anything is freed; a failure cannot leave the
        // destructor.
        quiesce();
    } catch (...) {
    }
    for (auto& list : cache_)
        for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    cache_.clear();
    if (db_) {
        // An open transaction is rolled back before the connection closes.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

void Handle::releaseWhenIdle() {
    // Without an event loop the timer could never fire; server handles only.
    if (!pg_ || !QAbstractEventDispatcher::instance()) return;
    if (!idle_) {
        idle_ = std::make_unique<QTimer>();
        idle_->setSingleShot(true);
        idle_->setInterval(kIdleReleaseMs);
        // Made once and reused; the single shot restarts with each call, so release comes
        // kIdleReleaseMs after the last batch.
        QObject::connect(idle_.get(), &QTimer::timeout, [this] {
            // A read that fails here keeps its error for its reader's next step.
            try {
                quiesce();
                pg_->settle();
            } catch (...) {
            }
        });
    }
    // A QTimer can only be started from the thread it lives on; calls from other threads leave it
    // as it is.
    if (idle_->thread() == QThread::currentThread()) idle_->start();
}

void Handle::setLiveStatement(Stmt* s, std::function<void()> drain) {
    // A different statement still being read is drained before the new one is recorded.
    if (s && live_ && live_ != s) quiesce();
    live_ = s;
    // drain is kept only while a statement is live.
    drain_ = s ? std::move(drain) : std::function<void()>();
}

void Handle::quiesce() {
    if (!live_) return;
    Stmt* s = live_;
    // Cleared before draining, so a drain that itself calls quiesce or setLiveStatement sees
    // nothing live.
    live_ = nullptr;
    const std::function<void()> drain = std::move(drain_);
    drain_ = nullptr;
    if (drain) {
        if (s->pg_) s->pg_->readRest();  // in one go rather than batch by batch
        drain();                         // reads on to the end and gives the statement back
    } else
        s->reset();
}

sqlite3_stmt* Handle::checkout(const QString& sql) {
    quiesce();
    reportStatement(db_, sql);
    // Cached statements are keyed by exact SQL text and taken last in, first out.
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->empty()) {
        sqlite3_stmt* s = it->back();
        it->pop_back();
        --cached_;
        return s;
    }
    sqlite3_stmt* s = nullptr;
    const QByteArray u = sql.toUtf8();
    const char* tail = nullptr;
    // PERSISTENT tells SQLite the statement will be kept and reused. Only the first statement in
    // the text is prepared; the tail is ignored.
    const int rc = sqlite3_prepare_v3(db_, u.constData(), static_cast<int>(u.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, &tail);
    if (rc != SQLITE_OK) raise(rc, sql);
    // Text with no statement, such as blanks or only a comment, prepares to null.
    if (!s)
        throw EDatabaseError(dbeSqlError, QStringLiteral("空的 SQL 敘述 (empty SQL statement)"));
    return s;
}

void Handle::giveBack(const QString& sql, sqlite3_stmt* stmt) {
    // Reset and cleared so the next checkout starts with no row pending and every parameter NULL.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // With 256 cached, all are finalized and this one is kept, leaving a count of 1.
    if (cached_ >= kMaxCachedStatements) {
        // Drop the whole cache rather than track use order: statements are cheap to prepare again.
        for (auto& list : cache_)
            for (sqlite3_stmt* s : list) sqlite3_finalize(s);
        cache_.clear();
        cached_ = 0;
    }
    cache_[sql].push_back(stmt);
    ++cached_;
}

void Handle::exec(const QString& sql) {
    // Only the COMMIT text is offered to the write hook, and only inside a transaction.
    if (writeFault() && inTransaction() && sql == QStringLiteral("COMMIT") && writeFault()(sql))
        raise(SQLITE_IOERR, sql);
    quiesce();
    if (pg_) {
        if (statementHook()) statementHook()(sql, {});
        pg_->exec(sql);
        return;
    }
    reportStatement(db_, sql);
    char* err = nullptr;
    // sqlite3_exec runs every statement in the text; the error text is freed because raise reads
    // sqlite3_errmsg instead.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) raise(rc, sql);
}

int Handle::changes() const { return pg_ ? pg_->changes() : sqlite3_changes(db_); }

void Handle::setBusyTimeout(int milliseconds) {
    if (pg_)
        pg_->setLockTimeout(milliseconds);
    else
        sqlite3_busy_timeout(db_, milliseconds);
}

std::int64_t Handle::lastInsertRowId() const {
    return pg_ ? pg_->lastRowId() : sqlite3_last_insert_rowid(db_);
}

void Handle::attachReadOnly(const QString& file, const QString& schema) {
    // The path is percent-encoded, keeping '/', so spaces, '?' or '#' in it do not break the URI.
    // The schema name goes in as given.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(file, "/"));
    exec(QStringLiteral("ATTACH DATABASE '%1?mode=ro' AS %2").arg(uri, schema));
}

void Handle::begin() {
    // Nested transactions are refused; nesting goes through savepoint().
    if (inTransaction())
        throw EDatabaseError(
            dbeInTransaction,
            QStringLiteral("連線已在交易中 (a transaction is already active on this connection)"));
    if (pg_) {
        quiesce();
        pg_->beginWrite();
        return;
    }
    // IMMEDIATE takes the write lock at once, so any busy wait happens here and not at the first
    // write inside the transaction.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void Handle::beginRead() {
    if (inTransaction())
        throw EDatabaseError(
            dbeInTransaction,
            QStringLiteral("連線已在交易中 (a transaction is already active on this connection)"));
    if (pg_) {
        quiesce();
        pg_->beginRead();
        return;
    }
    // DEFERRED takes no lock until the first read.
    exec(QStringLiteral("BEGIN DEFERRED"));
}

void Handle::commit() {
    if (!inTransaction())
        throw EDatabaseError(dbeNoTransaction,
                             QStringLiteral("沒有進行中的交易 (no transaction is active)"));
    exec(QStringLiteral("COMMIT"));
    // The savepoint bookkeeping is for the server path and ends with the transaction.
    savepoints_.clear();
    savepointsOpened_ = false;
}

void Handle::rollback() {
    if (!inTransaction())
        throw EDatabaseError(dbeNoTransaction,
                             QStringLiteral("沒有進行中的交易 (no transaction is active)"));
    exec(QStringLiteral("ROLLBACK"));
    savepoints_.clear();
    savepointsOpened_ = false;
    // Every table already recorded counts as changed, so readers that compare versions reload what
    // the rollback undid.
    touchAll();
}

bool Handle::inTransaction() const {
    if (pg_) return pg_->inTransaction();
    return db_ && !sqlite3_get_autocommit(db_);
}

// A savepoint outside a transaction starts one in SQLite, and releasing it commits; the server
// wants a transaction first, so the handle opens it (as a write transaction) and ends it. On the
// file the two statements open and end around every guarded write: prepared once and kept in the
// cache, not parsed again each time.
void Handle::savepoint(const QString& name) {
    if (!pg_) {
        // A temporary Stmt takes the prepared statement from the cache and gives it back at the
        // end of the line.
        Stmt(*this, "SAVEPOINT " + name).step();
        return;
    }
    if (!inTransaction()) {
        begin();
        savepoints_.clear();
        // Only a transaction begun here is committed by the release of its outermost savepoint.
        savepointsOpened_ = true;
    } else if (savepoints_.empty()) {
        // A transaction the caller opened is never committed by release.
        savepointsOpened_ = false;
    }
    savepoints_.push_back(name);
    exec("SAVEPOINT " + name);
}
void Handle::release(const QString& name) {
    if (!pg_) {
        Stmt(*this, "RELEASE " + name).step();
        return;
    }
    exec("RELEASE " + name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), name);
    // Releasing a savepoint also drops every one opened after it: releasing b from a, b, c leaves
    // a.
    if (it != savepoints_.rend()) savepoints_.erase(std::next(it).base(), savepoints_.end());
    if (savepoints_.empty() && savepointsOpened_) {
        savepointsOpened_ = false;
        // The outermost savepoint's release ends the transaction it began.
        exec(QStringLiteral("COMMIT"));
    }
}
void Handle::rollbackTo(const QString& name) {
    try {
        exec("ROLLBACK TO " + name);
    } catch (...) {
        // The transaction the savepoint opened ends with it, even when the server is gone.
        if (pg_ && savepointsOpened_ && !savepoints_.empty() && savepoints_.front() == name) {
            // The rollback's own errors are dropped so the first error is the one raised.
            try {
                rollback();
            } catch (...) {
            }
        }
        throw;
    }
    // ROLLBACK TO leaves the savepoint open, so it is released as well.
    release(name);
    // Tables written since the savepoint count as changed.
    touchAll();
}

void Handle::touch(const QString& table) {
    // One counter for all tables, so versions only grow; keys are upper case, matching version().
    ++version_;
    tableVersions_[table.toUpper()] = version_;
}

void Handle::touchAll() {
    ++version_;
    // Only tables already recorded are bumped; a table never touched still reads 0.
    for (auto it = tableVersions_.begin(); it != tableVersions_.end(); ++it) it.value() = version_;
}

std::uint64_t Handle::version(const QString& table) const {
    // 0 for a table never touched.
    return tableVersions_.value(table.toUpper(), 0);
}

void Handle::raise(int rc, const QString& sql) const {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    // The low byte strips the extended code: SQLITE_IOERR_WRITE gives SQLITE_IOERR.
    const int primary = rc & 0xff;
    // The SQL is added only to messages about the statement, cut to 2000 characters.
    const QString where = sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql.left(2000);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EDatabaseError(dbeLocked,
                             QStringLiteral("資料庫正被其他工作站鎖定，請稍後再試 (the database is "
                                            "locked by another workstation; try again later)"));
    // What the disk or the file did wrong, in the user's terms: the SQL text would not help them.
    switch (primary) {
        // The folder is reported when SQLite could not make its files beside the database or the
        // folder cannot be written; otherwise the file itself.
        case SQLITE_READONLY:
            // The folder when SQLite could not make the journal or lock files beside the file,
            // or when the folder is write-protected as a whole.
            if (rc == SQLITE_READONLY_DIRECTORY || rc == SQLITE_READONLY_CANTINIT ||
                rc == SQLITE_READONLY_CANTLOCK || rc == SQLITE_READONLY_RECOVERY ||
                !QFileInfo(folderOf(file_).path()).isWritable())
                throw EDatabaseError(dbeReadOnly, QStringLiteral("資料庫資料夾唯讀，無法寫入：%1")
                                                      .arg(shown(folderOf(file_).path())));
            throw EDatabaseError(dbeReadOnly,
                                 QStringLiteral("資料庫檔案唯讀，無法寫入：%1").arg(shown(file_)));
        case SQLITE_FULL:
            throw EDatabaseError(dbeDiskFull,
                                 QStringLiteral("磁碟空間已滿，資料無法寫入：%1\n"
                                                "請清出磁碟空間後再試一次，剛才的動作沒有存入。")
                                     .arg(shown(file_)));
        case SQLITE_IOERR:
            throw EDatabaseError(dbeIoError, QStringLiteral("讀寫資料庫檔案時磁碟發生錯誤：%1\n"
                                                            "磁碟可能已滿、已移除或網路已中斷。")
                                                 .arg(shown(file_)));
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            throw EDatabaseError(
                dbeDamaged,
                QStringLiteral("資料庫檔案已損毀或不是資料庫檔案：%1").arg(shown(file_)));
        case SQLITE_CANTOPEN:
            throw EDatabaseError(
                dbeDatabaseNotFound,
                QStringLiteral("無法開啟資料庫檔案（檔案不存在或沒有權限）：%1").arg(shown(file_)));
        default:
            break;
    }
    // Unique and primary key violations are told by their extended codes.
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EDatabaseError(dbeKeyViolation,
                             QStringLiteral("索引鍵重複 (Key violation): %1").arg(msg));
    // The length checks of files not yet upgraded.
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains("len$")) {
        // The field is the part after the next '$' following "len$": from "len$a$b$c" it is "b".
        const QString field = msg.section("len$", 1).section('$', 1);
        throw EDatabaseError(
            dbeValueTooLong,
            QStringLiteral("欄位 %1 的值太長 (value too long for field %1)").arg(field));
    }
    if (rc == SQLITE_CONSTRAINT_NOTNULL)
        throw EDatabaseError(
            dbeRequired, QStringLiteral("欄位必須有值 (a required field is blank): %1").arg(msg));
    if (msg.startsWith("no such table")) {
        QString t = msg.section(':', 1).trimmed();
        // Known schema prefixes are removed so the user sees the bare table name.
        if (t.startsWith("main.") || t.startsWith("auto.") || t.startsWith("company."))
            t = t.section('.', 1);
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)%2").arg(t, where));
    }
    // The error fnSingleStep and fnSingleFinal raise.
    if (msg.contains("single-row subquery"))
        throw EDatabaseError(
            dbeSubqueryRows,
            QStringLiteral(
                "單列子查詢傳回了多於一列 (single-row subquery produced more than one row)%1")
                .arg(where));
    throw EDatabaseError(dbeSqlError, QStringLiteral("SQL 錯誤 (SQL error): %1%2").arg(msg, where));
}

void Handle::onPreupdate(void* self, sqlite3* db, int op, const char* schema, const char* table,
                         long long, long long) {
    // Only records the first too-long column; a hook cannot stop the write, so guardLengths undoes
    // it afterwards.
    LengthGuard* g = static_cast<Handle*>(self)->guard_;
    if (!g || g->tooLong >= 0 || (op != SQLITE_INSERT && op != SQLITE_UPDATE)) return;
    // Only rows of the guarded table in the main file are checked; the name compare ignores case.
    if (sqlite3_stricmp(schema, "main") != 0 || sqlite3_stricmp(table, g->table.constData()) != 0)
        return;
    // Column i is checked against the size of def.fields[i], so this relies on the table's columns
    // being in the fields' order.
    const int columns = std::min(sqlite3_preupdate_count(db), static_cast<int>(g->sizes.size()));
    for (int i = 0; i < columns; ++i) {
        const int size = g->sizes[static_cast<size_t>(i)];
        if (size <= 0) continue;
        sqlite3_value* v = nullptr;
        if (sqlite3_preupdate_new(db, i, &v) != SQLITE_OK || !v) continue;
        // Non-text values are not measured.
        if (sqlite3_value_type(v) != SQLITE_TEXT) continue;
        const int bytes = sqlite3_value_bytes(v);
        // Big5 bytes beyond the field's size mark column i: size 10 with 12 Big5 bytes is too
        // long.
        if (big5Bytes(sqlite3_value_text(v), bytes, size) > size) {
            g->tooLong = i;
            return;
        }
    }
}

// Runs statements so that any row they insert or update with text longer than its alpha field's
// size is undone and refused; columns, when given, limits the check to the fields named.
void Handle::guardLengths(const TableDef& def, const std::function<void()>& statements,
                          const QStringList* columns) {
    // On the server each alpha column checks its own length (catalog.cpp).
    if (pg_) {
        statements();
        return;
    }
    LengthGuard g;
    g.table = def.name.toUpper().toUtf8();
    bool any = false;
    for (const FieldDef& f : def.fields) {
        // One entry per field, 0 for fields not checked: non-alpha fields or ones outside columns.
        const int size =
            f.type == ftString && (!columns || columns->contains(f.name, Qt::CaseInsensitive))
                ? f.size
                : 0;
        g.sizes.push_back(size);
        any = any || size > 0;
    }
    // An outer guard already watches; a table without alpha fields needs none.
    if (!any || guard_) {
        statements();
        return;
    }
    const QString savepointName = QStringLiteral("zelvar_lengths");
    // The savepoint lets the guard undo what the statements wrote before the too-long row.
    savepoint(savepointName);
    // Hooked only while a guard watches: a set hook costs every written row a call, and it turns
    // a DELETE of a whole table into one row at a time.
    guard_ = &g;
    sqlite3_preupdate_hook(db_, &Handle::onPreupdate, this);
    try {
        statements();
    } catch (...) {
        // The hook is detached before rolling back, and the rollback's own errors are dropped so
        // the statements' error is the one raised.
        sqlite3_preupdate_hook(db_, nullptr, nullptr);
        guard_ = nullptr;
        try {
            rollbackTo(savepointName);
        } catch (...) {
        }
        throw;
    }
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    guard_ = nullptr;
    if (g.tooLong >= 0) {
        // rollbackTo also releases the savepoint.
        rollbackTo(savepointName);
        const QString field = def.fields[static_cast<size_t>(g.tooLong)].name.toUpper();
        throw EDatabaseError(
            dbeValueTooLong,
            QStringLiteral("欄位 %1 的值太長 (value too long for field %1)").arg(field));
    }
    // Nothing was too long: the writes stay.
    release(savepointName);
}

// Runs a write. several wraps it in a savepoint so a run of statements is undone as a unit; def
// turns on the NUL refusal and the length guard for that table.
void Handle::runWrite(const TableDef* def, bool several, const std::function<void()>& statements,
                      const QStringList* columns) {
    if (several) savepoint(QStringLiteral("zelvar_exec"));
    const TableDef* outer = writing_;
    try {
        if (def) {
            // writing_ marks the table for step()'s NUL check; the outer value is restored
            // afterwards so nested writes leave it as they found it.
            writing_ = def;
            guardLengths(*def, statements, columns);
            writing_ = outer;
        } else {
            statements();
        }
        if (several) release(QStringLiteral("zelvar_exec"));
    } catch (...) {
        writing_ = outer;
        if (several) {
            try {
                // Errors from the rollback are dropped so the write's own error is rethrown.
                rollbackTo(QStringLiteral("zelvar_exec"));
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace zelvar::db
