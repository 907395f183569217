// Internal: one folder's SQLite files and handles, shared by the process.
#include "platform/db/store.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QUrl>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/table.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/sqltranslator.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/server/pgconnection.h"

namespace zelvar::db {
namespace {

QMap<QString, Store*>& stores() {
    static QMap<QString, Store*> m;
    return m;
}

QString canonical(const QString& folder) {
    QFileInfo fi(folder);
    QString path = fi.canonicalFilePath();
    if (path.isEmpty()) path = QDir::cleanPath(fi.absoluteFilePath());
    return path;
}

QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// An existing file is looked at before it is opened for writing (opening sets WAL mode and makes
// the catalog, which would write into a file that is not ours): it must be an SQLite database
// with our catalog, of this program's schema version or older.
void checkExistingFile(const QString& file) {
    const QString name = shown(file);
    if (QFileInfo(file).size() == 0)
        throw EDatabaseError(
            dbeDamaged,
            QStringLiteral("資料庫檔案是空的（0 位元組），可能已損毀或沒有複製完整：%1").arg(name));
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw EDatabaseError(dbeIoError,
                                 QStringLiteral("無法讀取資料庫檔案（沒有權限）：%1").arg(name));
        if (f.read(16) != QByteArray("SQLite format 3", 16))
            throw EDatabaseError(dbeDamaged,
                                 QStringLiteral("資料庫檔案已損毀或不是資料庫檔案：%1").arg(name));
    }
    // Without a WAL file all that was committed is in the file, and an immutable read makes no
    // WAL or shared-memory file of its own; with one, a plain read-only connection uses it.
    const bool wal = QFileInfo::exists(file + "-wal");
    const QString uri = QStringLiteral("file:") +
                        QString::fromUtf8(QUrl::toPercentEncoding(file, "/")) +
                        (wal ? QStringLiteral("?mode=ro") : QStringLiteral("?immutable=1"));
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    // Another workstation writing or checkpointing makes a reader wait a moment too.
    if (db) sqlite3_busy_timeout(db, TDatabase::BusyTimeout());
    int catalogTables = 0;
    int version = 0;
    sqlite3_stmt* s = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                "AND name IN ('zelvar_fields', 'zelvar_indexes')), "
                                "(SELECT user_version FROM pragma_user_version)",
                                -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            catalogTables = sqlite3_column_int(s, 0);
            version = sqlite3_column_int(s, 1);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK) {
        const int primary = rc & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
            throw EDatabaseError(dbeLocked,
                                 QStringLiteral("資料庫正被其他工作站鎖定，請稍後再試 (the "
                                                "database is locked by another workstation; try "
                                                "again later)"));
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
            throw EDatabaseError(dbeDamaged,
                                 QStringLiteral("資料庫檔案已損毀或不是資料庫檔案：%1").arg(name));
        throw EDatabaseError(dbeIoError, QStringLiteral("無法讀取資料庫檔案：%1 (%2)")
                                             .arg(name, QString::fromUtf8(sqlite3_errstr(rc))));
    }
    if (catalogTables < 2)
        throw EDatabaseError(
            dbeDamaged,
            QStringLiteral("這個檔案是別的程式的資料庫，不是本程式的資料庫：%1").arg(name));
    if (version > Store::schemaVersion())
        throw EDatabaseError(
            dbeNewerDatabase,
            QStringLiteral("此資料庫由較新版本的程式建立，請更新程式後再開啟：%1").arg(name));
}

// Opens a file of the store: an existing one once it has passed the check, a new one stamped with
// this program's schema version.
std::unique_ptr<Handle> openFile(const QString& file, bool create) {
    const bool fresh = !QFileInfo::exists(file);
    if (!fresh) checkExistingFile(file);
    auto h = std::make_unique<Handle>(file, create);
    if (fresh) h->exec(QStringLiteral("PRAGMA user_version = %1").arg(Store::schemaVersion()));
    return h;
}

}  // namespace

Store* Store::forFolder(const QString& rawFolder, bool create) {
    const QString folder = canonical(rawFolder);
    const QString key = "db:" + folder;
    if (Store* s = stores().value(key)) return s;
    const QString mainFile = folder + "/" + mainFileName();
    if (!create) {
        if (!QFileInfo(folder).isDir())
            throw EDatabaseError(
                dbeDatabaseNotFound,
                QStringLiteral("資料庫資料夾不存在: %1 (database folder not found)")
                    .arg(rawFolder));
        if (!QFileInfo::exists(mainFile))
            throw EDatabaseError(
                dbeDatabaseNotFound,
                QStringLiteral("資料夾 %1 中沒有資料庫 (no database in folder)").arg(rawFolder));
    } else if (!QDir().mkpath(folder)) {
        throw EDatabaseError(dbeDatabaseNotFound,
                             QStringLiteral("無法建立資料夾 %1").arg(rawFolder));
    }
    std::unique_ptr<Store> s(new Store);
    s->folder_ = folder;
    s->main_ = openFile(mainFile, create);
    catalog::ensure(*s->main_);
    // The autonomous file belongs to the database: made with it, or on first use by an older one.
    s->auto_ = openFile(folder + "/" + autoFileName(), true);
    catalog::ensure(*s->auto_);
    s->main_->attachReadOnly(s->auto_->file(), QStringLiteral("auto"));
    s->auto_->attachReadOnly(mainFile, QStringLiteral("company"));
    Store* raw = s.release();
    stores().insert(key, raw);
    return raw;
}

Store* Store::forServer(const QString& connection, const QString& user, const QString& password,
                        bool create) {
    const QString key = "pg:" + connection + "\n" + user;
    if (Store* s = stores().value(key)) return s;
    std::unique_ptr<Store> s(new Store);
    s->server_ = connection;
    s->main_ = std::make_unique<Handle>(std::make_unique<PgConnection>(connection, user, password));
    // Looked at before anything is written: ours, of this program's version or older.
    int ours = 0;
    int others = 0;
    {
        Stmt st(*s->main_,
                QStringLiteral("SELECT count(*) FILTER (WHERE tablename IN ('zelvar_fields', "
                               "'zelvar_indexes', 'zelvar_schema')), count(*) FROM pg_tables "
                               "WHERE schemaname = current_schema()"));
        if (st.step()) {
            ours = static_cast<int>(st.int64(0));
            others = static_cast<int>(st.int64(1)) - ours;
        }
    }
    if (ours < 3 && (others > 0 || ours > 0))
        throw EDatabaseError(
            dbeDamaged, QStringLiteral("這個伺服器資料庫是別的程式的資料庫，不是本程式的資料庫：%1")
                            .arg(PgConnection::DisplayName(connection)));
    if (ours == 0 && !create)
        throw EDatabaseError(
            dbeDatabaseNotFound,
            QStringLiteral("伺服器資料庫中沒有本程式的資料庫 (no database on the server): %1")
                .arg(PgConnection::DisplayName(connection)));
    if (ours == 3) {
        Stmt st(*s->main_, QStringLiteral("SELECT version FROM zelvar_schema"));
        if (st.step() && st.int64(0) > schemaVersion())
            throw EDatabaseError(
                dbeNewerDatabase,
                QStringLiteral("此資料庫由較新版本的程式建立，請更新程式後再開啟：%1")
                    .arg(PgConnection::DisplayName(connection)));
    }
    if (ours == 0) {
        // A database the program's user may not make tables in (one the server's administrator
        // made for himself): said plainly, before the server refuses the first table in its terms.
        Stmt st(*s->main_, QStringLiteral("SELECT current_user, current_database(), CASE WHEN "
                                          "has_schema_privilege(current_schema(), 'CREATE') "
                                          "THEN 1 ELSE 0 END"));
        if (st.step() && !st.int64(2))
            throw EDatabaseError(
                dbeReadOnly,
                QStringLiteral("使用者 %1 沒有在伺服器資料庫 %2 中建立資料表的權限，無法在其中建立"
                               "公司資料庫。\n請由資料庫伺服器的管理者把這個資料庫交給使用者 %1 "
                               "（例如 createdb -O %1 %2）。")
                    .arg(st.text(0), st.text(1)));
    }
    s->main_->begin();
    try {
        catalog::ensure(*s->main_);
        s->main_->commit();
    } catch (...) {
        if (s->main_->inTransaction()) s->main_->rollback();
        throw;
    }
    auto autonomous = std::make_unique<PgConnection>(connection, user, password);
    autonomous->setAutonomous(true);
    s->auto_ = std::make_unique<Handle>(std::move(autonomous));
    Store* raw = s.release();
    stores().insert(key, raw);
    return raw;
}

Store* Store::work() {
    const QString folder = canonical(TDatabase::WorkFolder());
    const QString key = "work:" + folder;
    if (Store* s = stores().value(key)) return s;
    std::unique_ptr<Store> s(new Store);
    s->folder_ = folder;
    s->work_ = true;
    s->main_ = openFile(folder + "/" + workFileName(), true);
    catalog::ensure(*s->main_);
    Store* raw = s.release();
    stores().insert(key, raw);
    return raw;
}

void Store::setBusyTimeout(int milliseconds) {
    for (Store* s : stores()) {
        s->main_->setBusyTimeout(milliseconds);
        if (s->auto_) s->auto_->setBusyTimeout(milliseconds);
    }
}

void Store::releaseAll() {
    // Tables still open give their statements back before the handles go.
    for (Store* s : stores()) {
        std::vector<TTable*> open;
        for (const auto& list : s->open_)
            for (const OpenTable& o : list) open.push_back(o.table);
        for (TTable* t : open) {
            try {
                t->Close();
            } catch (...) {
            }
        }
    }
    for (Store* s : stores()) delete s;
    stores().clear();
}

Store::~Store() {
    // The autonomous handle attaches the main file and the main handle the autonomous one; close
    // the attaching side first.
    auto_.reset();
    main_.reset();
}

bool Store::isAutonomousTable(const QString& table) {
    if (!auto_) return false;
    const QString t = SqlTranslator::normalizeTableName(table);
    if (TDatabase::IsAutonomous(t)) return true;
    // One database on the server: the catalog says which tables are autonomous.
    if (isServer()) return catalog::markedAutonomous(*main_, t);
    return catalog::tableExists(*auto_, t);
}

namespace {
// A table named in the connection's TEMP schema ("temp.X", which a statement's target reads as
// "TEMP").
bool inTempSchema(const QString& normalized) {
    return normalized == QLatin1String("TEMP") || normalized.startsWith(QLatin1String("TEMP."));
}
}  // namespace

Handle& Store::handleFor(const QString& table) {
    const QString t = SqlTranslator::normalizeTableName(table);
    auto it = handles_.constFind(t);
    if (it != handles_.constEnd()) return **it;
    Handle* h = isAutonomousTable(t) ? auto_.get() : main_.get();
    // Only a table that exists has a settled place; a name asked before creation is asked again.
    // A work copy and a name in the TEMP schema are the connection's own: always on the main
    // handle, never in its catalog.
    if (t.startsWith(QStringLiteral("WORK_")) || inTempSchema(t) ||
        (catalog::tableExists(*main_, t) && (h == main_.get() || catalog::tableExists(*h, t))))
        handles_.insert(t, h);
    return *h;
}

std::optional<TableDef> Store::table(const QString& name) {
    const TableDef* def = tableDef(name);
    return def ? std::optional<TableDef>(*def) : std::nullopt;
}

const TableDef* Store::tableDef(const QString& name) {
    const QString t = SqlTranslator::normalizeTableName(name);
    auto it = cache_.constFind(t);
    if (it != cache_.constEnd()) return &*it;
    // The catalog knows no name of the TEMP schema: answered without asking it each statement.
    if (inTempSchema(t)) return nullptr;
    // A connection's work copy of a table (TTable::SetStorageTable) has the table's structure;
    // answered from the cache, it costs no catalog look-up per statement.
    if (t.startsWith(QStringLiteral("WORK_")) && !catalog::tableExists(main(), t)) {
        const TableDef* def = tableDef(t.mid(5));
        if (!def) return nullptr;
        TableDef copy = *def;  // copied before the insert may move the cached one
        return &*cache_.insert(t, std::move(copy));
    }
    auto def = catalog::read(handleFor(t), t);
    return def ? &*cache_.insert(t, *def) : nullptr;
}

bool Store::exists(const QString& name) { return tableDef(name) != nullptr; }

QSet<QString> Store::logicalColumns(const QStringList& tables) {
    QSet<QString> out;
    for (const QString& t : tables) {
        const TableDef* def = tableDef(t);
        if (!def) continue;
        for (const FieldDef& f : def->fields)
            if (f.type == ftBoolean) out.insert(f.name.toUpper());
    }
    return out;
}

QStringList Store::tableNames() {
    QStringList names = catalog::tableNames(*main_);
    if (auto_ && !isServer()) names += catalog::tableNames(*auto_);
    names.sort();
    return names;
}

Store::Translation Store::translation(const QString& text) { return compiled(text)->translation; }

std::shared_ptr<Store::Compiled> Store::compiled(const QString& text) {
    auto it = translations_.constFind(text);
    if (it != translations_.constEnd()) return *it;
    auto c = std::make_shared<Compiled>();
    Translation& t = c->translation;
    t.tables = SqlTranslator::tablesOf(text);
    t.statements = SqlTranslator::translateStatements(text, logicalColumns(t.tables));
    c->joined = t.statements.join(QStringLiteral(";\n"));
    const StatementShape shape = SqlTranslator::describe(text);
    c->kind = static_cast<int>(SqlTranslator::kindOf(shape));
    c->target = SqlTranslator::targetTable(shape);
    c->parameters.resize(static_cast<size_t>(t.statements.size()));
    // Only over tables that exist (one made later may have logical columns), and bounded: a
    // program that builds statements with values in them must not grow without end.
    for (const QString& table : t.tables)
        if (!exists(table)) return c;
    if (translations_.size() > 4000) translations_.clear();
    translations_.insert(text, c);
    return c;
}

void Store::forget(const QString& name) {
    if (name.isEmpty()) {
        translations_.clear();
        cache_.clear();
        handles_.clear();
        return;
    }
    const QString t = SqlTranslator::normalizeTableName(name);
    // Only the texts that name the table translate differently now: a report that makes its
    // work table on each run keeps the translations of every other statement.
    for (auto it = translations_.begin(); it != translations_.end();)
        it = (*it)->translation.tables.contains(t, Qt::CaseInsensitive) ? translations_.erase(it)
                                                                        : std::next(it);
    cache_.remove(t);
    handles_.remove(t);
}

void Store::opened(const QString& table, TTable* t, bool exclusive) {
    auto& list = open_[SqlTranslator::normalizeTableName(table)];
    list.erase(
        std::remove_if(list.begin(), list.end(), [t](const OpenTable& o) { return o.table == t; }),
        list.end());
    list.push_back({t, exclusive});
}

void Store::closed(const QString& table, TTable* t) {
    auto& list = open_[SqlTranslator::normalizeTableName(table)];
    list.erase(
        std::remove_if(list.begin(), list.end(), [t](const OpenTable& o) { return o.table == t; }),
        list.end());
}

bool Store::openByOthers(const QString& table, const TTable* self) const {
    for (const OpenTable& o : open_.value(SqlTranslator::normalizeTableName(table)))
        if (o.table != self) return true;
    return false;
}

bool Store::openExclusively(const QString& table) const {
    for (const OpenTable& o : open_.value(SqlTranslator::normalizeTableName(table)))
        if (o.exclusive) return true;
    return false;
}

void Store::requireExclusive(const QString& table, const TTable* self,
                             const QString& operation) const {
    if (openByOthers(table, self))
        throw EDatabaseError(dbeTableInUse,
                             QStringLiteral("資料表 %1 正被使用中，無法%2 (table is in use)")
                                 .arg(SqlTranslator::normalizeTableName(table), operation));
}

Store::Store() {
    static std::uint64_t made = 0;
    serial_ = ++made;
}

std::uint64_t Store::dataVersion() { return main_->connection().dataVersion(); }

std::uint64_t Store::version(const QString& table) {
    const QString t = SqlTranslator::normalizeTableName(table);
    std::uint64_t v = main_->version(t);
    if (auto_) v = std::max(v, auto_->version(t));
    return v;
}

}  // namespace zelvar::db
