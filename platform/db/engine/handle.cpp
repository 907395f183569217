// Internal: the layer's connections and statements, whichever engine answers them.
#include "platform/db/engine/handle.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>
#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlite/sqliteconnection.h"

namespace zelvar::db {
namespace {

// Drops the milliseconds when they are zero, so 12:30:05.000 is stored as "12:30:05" and
// 12:30:05.250 as "12:30:05.250"; value() picks the format to parse the text back by its length.
QString timeText(const QTime& t) {
    return t.msec() ? t.toString(QStringLiteral("HH:mm:ss.zzz"))
                    : t.toString(QStringLiteral("HH:mm:ss"));
}

// Each hook lives in a function-local static. An empty std::function means no hook, so every
// caller tests it before calling it.
std::function<bool(const QString&)>& writeFault() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

std::function<void(const QString&, const QStringList&)>& statementHook() {
    static std::function<void(const QString&, const QStringList&)> hook;
    return hook;
}

std::function<void(const QString&, const QStringList&)>& boundPlanHook() {
    static std::function<void(const QString&, const QStringList&)> hook;
    return hook;
}

// Every live handle with the thread that made it, for WriteTransactionOpenOnThisThread.
struct LiveHandles {
    // Handles may be made and destroyed on different threads, so every add, remove and scan of the
    // list takes this mutex.
    std::mutex mutex;
    std::vector<std::pair<const Handle*, std::thread::id>> handles;
};
LiveHandles& liveHandles() {
    static LiveHandles live;
    return live;
}

}  // namespace

// Only entries registered with the calling thread's id are asked. The mutex is held for the whole
// scan, so a destructor cannot remove an entry while it is being read.
bool WriteTransactionOpenOnThisThread() {
    LiveHandles& live = liveHandles();
    const std::lock_guard<std::mutex> lock(live.mutex);
    const std::thread::id self = std::this_thread::get_id();
    return std::any_of(live.handles.begin(), live.handles.end(), [&](const auto& h) {
        return h.second == self && h.first->inWriteTransaction();
    });
}

void SetBoundPlanHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook) {
    boundPlanHook() = std::move(hook);
}

void SetWriteFaultForTesting(std::function<bool(const QString& sql)> hook) {
    writeFault() = std::move(hook);
}

void SetStatementHookForTesting(
    std::function<void(const QString& sql, const QStringList& plan)> hook) {
    statementHook() = std::move(hook);
}

void raiseIoError(const QString& file) {
    throw EDatabaseError(dbeIoError, QStringLiteral("讀寫資料庫檔案時磁碟發生錯誤：%1\n"
                                                    "磁碟可能已滿、已移除或網路已中斷。")
                                         .arg(QDir::toNativeSeparators(file)));
}

void refuseFailedCommit() {
    throw EDatabaseError(dbeSqlError,
                         QStringLiteral("交易中有敘述失敗，這筆交易沒有存入，請取消後再做一次。"
                                        " (the transaction failed and was not committed)"));
}

// An invalid or null QVariant leaves s as monostate, which is the null Value. Integer types of
// each listed width widen to qint64. Types not listed keep their string form.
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
        default:
            s = v.toString();
            break;
    }
}

// The case numbers follow the order of the Storage alternatives, from 0 (monostate) to 8
// (QByteArray). An integer that fits in int comes back as an int QVariant: 42 gives int, and
// 5000000000 gives qint64.
QVariant Value::toVariant() const {
    switch (s.index()) {
        case 0:
            return {};
        case 1:
            return std::get<double>(s);
        case 2: {
            const qint64 i = std::get<qint64>(s);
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

// Dates become yyyy-MM-dd text. Times go through timeText. A date-time becomes the date, one space
// and the time. Bools become 1 or 0. Every other type passes through unchanged.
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

Stmt::Stmt(Handle& h, const QString& sql) : handle_(&h), sql_(sql) {
    // Calls quiesce first, so the handle's stepping statement is reset or drained before this one
    // is prepared. The statement hook also hears of the SQL before it is prepared.
    h.quiesce();
    h.report(sql);
    s_ = h.conn_->statement(sql);
}

Stmt::Stmt(Stmt&& o) noexcept
    : handle_(o.handle_),
      nulParams_(std::move(o.nulParams_)),
      s_(std::move(o.s_)),
      sql_(std::move(o.sql_)),
      planned_(o.planned_) {}

// Clears the handle's live pointer only when it names this statement. A later statement that took
// the live place is left alone, and quiesce is never left pointing at a destroyed statement.
Stmt::~Stmt() {
    if (s_ && handle_->liveStatement() == this) handle_->setLiveStatement(nullptr);
}

// A non-text value passes empty text. Rebinding an index with a number therefore also clears its
// NUL mark.
void Stmt::bind(int index, const QVariant& raw) {
    noteNul(index, raw.typeId() == QMetaType::QString ? raw.toString() : QString());
    s_->bind(index, raw);
}

void Stmt::bindCell(int index, const Value& v) {
    noteNul(index, v.s.index() == 4 ? std::get<QString>(v.s) : QString());
    s_->bindCell(index, v);
}

// values[0] goes to parameter 1, values[1] to parameter 2, and so on.
void Stmt::bindAll(const std::vector<QVariant>& values) {
    for (size_t i = 0; i < values.size(); ++i) bind(static_cast<int>(i) + 1, values[i]);
}

// Each index is kept at most once. It is added when its text holds a NUL and removed when it is
// rebound without one, so only the latest binding counts.
void Stmt::noteNul(int index, const QString& text) {
    const auto at = std::find(nulParams_.begin(), nulParams_.end(), index);
    if (text.contains(QChar(0))) {
        if (at == nulParams_.end()) nulParams_.push_back(index);
    } else if (at != nulParams_.end()) {
        nulParams_.erase(at);
    }
}

// Takes the first noted parameter, drops its leading ':' and matches it case-insensitively against
// the table's fields. When nothing matches, or the parameter has no name, the table name in
// capitals is reported. For example, ":Descr" bound to "a\0b" in a table with field DESCR reports
// DESCR.
void Stmt::refuseNul() const {
    const TableDef& def = *handle_->writing_;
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

// The checks run in a fixed order. First the bound-plan hook, once per statement, at its first
// step. Then the NUL refusal, only while writing_ is set, which runWrite does around a guarded
// write. Then the write-fault hook, only for a statement that writes inside a transaction. Only
// after all three does the engine step.
bool Stmt::step() {
    if (!planned_ && boundPlanHook()) {
        planned_ = true;
        boundPlanHook()(sql_, s_->plan());
    }
    if (!nulParams_.empty() && handle_->writing_) refuseNul();
    if (writeFault() && !readOnly() && handle_->inTransaction() && writeFault()(sql_))
        raiseIoError(handle_->file());
    return s_->step();
}

// Integer columns always come back as qint64 here. Text leaves the switch and is read at the end.
QVariant Stmt::rawValue(int i) const {
    switch (columnType(i)) {
        case ColumnType::Null:
            return {};
        case ColumnType::Integer:
            return QVariant::fromValue<qint64>(int64(i));
        case ColumnType::Real:
            return real(i);
        case ColumnType::Blob:
            return s_->blob(i);
        case ColumnType::Text:
            break;
    }
    return text(i);
}

// A fast path returns the engine's value directly when the stored type suits the field. That means
// text for string and memo, an integer or real as double for float and currency, and an integer as
// qint64 for the integer kinds. Any other pairing goes through value() and a QVariant. A null
// column gives the null Value whatever the field type.
Value Stmt::cell(int i, TFieldType type) const {
    const ColumnType t = columnType(i);
    if (t == ColumnType::Null) return {};
    switch (type) {
        case ftString:
        case ftMemo:
            if (t == ColumnType::Text) return text(i);
            break;
        case ftFloat:
        case ftCurrency:
            if (t == ColumnType::Real || t == ColumnType::Integer) return real(i);
            break;
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            if (t == ColumnType::Integer) return static_cast<qint64>(int64(i));
            break;
        default:
            break;
    }
    return Value(value(i, type));
}

QVariant Stmt::value(int i, TFieldType type) const {
    const ColumnType t = columnType(i);
    if (t == ColumnType::Null) return {};
    const bool number = t == ColumnType::Integer || t == ColumnType::Real;
    switch (type) {
        case ftString:
        case ftMemo:
            if (t == ColumnType::Real) {
                const double d = real(i);
                // Whole reals below 1e15 print without a fraction, so 3.0 gives "3". Others use up
                // to 15 significant digits, so 2.5 gives "2.5".
                if (d == std::floor(d) && std::fabs(d) < 1e15)
                    return QString::number(static_cast<qint64>(d));
                return QString::number(d, 'g', 15);
            }
            return text(i);
        case ftSmallint:
        case ftInteger:
        case ftAutoInc:
            if (t == ColumnType::Integer) return static_cast<int>(int64(i));
            // A real is rounded to an int by std::nearbyint, so 2.6 gives 3. Text columns are
            // returned as text unchanged.
            if (t == ColumnType::Real) return static_cast<int>(std::nearbyint(real(i)));
            return text(i);
        case ftFloat:
        case ftCurrency:
            if (number) return real(i);
            return text(i);
        case ftBoolean:
            // A number is true when it is non-zero. Text is true only for TRUE, T, Y or 1 after
            // trimming and upper-casing, so " y " gives true and anything else gives false.
            if (number) return real(i) != 0;
            {
                const QString s = text(i).trimmed().toUpper();
                return s == "TRUE" || s == "T" || s == "Y" || s == "1";
            }
        case ftDate: {
            const QString s = text(i);
            // Only the first ten characters are parsed, so a text that also carries a time still
            // yields its date. A text that does not parse comes back unchanged.
            QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant(s);
        }
        case ftTime: {
            const QString s = text(i);
            // Text longer than eight characters is parsed with milliseconds, matching what
            // timeText writes.
            QTime tm = QTime::fromString(
                s, s.size() > 8 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
            return tm.isValid() ? QVariant(tm) : QVariant(s);
        }
        case ftDateTime: {
            const QString s = text(i);
            QDateTime dt =
                QDateTime::fromString(s, s.size() > 19 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                                       : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Falls back to a date-only text read as midnight. If that fails too, the raw text is
            // returned.
            if (!dt.isValid()) {
                QDate d = QDate::fromString(s.left(10), Qt::ISODate);
                if (d.isValid()) dt = QDateTime(d, QTime(0, 0));
            }
            return dt.isValid() ? QVariant(dt) : QVariant(s);
        }
        case ftBlob:
        case ftGraphic:
            return s_->blob(i);
        case ftUnknown:
            return rawValue(i);
    }
    return rawValue(i);
}

// ---- Handle -----------------------------------------------------------------------------------

Handle::Handle(const QString& file, bool create)
    : Handle(std::make_unique<SqliteConnection>(file, create)) {
    // The file path is recorded only here. A handle built from a bare Connection keeps file_
    // empty.
    file_ = file;
}

// owner_ is set before the busy timeout and configure() run. The handle then registers under the
// mutex with its creating thread, the id WriteTransactionOpenOnThisThread filters by.
Handle::Handle(std::unique_ptr<Connection> connection) : conn_(std::move(connection)) {
    conn_->owner_ = this;
    conn_->setBusyTimeout(TDatabase::BusyTimeout());
    conn_->configure();
    LiveHandles& live = liveHandles();
    const std::lock_guard<std::mutex> lock(live.mutex);
    live.handles.emplace_back(this, std::this_thread::get_id());
}

Handle::~Handle() {
    // A failure to quiesce is swallowed because a destructor must not throw. The handle is
    // unregistered either way.
    try {
        quiesce();
    } catch (...) {
    }
    LiveHandles& live = liveHandles();
    const std::lock_guard<std::mutex> lock(live.mutex);
    std::erase_if(live.handles, [this](const auto& h) { return h.first == this; });
}

void Handle::report(const QString& sql) {
    if (statementHook()) statementHook()(sql, conn_->plan(sql));
}

void Handle::setLiveStatement(Stmt* s, std::function<void()> drain) {
    // Setting a different statement displaces the current one first, by reset or drain. A null s
    // only forgets the live statement, and a drain is kept only with a non-null s.
    if (s && live_ && live_ != s) quiesce();
    live_ = s;
    drain_ = s ? std::move(drain) : std::function<void()>();
}

void Handle::quiesce() {
    if (!live_) return;
    Stmt* s = live_;
    // live_ and drain_ are cleared before the drain or reset runs, so a nested quiesce reached
    // from inside them finds nothing to do.
    live_ = nullptr;
    const std::function<void()> drain = std::move(drain_);
    drain_ = nullptr;
    if (drain) {
        s->s_->displaced();
        drain();  // reads on to the end and gives the statement back
    } else
        s->reset();
}

void Handle::exec(const QString& sql) {
    // The fault is raised before quiesce, so an injected COMMIT failure leaves the transaction
    // open and the live statement untouched.
    if (writeFault() && inTransaction() && sql == QStringLiteral("COMMIT") && writeFault()(sql))
        raiseIoError(file_);
    quiesce();
    report(sql);
    conn_->exec(sql);
}

void Handle::execOwn(const QString& sql) {
    quiesce();
    report(sql);
    conn_->execOwn(sql);
}

void Handle::attachReadOnly(const QString& file, const QString& schema) {
    // The path is percent-encoded, except for '/', into a file: URI so "?mode=ro" can be appended.
    // For example, "/data/a b.db" becomes "file:/data/a%20b.db?mode=ro". The schema name is
    // inserted as given.
    QString uri = QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(file, "/"));
    exec(QStringLiteral("ATTACH DATABASE '%1?mode=ro' AS %2").arg(uri, schema));
}

namespace {
[[noreturn]] void refuseSecondTransaction() {
    throw EDatabaseError(
        dbeInTransaction,
        QStringLiteral("連線已在交易中 (a transaction is already active on this connection)"));
}
[[noreturn]] void refuseNoTransaction() {
    throw EDatabaseError(dbeNoTransaction,
                         QStringLiteral("沒有進行中的交易 (no transaction is active)"));
}
}  // namespace

void Handle::begin() {
    // Any open transaction, read or write, is refused. writeTransaction_ is set only after
    // beginWrite returns, so a failed begin leaves it as it was.
    if (inTransaction()) refuseSecondTransaction();
    quiesce();
    conn_->beginWrite();
    writeTransaction_ = true;
}

void Handle::beginRead() {
    if (inTransaction()) refuseSecondTransaction();
    quiesce();
    conn_->beginRead();
    writeTransaction_ = false;
}

// A savepoint outside a transaction opens one to write in.
void Handle::savepoint(const QString& name) {
    // opens is taken before the savepoint changes the transaction state. A savepoint inside a read
    // snapshot keeps writeTransaction_ false. Unlike begin, this does not quiesce.
    const bool opens = !inTransaction();
    conn_->savepoint(name);
    if (opens) writeTransaction_ = true;
}

void Handle::commit() {
    if (!inTransaction()) refuseNoTransaction();
    // writeTransaction_ is left set. inWriteTransaction still reads false afterwards because it
    // also needs inTransaction.
    conn_->commit();
}

void Handle::rollback() {
    if (!inTransaction()) refuseNoTransaction();
    conn_->rollback();
    // The undone writes had already bumped the versions, so every table recorded here is marked
    // changed again. Tables never touched stay at 0.
    touchAll();
}

void Handle::rollbackTo(const QString& name) {
    conn_->rollbackTo(name);
    touchAll();
}

void Handle::touch(const QString& table) {
    // A fresh handle's version_ is 1. Touching ITEMS twice makes it 2, then 3, and ITEMS ends at
    // 3. Names are upper-cased, so "items" and "Items" share one entry.
    ++version_;
    tableVersions_[table.toUpper()] = version_;
}

void Handle::touchAll() {
    ++version_;
    for (auto it = tableVersions_.begin(); it != tableVersions_.end(); ++it) it.value() = version_;
}

std::uint64_t Handle::version(const QString& table) const {
    return tableVersions_.value(table.toUpper(), 0);
}

void Handle::runWrite(const TableDef* def, bool several, const std::function<void()>& statements,
                      const QStringList* columns) {
    // The savepoint is named the same each time. writing_ is saved and restored so the NUL check
    // of Stmt::step fires only inside the guardLengths run. On any exception, writing_ is restored
    // and the savepoint rolled back. A failure of that rollback is swallowed so the original
    // exception is the one rethrown.
    if (several) savepoint(QStringLiteral("zelvar_exec"));
    const TableDef* outer = writing_;
    try {
        if (def) {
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
                rollbackTo(QStringLiteral("zelvar_exec"));
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace zelvar::db
