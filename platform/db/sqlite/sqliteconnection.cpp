// Internal: the embedded engine: SQLite connections, prepared statements and the layer's SQL
// functions.
#include "platform/db/sqlite/sqliteconnection.h"

// The length guard reads each row a statement writes; Debian's SQLite has the hook built in.
#define SQLITE_ENABLE_PREUPDATE_HOOK 1
#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/sqlite/subjournalvfs.h"
#include "platform/db/sqlite/walcheckpointer.h"
#include "platform/text/big5.h"

namespace zelvar::db {
namespace {

constexpr int kMaxCachedStatements = 256;

// ---- SQL functions registered on every handle ------------------------------------------------

// zelvar_char(x, n): CAST(x AS CHAR(n)) of the dialect: the text of x cut to n bytes of Big5 at a
// character boundary (SQLite's own CAST to CHAR keeps the whole text).
void fnChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s;
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        const double d = sqlite3_value_double(argv[0]);
        s = (d == std::floor(d) && std::fabs(d) < 1e15) ? QString::number(static_cast<qint64>(d))
                                                        : QString::number(d, 'g', 15);
    } else {
        s = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])),
                              sqlite3_value_bytes(argv[0]));
    }
    const int n = argc > 1 ? sqlite3_value_int(argv[1]) : 1;
    if (s.size() * 2 > n && big5::byteLength(s) > n) s = big5::cut(s, n);
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

// zelvar_big5len(x): bytes of x in Big5; the length check of alpha columns in files made before
// schema version 1 (the upgrade rebuilds their tables without it).
void fnBig5Len(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int bytes = sqlite3_value_bytes(argv[0]);
    const unsigned char* p = sqlite3_value_text(argv[0]);
    // UTF-8 never takes fewer bytes than Big5 for the same text: short texts need no decoding.
    bool ascii = true;
    for (int i = 0; i < bytes; ++i)
        if (p[i] >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        sqlite3_result_int(ctx, bytes);
        return;
    }
    sqlite3_result_int(
        ctx, big5::byteLength(QString::fromUtf8(reinterpret_cast<const char*>(p), bytes)));
}

// zelvar_single(x): the aggregate a scalar subquery is wrapped in, so that a second row is an
// error as it was in the original engine (SQLite would silently take the first row).
struct SingleState {
    int rows;
    sqlite3_value* value;
};

void fnSingleStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, sizeof(SingleState)));
    if (!st) return;
    if (++st->rows > 1) {
        sqlite3_result_error(ctx, "zelvar: single-row subquery returned more than one row", -1);
        return;
    }
    st->value = sqlite3_value_dup(argv[0]);
}

void fnSingleFinal(sqlite3_context* ctx) {
    auto* st = static_cast<SingleState*>(sqlite3_aggregate_context(ctx, 0));
    if (!st || st->rows == 0 || !st->value) {
        sqlite3_result_null(ctx);
    } else if (st->rows > 1) {
        sqlite3_result_error(ctx, "zelvar: single-row subquery returned more than one row", -1);
    } else {
        sqlite3_result_value(ctx, st->value);
    }
    if (st && st->value) sqlite3_value_free(st->value);
}

int collateBig5(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return big5::compareUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b),
                             bBytes);
}

void registerFunctions(sqlite3* db) {
    // The order of the text columns the tables declare with it (names, addresses, notes).
    sqlite3_create_collation_v2(db, "BIG5", SQLITE_UTF8, nullptr, collateBig5, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "zelvar_char", 2, flags, nullptr, fnChar, nullptr, nullptr);
    sqlite3_create_function(db, "zelvar_big5len", 1, flags, nullptr, fnBig5Len, nullptr, nullptr);
    sqlite3_create_function(db, "zelvar_single", 1, SQLITE_UTF8, nullptr, nullptr, fnSingleStep,
                            fnSingleFinal);
}

// Bytes in Big5 of a UTF-8 text. UTF-8 never takes fewer bytes than Big5 for the same text, so a
// text within limit bytes is within the limit undecoded.
int big5Bytes(const unsigned char* p, int bytes, int limit) {
    if (bytes <= limit) return bytes;
    return big5::byteLength(QString::fromUtf8(reinterpret_cast<const char*>(p), bytes));
}

QDir folderOf(const QString& file) { return QFileInfo(file).absoluteDir(); }

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

void registerSqlFunctions(sqlite3* db) { registerFunctions(db); }

// ---- statements -------------------------------------------------------------------------------

class SqliteStatement final : public Statement {
  public:
    SqliteStatement(SqliteConnection& c, const QString& sql)
        : c_(c), sql_(sql), stmt_(c.checkout(sql)) {}
    ~SqliteStatement() override { c_.giveBack(sql_, stmt_); }

    void bind(int index, const QVariant& raw) override {
        int rc = SQLITE_OK;
        if (!raw.isValid() || raw.isNull()) {
            rc = sqlite3_bind_null(stmt_, index);
        } else {
            switch (raw.typeId()) {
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
                                             static_cast<sqlite3_uint64>(b.size()),
                                             SQLITE_TRANSIENT);
                    break;
                }
                case QMetaType::QDate:
                case QMetaType::QTime:
                case QMetaType::QDateTime:
                    rc = bindText(index, toStorage(raw).toString());
                    break;
                default:
                    rc = bindText(index, raw.toString());
            }
        }
        check(rc);
    }

    void bindCell(int index, const Value& v) override {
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
            case 4:
                rc = bindText(index, std::get<QString>(v.s));
                break;
            default:
                bind(index, v.toVariant());
                return;
        }
        check(rc);
    }

    int parameterCount() const override { return sqlite3_bind_parameter_count(stmt_); }
    QString parameterName(int index) const override {
        const char* n = sqlite3_bind_parameter_name(stmt_, index);
        return n ? QString::fromUtf8(n) : QString();
    }
    bool readOnly() const override { return sqlite3_stmt_readonly(stmt_) != 0; }

    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqlite3_reset(stmt_);
        if (readOnly()) c_.statementFailed();
        c_.raise(rc, sql_);
    }
    void reset() override { sqlite3_reset(stmt_); }
    void readLazily(int) override {}  // the file steps row by row anyway
    void displaced() override {}
    void readAlongNextWrite() override {}
    void readAlongNextRead() override {}
    // The bound values written into the text: a LIKE's prefix is planned as the statement runs.
    QStringList plan() override {
        char* expanded = sqlite3_expanded_sql(stmt_);
        if (!expanded) return {};
        const QString sql = QString::fromUtf8(expanded);
        sqlite3_free(expanded);
        return c_.plan(sql);
    }

    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const override {
        return QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    QString columnDeclType(int i) const override {
        const char* t = sqlite3_column_decltype(stmt_, i);
        return t ? QString::fromUtf8(t) : QString();
    }
    QString columnTable(int i) const override {
#ifdef SQLITE_ENABLE_COLUMN_METADATA
        const char* t = sqlite3_column_table_name(stmt_, i);
        return t ? QString::fromUtf8(t) : QString();
#else
        (void)i;
        return {};
#endif
    }
    QString columnOrigin(int i) const override {
#ifdef SQLITE_ENABLE_COLUMN_METADATA
        const char* t = sqlite3_column_origin_name(stmt_, i);
        return t ? QString::fromUtf8(t) : QString();
#else
        (void)i;
        return {};
#endif
    }
    ColumnType columnType(int i) const override {
        switch (sqlite3_column_type(stmt_, i)) {
            case SQLITE_NULL:
                return ColumnType::Null;
            case SQLITE_INTEGER:
                return ColumnType::Integer;
            case SQLITE_FLOAT:
                return ColumnType::Real;
            case SQLITE_BLOB:
                return ColumnType::Blob;
            default:
                return ColumnType::Text;
        }
    }
    std::int64_t int64(int i) const override { return sqlite3_column_int64(stmt_, i); }
    double real(int i) const override { return sqlite3_column_double(stmt_, i); }
    QString text(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
    }
    QByteArrayView utf8(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? QByteArrayView(p, sqlite3_column_bytes(stmt_, i)) : QByteArrayView();
    }
    QByteArray blob(int i) const override {
        const void* p = sqlite3_column_blob(stmt_, i);
        return QByteArray(static_cast<const char*>(p), sqlite3_column_bytes(stmt_, i));
    }

  private:
    int bindText(int index, const QString& text) {
        const QByteArray u = text.toUtf8();
        return sqlite3_bind_text(stmt_, index, u.constData(), static_cast<int>(u.size()),
                                 SQLITE_TRANSIENT);
    }
    // A parameter the statement does not have is left unbound, as on the server.
    void check(int rc) const {
        if (rc != SQLITE_OK && rc != SQLITE_RANGE) c_.raise(rc, sql_);
    }

    SqliteConnection& c_;
    QString sql_;
    sqlite3_stmt* stmt_;
};

// ---- the connection ---------------------------------------------------------------------------

SqliteConnection::SqliteConnection(const QString& file, bool create) : file_(file) {
    if (!create && !QFileInfo::exists(file))
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("找不到資料庫檔案 %1 (database not found)").arg(file));
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
    if (create) flags |= SQLITE_OPEN_CREATE;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db_, flags, SubjournalVfs::name());
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        raise(rc, QString());
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, TDatabase::BusyTimeout());
    registerFunctions(db_);
}

// A file's connection is never made anew.
int SqliteConnection::sessionNumber() const { return 0; }
int SqliteConnection::rowsLost(const QString&) const { return 0; }

const Dialect& SqliteConnection::dialect() const { return dialect_; }

void SqliteConnection::configure() {
    owner().exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    // NORMAL would lose the last commits to a power cut: a finished document must stay.
    owner().exec(QStringLiteral("PRAGMA synchronous=FULL"));
    owner().exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    owner().exec(QStringLiteral("PRAGMA cache_size=-16384"));
    checkpointer_ = std::make_unique<WalCheckpointer>(db_);
}

SqliteConnection::~SqliteConnection() {
    checkpointer_.reset();
    for (auto& list : cache_)
        for (sqlite3_stmt* s : list) sqlite3_finalize(s);
    cache_.clear();
    if (db_) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

std::unique_ptr<Statement> SqliteConnection::statement(const QString& sql) {
    return std::make_unique<SqliteStatement>(*this, sql);
}

sqlite3_stmt* SqliteConnection::checkout(const QString& sql) {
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
    const int rc = sqlite3_prepare_v3(db_, u.constData(), static_cast<int>(u.size()),
                                      SQLITE_PREPARE_PERSISTENT, &s, &tail);
    if (rc != SQLITE_OK) {
        statementFailed();
        raise(rc, sql);
    }
    if (!s)
        throw EDatabaseError(dbeSqlError, QStringLiteral("空的 SQL 敘述 (empty SQL statement)"));
    return s;
}

void SqliteConnection::giveBack(const QString& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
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

// A statement it cannot explain (DDL of a table made earlier in the same text, a transaction
// verb) has no plan lines.
QStringList SqliteConnection::plan(const QString& sql) {
    QStringList plan;
    const QByteArray u = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, u.constData(), static_cast<int>(u.size()), &s, nullptr) ==
            SQLITE_OK &&
        s) {
        while (sqlite3_step(s) == SQLITE_ROW)
            plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
    }
    sqlite3_finalize(s);
    return plan;
}

void SqliteConnection::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (err) sqlite3_free(err);
    if (rc != SQLITE_OK) raise(rc, sql);
}

int SqliteConnection::changes() const { return sqlite3_changes(db_); }

std::int64_t SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(db_); }

void SqliteConnection::setBusyTimeout(int milliseconds) { sqlite3_busy_timeout(db_, milliseconds); }

std::uint64_t SqliteConnection::dataVersion() {
    unsigned int v = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_DATA_VERSION, &v);
    return v;
}

void SqliteConnection::beginWrite() {
    owner().exec(QStringLiteral("BEGIN IMMEDIATE"));
    failed_ = false;
    savepoints_.clear();
}

void SqliteConnection::beginRead() {
    owner().exec(QStringLiteral("BEGIN DEFERRED"));
    failed_ = false;
    savepoints_.clear();
}

void SqliteConnection::commit() {
    if (failed_ && inTransaction()) refuseFailedCommit();
    owner().exec(QStringLiteral("COMMIT"));
    savepoints_.clear();
}

void SqliteConnection::rollback() {
    owner().exec(QStringLiteral("ROLLBACK"));
    failed_ = false;
    savepoints_.clear();
}

// As on the server: a read or a statement the engine could not prepare fails the caller's
// transaction, and a savepoint older than the failure is what makes it usable again.
void SqliteConnection::statementFailed() {
    if (!db_ || sqlite3_get_autocommit(db_) || failed_) return;
    failed_ = true;
    failedDepth_ = savepoints_.size();
}

bool SqliteConnection::inTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

// A savepoint outside a transaction starts one, and releasing it commits. The two statements
// open and end around every guarded write: prepared once and kept in the cache, not parsed again
// each time.
void SqliteConnection::savepoint(const QString& name) {
    const bool opens = !inTransaction();
    Stmt(owner(), "SAVEPOINT " + name).step();
    if (opens) {
        failed_ = false;
        savepoints_.clear();
    }
    savepoints_.push_back({name, opens});
}

void SqliteConnection::release(const QString& name) {
    const auto it = std::find_if(savepoints_.rbegin(), savepoints_.rend(),
                                 [&](const auto& s) { return s.first == name; });
    // Releasing the savepoint that began the transaction commits it.
    if (failed_ && it != savepoints_.rend() && it->second) refuseFailedCommit();
    Stmt(owner(), "RELEASE " + name).step();
    if (it != savepoints_.rend()) savepoints_.erase(std::next(it).base(), savepoints_.end());
}

void SqliteConnection::rollbackTo(const QString& name) {
    owner().exec("ROLLBACK TO " + name);
    const auto it = std::find_if(savepoints_.rbegin(), savepoints_.rend(),
                                 [&](const auto& s) { return s.first == name; });
    if (it != savepoints_.rend() &&
        static_cast<size_t>(std::distance(it, savepoints_.rend())) <= failedDepth_)
        failed_ = false;
    release(name);
}

void SqliteConnection::raise(int rc, const QString& sql) const {
    const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
    const int primary = rc & 0xff;
    const QString where = sql.isEmpty() ? QString() : QStringLiteral("\nSQL: ") + sql.left(2000);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw EDatabaseError(dbeLocked,
                             QStringLiteral("資料庫正被其他工作站鎖定，請稍後再試 (the database is "
                                            "locked by another workstation; try again later)"));
    // What the disk or the file did wrong, in the user's terms: the SQL text would not help them.
    switch (primary) {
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
            raiseIoError(file_);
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
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EDatabaseError(dbeKeyViolation,
                             QStringLiteral("索引鍵重複 (Key violation): %1").arg(msg));
    // The length checks of files not yet upgraded.
    if (rc == SQLITE_CONSTRAINT_CHECK && msg.contains("len$")) {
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
        if (t.startsWith("main.") || t.startsWith("auto.") || t.startsWith("company."))
            t = t.section('.', 1);
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)%2").arg(t, where));
    }
    if (msg.contains("single-row subquery"))
        throw EDatabaseError(
            dbeSubqueryRows,
            QStringLiteral(
                "單列子查詢傳回了多於一列 (single-row subquery produced more than one row)%1")
                .arg(where));
    throw EDatabaseError(dbeSqlError, QStringLiteral("SQL 錯誤 (SQL error): %1%2").arg(msg, where));
}

void SqliteConnection::onPreupdate(void* self, sqlite3* db, int op, const char* schema,
                                   const char* table, long long, long long) {
    LengthGuard* g = static_cast<SqliteConnection*>(self)->guard_;
    if (!g || g->tooLong >= 0 || (op != SQLITE_INSERT && op != SQLITE_UPDATE)) return;
    if (sqlite3_stricmp(schema, "main") != 0 || sqlite3_stricmp(table, g->table.constData()) != 0)
        return;
    const int columns = std::min(sqlite3_preupdate_count(db), static_cast<int>(g->sizes.size()));
    for (int i = 0; i < columns; ++i) {
        const int size = g->sizes[static_cast<size_t>(i)];
        if (size <= 0) continue;
        sqlite3_value* v = nullptr;
        if (sqlite3_preupdate_new(db, i, &v) != SQLITE_OK || !v) continue;
        if (sqlite3_value_type(v) != SQLITE_TEXT) continue;
        const int bytes = sqlite3_value_bytes(v);
        if (big5Bytes(sqlite3_value_text(v), bytes, size) > size) {
            g->tooLong = i;
            return;
        }
    }
}

void SqliteConnection::guardLengths(const TableDef& def, const std::function<void()>& statements,
                                    const QStringList* columns) {
    LengthGuard g;
    g.table = def.name.toUpper().toUtf8();
    bool any = false;
    for (const FieldDef& f : def.fields) {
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
    owner().savepoint(savepointName);
    // Hooked only while a guard watches: a set hook costs every written row a call, and it turns
    // a DELETE of a whole table into one row at a time.
    guard_ = &g;
    sqlite3_preupdate_hook(db_, &SqliteConnection::onPreupdate, this);
    try {
        statements();
    } catch (...) {
        sqlite3_preupdate_hook(db_, nullptr, nullptr);
        guard_ = nullptr;
        try {
            owner().rollbackTo(savepointName);
        } catch (...) {
        }
        throw;
    }
    sqlite3_preupdate_hook(db_, nullptr, nullptr);
    guard_ = nullptr;
    if (g.tooLong >= 0) {
        owner().rollbackTo(savepointName);
        const QString field = def.fields[static_cast<size_t>(g.tooLong)].name.toUpper();
        throw EDatabaseError(
            dbeValueTooLong,
            QStringLiteral("欄位 %1 的值太長 (value too long for field %1)").arg(field));
    }
    owner().release(savepointName);
}

}  // namespace zelvar::db
