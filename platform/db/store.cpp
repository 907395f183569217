// Internal: one folder's SQLite files and handles, shared by the process.
#include "platform/db/store.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include "platform/db/catalog.h"
#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/sqlitehandle.h"
#include "platform/db/sqltranslator.h"
#include "platform/db/table.h"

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
    s->main_ = std::make_unique<Handle>(mainFile, create);
    catalog::ensure(*s->main_);
    // The autonomous file belongs to the database: made with it, or on first use by an older one.
    s->auto_ = std::make_unique<Handle>(folder + "/" + autoFileName(), true);
    catalog::ensure(*s->auto_);
    s->main_->attachReadOnly(s->auto_->file(), QStringLiteral("auto"));
    s->auto_->attachReadOnly(mainFile, QStringLiteral("company"));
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
    s->main_ = std::make_unique<Handle>(folder + "/" + workFileName(), true);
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
    return catalog::tableExists(*auto_, t);
}

Handle& Store::handleFor(const QString& table) {
    const QString t = SqlTranslator::normalizeTableName(table);
    auto it = handles_.constFind(t);
    if (it != handles_.constEnd()) return **it;
    Handle* h = isAutonomousTable(t) ? auto_.get() : main_.get();
    // Only a table that exists has a settled place; a name asked before creation is asked again.
    if (catalog::tableExists(*h, t)) handles_.insert(t, h);
    return *h;
}

std::optional<TableDef> Store::table(const QString& name) {
    const QString t = SqlTranslator::normalizeTableName(name);
    auto it = cache_.find(t);
    if (it != cache_.end()) return *it;
    auto def = catalog::read(handleFor(t), t);
    if (!def && auto_ && !isAutonomousTable(t)) def = std::nullopt;
    if (def) cache_.insert(t, *def);
    return def;
}

bool Store::exists(const QString& name) { return table(name).has_value(); }

QSet<QString> Store::logicalColumns(const QStringList& tables) {
    QSet<QString> out;
    for (const QString& t : tables) {
        const auto def = table(t);
        if (!def) continue;
        for (const FieldDef& f : def->fields)
            if (f.type == ftBoolean) out.insert(f.name.toUpper());
    }
    return out;
}

QStringList Store::tableNames() {
    QStringList names = catalog::tableNames(*main_);
    if (auto_) names += catalog::tableNames(*auto_);
    names.sort();
    return names;
}

void Store::forget(const QString& name) {
    if (name.isEmpty()) {
        cache_.clear();
        handles_.clear();
    } else {
        cache_.remove(SqlTranslator::normalizeTableName(name));
        handles_.remove(SqlTranslator::normalizeTableName(name));
    }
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

std::uint64_t Store::version(const QString& table) {
    const QString t = SqlTranslator::normalizeTableName(table);
    std::uint64_t v = main_->version(t);
    if (auto_) v = std::max(v, auto_->version(t));
    return v;
}

}  // namespace zelvar::db
