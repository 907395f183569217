// TDatabase: named connections over the folder stores, transactions, and the process-wide registry
// of database names.
#include "platform/db/database.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <memory>
#include <utility>

#include "platform/db/aliasconfig.h"
#include "platform/db/databaseerror.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/sqltranslator.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/store.h"

using zelvar::db::Store;

namespace {

// Process-wide state shared by every TDatabase. `all` holds raw, non-owning pointers to every live
// object, both explicit and implicit; the constructor adds to it and the destructor removes from
// it. `implicit` owns the objects ForName makes.
struct Registry {
    std::vector<TDatabase*> all;                       // every TDatabase alive
    std::vector<std::unique_ptr<TDatabase>> implicit;  // made for alias names
    QSet<QString> autonomous;                          // table names, capitals
    QString workFolder;
    // Only mirrors what SetBusyTimeout last passed to Store, so BusyTimeout can report it; 5000 ms
    // until then.
    int busyTimeout = 5000;
};

// A function-local static is built on first use, so a TDatabase constructed during static
// initialisation still finds the registry ready.
Registry& reg() {
    static Registry r;
    return r;
}

}  // namespace

TDatabase::TDatabase(const QString& databaseName, const QString& aliasName)
    : databaseName_(databaseName), aliasName_(aliasName) {
    // Every object, implicit ones included, is listed here; Find skips implicit ones in this list
    // and searches them in `implicit` instead.
    reg().all.push_back(this);
}

TDatabase::~TDatabase() {
    // Close can throw (closing datasets, rollback). An exception leaving a destructor would end
    // the program, so it is swallowed here.
    try {
        Close();
    } catch (...) {
    }
    // Datasets still attached after Close are told, through databaseGone, before this object
    // disappears.
    for (TDataSet* ds : dataSets_) ds->databaseGone();
    auto& all = reg().all;
    // Unlisting keeps Find and ReleaseAll from reaching a destroyed object.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void TDatabase::SetDatabaseName(const QString& v) {
    // store_ was resolved from the old name. Renaming a connected database would leave it on a
    // store the new name doesn't describe.
    if (Connected())
        throw EDatabaseError(
            dbeGeneral,
            QStringLiteral(
                "連線中不可變更資料庫名稱 (Cannot change DatabaseName of a connected database)"));
    databaseName_ = v;
}

void TDatabase::SetAliasName(const QString& v) {
    if (Connected())
        throw EDatabaseError(
            dbeGeneral,
            QStringLiteral("連線中不可變更別名 (Cannot change AliasName of a connected database)"));
    aliasName_ = v;
}

QString TDatabase::Directory() const {
    if (store_) return store_->folder();
    // Same resolution as Open: the alias, or the database name when no alias is set.
    const QString alias = aliasName_.isEmpty() ? databaseName_ : aliasName_;
    if (!AliasConfig::ServerConnection(alias).isEmpty()) return {};
    return AliasConfig::AliasPath(alias);
}

bool TDatabase::IsServer() const {
    if (store_) return store_->isServer();
    const QString alias = aliasName_.isEmpty() ? databaseName_ : aliasName_;
    // A blank or whitespace-only name is the work database, so it is never a server.
    return !alias.trimmed().isEmpty() && !AliasConfig::ServerConnection(alias).isEmpty();
}

void TDatabase::CreateServerDatabase(const QString& connection, const QString& user,
                                     const QString& password) {
    // The store returned here is not kept. The true flag is the one CreateDatabase also passes,
    // while Open passes false.
    Store::forServer(connection, user, password, true);
}

zelvar::db::Store* TDatabase::ensureStore() {
    if (!store_) Open();
    return store_;
}

void TDatabase::Open() {
    // Open is idempotent: an already connected object keeps its store.
    if (store_) return;
    const QString alias = aliasName_.isEmpty() ? databaseName_ : aliasName_;
    // A name of only spaces counts as blank, so it also gets the work store.
    if (alias.trimmed().isEmpty()) {
        store_ = Store::work();
        return;
    }
    const QMap<QString, QString> params = AliasConfig::GetAliasParams(alias);
    const QString server = params.value(QStringLiteral("SERVER")).trimmed();
    // The SERVER parameter alone decides server versus folder. USER NAME and PASSWORD come from
    // the same alias parameters.
    if (!server.isEmpty()) {
        store_ = Store::forServer(server, params.value(QStringLiteral("USER NAME")),
                                  params.value(QStringLiteral("PASSWORD")), false);
        return;
    }
    const QString path = AliasConfig::AliasPath(alias);
    if (path.isEmpty())
        throw EDatabaseError(dbeAliasNotFound,
                             QStringLiteral("找不到別名 %1 (Unknown database alias)").arg(alias));
    // false here, unlike CreateDatabase, so connecting never makes a missing database.
    store_ = Store::forFolder(path, false);
}

void TDatabase::Close() {
    if (!store_) return;
    // Datasets are closed while store_ is still set, before the connection is dropped.
    CloseDataSets();
    // Only a transaction this object started is undone. A connection merely working inside
    // another's transaction leaves it open. The callbacks are cleared first, so nothing is
    // announced for undone work, and a failing rollback is swallowed so disconnecting always
    // completes.
    if (ownsTransaction_ && store_->main().inTransaction()) {
        store_->afterCommit.clear();
        try {
            store_->main().rollback();
        } catch (...) {
        }
    }
    ownsTransaction_ = false;
    // Only this object's pointer is dropped; the handles themselves are closed by
    // Store::releaseAll in ReleaseAll.
    store_ = nullptr;
}

void TDatabase::StartTransaction() {
    ensureStore();
    store_->main().begin();  // raises dbeInTransaction when the folder's handle is in one
    // Set only after begin returned, so a begin that throws leaves this object not owning
    // anything.
    ownsTransaction_ = true;
}

void TDatabase::StartReadTransaction() {
    ensureStore();
    store_->main().beginRead();
    ownsTransaction_ = true;
}

// Only the connection that started the transaction ends it: the shared-alias connection works
// inside a document's transaction but must never commit or undo it half-way.
void TDatabase::checkOwnsTransaction() const {
    // All three must hold. The store's handle being in a transaction that another object started
    // still throws dbeNoTransaction.
    if (!store_ || !ownsTransaction_ || !store_->main().inTransaction())
        throw EDatabaseError(dbeNoTransaction,
                             QStringLiteral("沒有進行中的交易 (no transaction is active)"));
}

void TDatabase::Commit() {
    checkOwnsTransaction();
    store_->main().commit();
    ownsTransaction_ = false;
    // The callbacks run only after the commit succeeded and ownership was cleared. std::exchange
    // empties the store's list before the loop, so a callback that calls AfterCommit runs at once
    // instead of growing the vector being iterated.
    for (const auto& fn : std::exchange(store_->afterCommit, {})) fn();
}

void TDatabase::Rollback() {
    checkOwnsTransaction();
    // Cleared before rollback, so even a rollback that throws leaves no callback behind.
    store_->afterCommit.clear();
    store_->main().rollback();
    ownsTransaction_ = false;
}

void TDatabase::AfterCommit(std::function<void()> fn) {
    // With no transaction on the store's handle, including when not connected, fn runs
    // synchronously.
    if (!InTransaction()) {
        fn();
        return;
    }
    // On the store, as the transaction is: the shared-alias connection's calls inside a
    // document's transaction wait for that document's commit.
    store_->afterCommit.push_back(std::move(fn));
}

bool TDatabase::InTransaction() const { return store_ && store_->main().inTransaction(); }

QStringList TDatabase::TableNames() {
    ensureStore();
    return store_->tableNames();
}

QStringList TDatabase::DatabaseFiles() { return {Store::mainFileName(), Store::autoFileName()}; }

void TDatabase::CloseDataSets() {
    // Iterates a copy, so a dataset that detaches itself while closing doesn't disturb the loop.
    for (TDataSet* ds : std::vector<TDataSet*>(dataSets_)) ds->Close();
}

QStringList TDatabase::PrepareWorkCopy(const QString& table, const QString& work) {
    ensureStore();
    // The structure the connection knows (as its statements do): no catalog reads per document.
    const std::optional<TableDef> def = store_->table(table);
    if (!def)
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("找不到資料表 %1 (table not found)").arg(table));
    const QStringList columns =
        zelvar::db::catalog::prepareWorkCopy(store_->main(), table, *def, work);
    store_->main().touchAll();
    return columns;
}

int TDatabase::SessionNumber() {
    ensureStore();
    return store_->main().connection().sessionNumber();
}

int TDatabase::RowsLost(const QString& table) {
    ensureStore();
    return store_->main().connection().rowsLost(table);
}

void TDatabase::ExecuteNative(const QString& sql) {
    ensureStore();
    store_->main().exec(sql);
    store_->main().touchAll();
}

int TDatabase::Execute(const QString& sql) {
    ensureStore();
    const zelvar::db::StatementShape shape = SqlTranslator::describe(sql);
    const QString target = SqlTranslator::targetTable(shape);
    // The translator's target table picks the handle: that table's own handle from the store, or
    // the main handle when the statement names no single target.
    zelvar::db::Handle& h = target.isEmpty() ? store_->main() : store_->handleFor(target);
    int affected = 0;
    // One statement may translate into several. Each runs in order on the same handle, and
    // affected sums changes() after each, e.g. 2 + 3 rows gives 5.
    const QStringList statements = SqlTranslator::translateStatements(
        sql, store_->logicalColumns(SqlTranslator::tablesOf(sql)));
    auto run = [&] {
        for (const QString& one : statements) {
            h.exec(one);
            affected += h.changes();
        }
    };
    const SqlTranslator::Kind kind = SqlTranslator::kindOf(shape);
    // Only an INSERT or UPDATE with a target whose definition the store knows runs under
    // guardLengths. Anything else, or an unknown table, runs unguarded.
    const auto def = (kind == SqlTranslator::Kind::Insert || kind == SqlTranslator::Kind::Update) &&
                             !target.isEmpty()
                         ? store_->table(target)
                         : std::nullopt;
    if (def)
        h.guardLengths(*def, run);
    else
        run();
    // With no target every table of the handle is touched. Otherwise only the target is touched
    // and forgotten by the store.
    if (target.isEmpty())
        h.touchAll();
    else {
        h.touch(target);
        store_->forget(target);
    }
    return affected;
}

void TDatabase::attachDataSet(TDataSet* ds) {
    // Attaching twice keeps one entry, so detachDataSet needs only one call.
    if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end())
        dataSets_.push_back(ds);
}

void TDatabase::detachDataSet(TDataSet* ds) {
    dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

// Names are trimmed and compared without case, so " zelvar " finds "ZELVAR". A registered object
// wins over an implicit one of the same name.
TDatabase* TDatabase::Find(const QString& databaseName) {
    const QString name = databaseName.trimmed();
    for (TDatabase* db : reg().all)
        if (!db->implicit_ && db->databaseName_.compare(name, Qt::CaseInsensitive) == 0) return db;
    for (const auto& db : reg().implicit)
        if (db->databaseName_.compare(name, Qt::CaseInsensitive) == 0) return db.get();
    return nullptr;
}

TDatabase* TDatabase::ForName(const QString& databaseName) {
    if (TDatabase* db = Find(databaseName)) return db;
    const QString name = databaseName.trimmed();
    // An implicit object is made only for a name that resolves to a folder path or a server
    // connection; both name fields get the trimmed name.
    if (AliasConfig::AliasPath(name).isEmpty() && AliasConfig::ServerConnection(name).isEmpty())
        throw EDatabaseError(dbeAliasNotFound,
                             QStringLiteral("找不到別名 %1 (Unknown database alias)").arg(name));
    auto db = std::make_unique<TDatabase>(name, name);
    db->implicit_ = true;
    // Owned by the registry until ReleaseAll. Its constructor already listed it in `all`.
    reg().implicit.push_back(std::move(db));
    return reg().implicit.back().get();
}

void TDatabase::SetAutonomousTables(const QStringList& tables) {
    // Replaces the whole set. Stored and queried names both pass through normalizeTableName, so
    // they compare in one form.
    reg().autonomous.clear();
    for (const QString& t : tables) reg().autonomous.insert(SqlTranslator::normalizeTableName(t));
}

QStringList TDatabase::AutonomousTables() {
    // QSet has no order, so the list is sorted to give callers a stable result.
    QStringList l(reg().autonomous.begin(), reg().autonomous.end());
    l.sort();
    return l;
}

bool TDatabase::IsAutonomous(const QString& table) {
    return reg().autonomous.contains(SqlTranslator::normalizeTableName(table));
}

void TDatabase::SetWorkFolder(const QString& folder) { reg().workFolder = folder; }

QString TDatabase::WorkFolder() {
    // The current folder is read at each call while no work folder is set.
    return reg().workFolder.isEmpty() ? QDir::currentPath() : reg().workFolder;
}

void TDatabase::SetBusyTimeout(int milliseconds) {
    reg().busyTimeout = milliseconds;
    Store::setBusyTimeout(milliseconds);
}
int TDatabase::BusyTimeout() { return reg().busyTimeout; }

void TDatabase::CreateDatabase(const QString& folder) { Store::forFolder(folder, true); }

int TDatabase::SchemaVersion() { return Store::schemaVersion(); }

bool TDatabase::DatabaseExists(const QString& folder) {
    // A folder counts as a database when its main file exists; the other files are not checked.
    return QFileInfo::exists(folder + "/" + Store::mainFileName());
}

QString TDatabase::DatabaseFileName() { return Store::mainFileName(); }

namespace {
std::function<void(const QString&)>& promptHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}
}  // namespace

void TDatabase::PromptShown(const QString& text) {
    // The hook runs only when one is set and this thread has a write transaction open; otherwise a
    // prompt costs nothing.
    if (promptHook() && WriteTransactionOpen()) promptHook()(text);
}

bool TDatabase::WriteTransactionOpen() { return zelvar::db::WriteTransactionOpenOnThisThread(); }

std::function<void(const QString& text)> TDatabase::SetPromptInWriteTransactionHook(
    std::function<void(const QString& text)> hook) {
    // Returns the previous hook, so a test can put it back.
    return std::exchange(promptHook(), std::move(hook));
}

void TDatabase::ReleaseAll() {
    // Each object gets its Close attempt: failures are swallowed so one broken connection doesn't
    // stop the rest.
    for (TDatabase* db : std::vector<TDatabase*>(reg().all)) {
        try {
            db->Close();
        } catch (...) {
        }
    }
    // Destroying the implicit objects runs their destructors, which unlist them from `all`.
    // Handles are released only after every connection has dropped its store.
    reg().implicit.clear();
    Store::releaseAll();
}
