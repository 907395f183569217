// The registry of table definitions that subsystems declare, and the creation of missing tables.
#include "platform/db/schema/schemaregistry.h"

#include <QMap>

#include "platform/db/database.h"
#include "platform/db/databaseerror.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/sqltranslator.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/store.h"

using zelvar::db::Handle;
using zelvar::db::Stmt;
using zelvar::db::Store;

namespace {

QMap<QString, TableDef>& registry() {
    static QMap<QString, TableDef> r;
    return r;
}

const IndexDef* storedIndex(const TableDef& stored, const IndexDef& wanted) {
    for (const IndexDef& i : stored.indexes)
        if (wanted.primary ? i.primary
                           : !i.primary && i.name.compare(wanted.name, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// A named index an older program kept in another shape (not unique where it now is, other
// fields, another order): it is made again as registered. The primary key stays as stored.
bool indexReshaped(const IndexDef& stored, const IndexDef& wanted) {
    if (wanted.primary) return false;
    return stored.unique != wanted.unique || stored.descending != wanted.descending ||
           stored.fields.join(QLatin1Char(';'))
                   .compare(wanted.fields.join(QLatin1Char(';')), Qt::CaseInsensitive) != 0;
}

bool hasIndex(const TableDef& stored, const IndexDef& wanted) {
    const IndexDef* i = storedIndex(stored, wanted);
    return i && !indexReshaped(*i, wanted);
}

// A field an older program kept in another shape the program now reads differently: an alpha
// field of another length (widened or cut to the registered length), or a date kept where the
// program keeps the date as text. Other type differences are left alone.
bool reshaped(const FieldDef& stored, const FieldDef& wanted) {
    if (wanted.type != ftString) return false;
    if (stored.type == ftString) return wanted.size > 0 && stored.size != wanted.size;
    return stored.type == ftDate || stored.type == ftDateTime;
}

// A stored text field whose order differs from the registered one (a table of a program that
// sorted in code-point order).
bool orderDiffers(const TableDef& stored, const TableDef& wanted) {
    for (const FieldDef& f : wanted.fields)
        if (const FieldDef* s = stored.findField(f.name); s && s->big5Order != f.big5Order)
            return true;
    return false;
}

// The registered fields and indexes a table of an older program lacks, and the fields it keeps
// in an older shape. New fields are NULL in the rows already there, as the program reads a field
// it never wrote.
bool addMissingParts(Handle& h, const TableDef& wanted, QStringList* added) {
    const auto stored = zelvar::db::catalog::read(h, wanted.name);
    if (!stored) return false;
    bool changed = false;
    if (orderDiffers(*stored, wanted)) {
        // The column's order is part of its declaration: the table and its indexes are made anew.
        QStringList big5;
        for (const FieldDef& f : wanted.fields)
            if (f.big5Order) big5 << f.name;
        zelvar::db::catalog::rebuild(h, wanted.name, big5);
        changed = true;
    }
    for (const FieldDef& f : wanted.fields) {
        const FieldDef* old = stored->findField(f.name);
        if (!old) {
            zelvar::db::catalog::addField(h, wanted.name, f);
            if (added) *added << wanted.name.toUpper() + QLatin1Char('.') + f.name.toUpper();
            changed = true;
        } else if (reshaped(*old, f)) {
            FieldDef next = f;
            next.name = old->name;
            zelvar::db::catalog::changeField(h, wanted.name, old->name, next);
            changed = true;
        }
    }
    for (const IndexDef& i : wanted.indexes) {
        const IndexDef* old = storedIndex(*stored, i);
        if (old && !indexReshaped(*old, i)) continue;
        if (old) zelvar::db::catalog::dropIndex(h, wanted.name, old->name);
        zelvar::db::catalog::addIndex(h, wanted.name, i);
        changed = true;
    }
    return changed;
}

QStringList createMissing(Store* store);

int userVersion(Handle& h) {
    Stmt s(h, QStringLiteral("PRAGMA main.user_version"));
    return s.step() ? static_cast<int>(s.int64(0)) : 0;
}

// Whether anything is to be done, found by reading only: a start next to a workstation in the
// middle of a save does not wait for its write lock.
bool upToDate(Store* store, const std::vector<Handle*>& files) {
    for (Handle* h : files)
        if (userVersion(*h) != Store::schemaVersion() ||
            !zelvar::db::catalog::tablesToRemake(*h).isEmpty() ||
            !zelvar::db::catalog::tablesToRecollate(*h).isEmpty())
            return false;
    for (const TableDef& def : registry()) {
        const auto stored = store->table(def.name);
        if (!stored) return false;
        for (const FieldDef& f : def.fields) {
            const FieldDef* old = stored->findField(f.name);
            if (!old || reshaped(*old, f)) return false;
        }
        if (orderDiffers(*stored, def)) return false;
        for (const IndexDef& i : def.indexes)
            if (!hasIndex(*stored, i)) return false;
    }
    return true;
}

QStringList upgrade(Store* store, const SchemaRegistry::AddedFieldsHook& filled,
                    const std::function<void()>& prepare) {
    std::vector<Handle*> files{&store->main()};
    // A server database is one: its autonomous tables are made and upgraded with the rest.
    if (store->autonomous() && !store->isServer()) files.push_back(store->autonomous());
    if (upToDate(store, files)) return {};
    QStringList changed, added;
    for (Handle* h : files) h->begin();
    try {
        if (prepare) prepare();
        for (Handle* h : files) {
            for (const QString& t : zelvar::db::catalog::tablesToRemake(*h)) {
                zelvar::db::catalog::rebuild(*h, t);
                changed << t;
            }
            for (const QString& t : zelvar::db::catalog::tablesToRecollate(*h)) {
                zelvar::db::catalog::recollate(*h, t);
                changed << t;
            }
        }
        store->forget(QString());
        for (const TableDef& raw : registry()) {
            const QString name = SqlTranslator::normalizeTableName(raw.name);
            if (!store->exists(name)) continue;
            TableDef def = raw;
            def.name = name;
            if (addMissingParts(store->handleFor(name), def, &added) && !changed.contains(name))
                changed << name;
            store->forget(name);
        }
        changed += createMissing(store);
        store->forget(QString());
        if (filled && !added.isEmpty()) filled(added);
        for (Handle* h : files)
            h->exec(QStringLiteral("PRAGMA user_version = %1").arg(Store::schemaVersion()));
        for (Handle* h : files) h->commit();
    } catch (...) {
        for (Handle* h : files) {
            try {
                if (h->inTransaction()) h->rollback();
            } catch (...) {
            }
        }
        store->forget(QString());
        throw;
    }
    store->forget(QString());
    for (Handle* h : files) h->touchAll();
    return changed;
}

QStringList createMissing(Store* store) {
    QStringList made;
    for (const TableDef& raw : registry()) {
        TableDef def = raw;
        def.name = SqlTranslator::normalizeTableName(def.name);
        if (store->exists(def.name)) continue;
        Handle* h = &store->main();
        if (store->autonomous() && !store->isServer() &&
            (def.autonomous || TDatabase::IsAutonomous(def.name)))
            h = store->autonomous();
        h->savepoint(QStringLiteral("zelvar_seed"));
        try {
            zelvar::db::catalog::create(*h, def);
            for (const QString& sql : def.seedSql)
                for (const QString& one : SqlTranslator::translateStatements(sql)) h->exec(one);
            if (!def.seedRows.isEmpty()) {
                QStringList cols, marks;
                for (const FieldDef& f : def.fields) {
                    cols << zelvar::db::catalog::ident(f.name.toUpper());
                    marks << QStringLiteral("?");
                }
                const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(zelvar::db::catalog::ident(def.name), cols.join(", "),
                                             marks.join(", "));
                for (const QVariantList& row : def.seedRows) {
                    Stmt s(*h, sql);
                    for (size_t i = 0; i < def.fields.size(); ++i) {
                        QVariant v = static_cast<int>(i) < row.size() ? row[static_cast<int>(i)]
                                                                      : QVariant();
                        if (v.typeId() == QMetaType::QString && v.toString().isEmpty())
                            v = QVariant();
                        s.bind(static_cast<int>(i) + 1, v);
                    }
                    s.step();
                }
            }
            h->release(QStringLiteral("zelvar_seed"));
        } catch (...) {
            try {
                h->rollbackTo(QStringLiteral("zelvar_seed"));
            } catch (...) {
            }
            store->forget(def.name);
            throw;
        }
        h->touch(def.name);
        store->forget(def.name);
        made << def.name;
    }
    return made;
}

}  // namespace

bool SchemaRegistry::Register(const TableDef& def) {
    registry()[SqlTranslator::normalizeTableName(def.name)] = def;
    return true;
}

void SchemaRegistry::Unregister(const QString& name) {
    registry().remove(SqlTranslator::normalizeTableName(name));
}

void SchemaRegistry::Clear() { registry().clear(); }

const TableDef* SchemaRegistry::Find(const QString& name) {
    auto it = registry().constFind(SqlTranslator::normalizeTableName(name));
    return it == registry().constEnd() ? nullptr : &*it;
}

std::vector<TableDef> SchemaRegistry::Tables() {
    std::vector<TableDef> out;
    for (const TableDef& d : registry()) out.push_back(d);
    return out;
}

QStringList SchemaRegistry::CreateMissing(TDatabase& db) { return createMissing(db.ensureStore()); }

QStringList SchemaRegistry::CreateMissing(const QString& folder, bool createDatabase) {
    return createMissing(Store::forFolder(folder, createDatabase));
}

QStringList SchemaRegistry::Upgrade(TDatabase& db, const AddedFieldsHook& filled,
                                    const std::function<void()>& prepare) {
    return upgrade(db.ensureStore(), filled, prepare);
}

QStringList SchemaRegistry::Upgrade(const QString& folder) {
    return upgrade(Store::forFolder(folder, false), {}, {});
}
