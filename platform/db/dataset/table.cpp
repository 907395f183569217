// TTable: one table in an index order, with key search, ranges, master-detail links and table
// maintenance. The rows come from TableSource (tablesource.h); the structure from our catalog.
#include "platform/db/dataset/table.h"

#include <QRegularExpression>

#include "platform/db/database.h"
#include "platform/db/dataset/datalink.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/tablesource.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/sqltranslator.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/store.h"

namespace catalog = zelvar::db::catalog;
using zelvar::db::Condition;
using zelvar::db::Handle;
using zelvar::db::OrderColumn;
using zelvar::db::Row;
using zelvar::db::Stmt;
using zelvar::db::Store;
using zelvar::db::TableSource;

// The master data link: the detail follows the master's current record.
class TTable::MasterLink : public TDataLink {
  public:
    // The link holds a plain pointer back to its table; the table owns the link through
    // masterLink_, so the link never outlives it.
    explicit MasterLink(TTable* t) : table_(t) {}

  protected:
    void ActiveChanged() override { table_->masterChanged(); }
    void DataSetChanged() override { table_->masterChanged(); }
    void DataSetScrolled(int) override { table_->masterChanged(); }
    // A change to a master field that MasterFields does not name is ignored, compared
    // case-insensitively. A null field, meaning the whole record, always recomputes. masterChanged
    // still skips the reopen when the link values come out equal.
    void RecordChanged(TField* field) override {
        if (field && !table_->MasterFields()
                          .split(';', Qt::SkipEmptyParts)
                          .contains(field->FieldName(), Qt::CaseInsensitive))
            return;
        table_->masterChanged();
    }

  private:
    TTable* table_;
};

// Everything here is resolved by openSource on a fresh open. The later range, master and order
// changes reuse it and only rebuild the row source.
struct TTable::Impl {
    Store* store = nullptr;
    Handle* handle = nullptr;
    QString table;       // normalised name
    QString storage;     // where the rows are: the table or its work copy
    TableDef structure;  // as stored
    std::vector<OrderColumn> order;
    // Set by fromIndex only when every field of a unique or primary index is in the order.
    bool uniqueOrder = false;  // the order is a whole unique (or primary) index
    bool registered = false;
    // Ranges: by SetRange / ApplyRange, and by the master link.
    bool rangeActive = false;
    // Coerced values for the leading order columns; fewer values than columns make a partial
    // range.
    std::vector<QVariant> rangeStart, rangeEnd;
    bool masterActive = false;
    // The master's link values after coercion to the detail's order field types. masterChanged
    // compares against them to skip needless reopens.
    std::vector<QVariant> masterValues;
    // Key buffers of dsSetKey (values by field index).
    std::vector<QVariant> keyBuffer, startBuffer, endBuffer;
    // Which buffer the last SetKey, SetRangeStart or SetRangeEnd put into set-key mode.
    enum class KeyUse { None, Key, RangeStart, RangeEnd } keyUse = KeyUse::None;
    QString filterSql;
    // Not owned: it points at the TableSource last handed out by openSource, and closeSource
    // clears it.
    TableSource* source = nullptr;
    // True when some AutoInc field is not the rowid alias; after an insert the row is refetched to
    // read its value.
    bool hasTriggerAutoInc = false;
    // Index of the single AutoInc field that is the whole primary key, or -1. After an insert it
    // takes the new rowid.
    int rowidAliasField = -1;
    // Built at open only when the table is not read-only, with the fields in structure order.
    QString insertSql, updateSql;
    // Kept prepared while the table is open: a Post binds and steps them only.
    std::unique_ptr<Stmt> insertStmt, updateStmt;
};

TTable::TTable()
    : masterLink_(std::make_unique<MasterLink>(this)), impl_(std::make_unique<Impl>()) {}

TTable::~TTable() {
    // Close errors are swallowed so the destructor never throws.
    try {
        Close();
    } catch (...) {
    }
    // Unregisters only if closeSource has not already done so.
    if (impl_->registered && impl_->store) impl_->store->closed(impl_->table, this);
    if (TDatabase* db = databaseObject()) db->detachDataSet(this);
}

// ---------------------------------------------------------------------------------------------
// Properties

void TTable::SetDatabaseName(const QString& v) {
    // These properties are read only on a fresh open in openSource, so changing them while open is
    // refused.
    if (Active())
        fail(dbeGeneral,
             QStringLiteral(
                 "資料表開啟中不可變更資料庫名稱 (Cannot change DatabaseName of an open table)"));
    databaseName_ = v;
}

void TTable::SetTableName(const QString& v) {
    if (Active())
        fail(dbeGeneral,
             QStringLiteral("資料表開啟中不可變更名稱 (Cannot change TableName of an open table)"));
    tableName_ = v;
}

void TTable::SetStorageTable(const QString& v) {
    if (Active())
        fail(dbeGeneral,
             QStringLiteral("資料表開啟中不可變更儲存位置 (Cannot change the storage of "
                            "an open table)"));
    storageTable_ = v;
}

void TTable::SetIndexName(const QString& v) {
    const QString oldName = indexName_, oldFields = indexFieldNames_;
    // The field list is cleared because applyOrder prefers IndexFieldNames over IndexName.
    indexName_ = v;
    indexFieldNames_.clear();
    try {
        if (Active()) applyOrder();
    } catch (...) {
        indexName_ = oldName;  // an unknown index leaves the order as it was
        indexFieldNames_ = oldFields;
        throw;
    }
}

void TTable::SetIndexFieldNames(const QString& v) {
    const QString oldName = indexName_, oldFields = indexFieldNames_;
    indexFieldNames_ = v;
    indexName_.clear();
    try {
        // If the new order cannot be resolved, both names are restored and the error rethrown, so
        // the two properties never disagree with the order in use.
        if (Active()) applyOrder();
    } catch (...) {
        indexName_ = oldName;
        indexFieldNames_ = oldFields;
        throw;
    }
}

// Reports the order resolved by the last applyOrder, so it is empty before the first open.
QStringList TTable::IndexFields() const {
    QStringList out;
    for (const OrderColumn& c : impl_->order) out << c.name;
    return out;
}

void TTable::SetMasterSource(TDataSource* v) {
    masterSource_ = v;
    masterLink_->SetDataSource(v);
    // While open, a new master source or field list is applied at once; when closed it waits for
    // the next open.
    if (Active()) masterChanged();
}

void TTable::SetMasterFields(const QString& v) {
    masterFields_ = v;
    if (Active()) masterChanged();
}

void TTable::SetReadOnly(bool v) {
    if (Active())
        fail(dbeGeneral,
             QStringLiteral(
                 "資料表開啟中不可變更唯讀設定 (Cannot change ReadOnly of an open table)"));
    readOnly_ = v;
}

void TTable::SetExclusive(bool v) {
    if (Active())
        fail(dbeGeneral,
             QStringLiteral(
                 "資料表開啟中不可變更獨占設定 (Cannot change Exclusive of an open table)"));
    exclusive_ = v;
}

// Only ReadOnly decides this.
bool TTable::CanModify() const { return !readOnly_; }

// ---------------------------------------------------------------------------------------------
// Where the table lives

namespace {

Store* storeOf(const QString& databaseName, TDatabase** db) {
    // A blank database name means the work store with no TDatabase (db becomes null). Any other
    // name goes through that database's store.
    if (databaseName.trimmed().isEmpty()) {
        *db = nullptr;
        return Store::work();
    }
    *db = TDatabase::ForName(databaseName);
    return (*db)->ensureStore();
}

QString requireName(const QString& tableName, const QString& who) {
    // A name that normalises to empty fails as dbeTableNotFound, prefixed with who.
    const QString t = SqlTranslator::normalizeTableName(tableName);
    if (t.isEmpty())
        throw EDatabaseError(dbeTableNotFound,
                             QStringLiteral("%1未指定資料表名稱 (no table name)").arg(who));
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Order, ranges and the master link

void TTable::applyOrder() {
    Impl& d = *impl_;
    const TableDef& s = d.structure;
    std::vector<OrderColumn> order;
    bool unique = false;
    // Case-insensitive position of a field in the stored structure; an unknown name fails with
    // dbeFieldNotFound.
    auto fieldIndex = [&](const QString& name) {
        for (size_t i = 0; i < s.fields.size(); ++i)
            if (s.fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        fail(dbeFieldNotFound,
             QStringLiteral("找不到欄位 '%1' (Field '%1' not found)").arg(name.trimmed()));
    };
    auto fromIndex = [&](const IndexDef& idx, int count) {
        // Takes the first count fields of idx. The order is unique only when all of a unique or
        // primary index is used. For example, unique index (A,B) with IndexFieldNames "A" gives
        // count 1, so unique stays false.
        unique = (idx.unique || idx.primary) && count == idx.fields.size();
        for (int i = 0; i < count && i < idx.fields.size(); ++i) {
            OrderColumn c;
            c.field = fieldIndex(idx.fields[i]);
            c.name = s.fields[static_cast<size_t>(c.field)].name;
            c.descending = idx.descending;
            const TFieldType t = s.fields[static_cast<size_t>(c.field)].type;
            // Descending applies to the whole index, and NOCASE only to string and memo fields.
            c.noCase = idx.caseInsensitive && (t == ftString || t == ftMemo);
            order.push_back(c);
        }
    };
    // IndexFieldNames wins, then IndexName, then the primary index. A table with none of these
    // gets an empty order, and FindKey refuses it.
    if (!indexFieldNames_.trimmed().isEmpty()) {
        const QStringList wanted = indexFieldNames_.split(';', Qt::SkipEmptyParts);
        const IndexDef* match = nullptr;
        for (const IndexDef& idx : s.indexes) {
            if (idx.fields.size() < wanted.size()) continue;
            bool ok = true;
            for (int i = 0; i < wanted.size(); ++i)
                ok = ok && idx.fields[i].compare(wanted[i].trimmed(), Qt::CaseInsensitive) == 0;
            // Picks an index whose leading fields equal the wanted list in order, preferring the
            // one with fewest fields. For example, wanted "A;B" with indexes (A,B,C) and unique
            // (A,B) picks (A,B), so the order is unique. On a tie the first match is kept.
            if (ok && (!match || idx.fields.size() < match->fields.size())) match = &idx;
        }
        if (match) {
            fromIndex(*match, static_cast<int>(wanted.size()));
        } else {
            // With no matching index the fields sort ascending, case-sensitively and not unique.
            for (const QString& w : wanted) {
                OrderColumn c;
                c.field = fieldIndex(w);
                c.name = s.fields[static_cast<size_t>(c.field)].name;
                order.push_back(c);
            }
        }
    } else if (!indexName_.trimmed().isEmpty()) {
        const IndexDef* found = nullptr;
        // The primary index is skipped here, so "PRIMARY" reaches it below only when no secondary
        // index has that name. The loop has no break, so the last index with the name is used.
        for (const IndexDef& idx : s.indexes)
            if (!idx.primary && idx.name.compare(indexName_.trimmed(), Qt::CaseInsensitive) == 0)
                found = &idx;
        if (!found && indexName_.compare("PRIMARY", Qt::CaseInsensitive) == 0)
            found = s.primaryIndex();
        if (!found)
            fail(dbeIndexNotFound,
                 QStringLiteral("找不到索引 '%1' (Index '%1' not found)").arg(indexName_));
        fromIndex(*found, static_cast<int>(found->fields.size()));
    } else if (const IndexDef* pk = s.primaryIndex()) {
        fromIndex(*pk, static_cast<int>(pk->fields.size()));
    }
    d.order = order;
    d.uniqueOrder = unique;
    // Only when already open; during a fresh open openSource builds the source itself.
    if (Active()) {
        // A new order keeps the current record.
        CheckBrowseMode();
        // The bookmark is taken before the source is replaced. The row is then refetched by rowid
        // in the new source and keyed in the new order, so the cursor stays on it.
        const TBookmark here = GetBookmark();
        setSource(openSource());
        if (here.valid) {
            Row r;
            r.id = here.rowId;
            if (source()->refetch(r)) {
                source()->makeKey(r);
                gotoFoundRow(r);
                return;
            }
        }
        // No valid bookmark, or the row is gone: the rows are reread from the start.
        reopenRows();
        fireAfterScroll();
    }
}

void TTable::masterChanged() {
    if (!Active()) return;
    Impl& d = *impl_;
    TDataSet* master = masterSource_ ? masterSource_->DataSet() : nullptr;
    const QStringList names = masterFields_.split(';', Qt::SkipEmptyParts);
    // The link counts only with a master set, open and enabled, and MasterFields non-empty.
    // Otherwise the detail shows every row.
    bool active = master && master->Active() && masterSource_->Enabled() && !names.isEmpty();
    std::vector<QVariant> values;
    if (active) {
        for (const QString& n : names)
            values.push_back(master->FieldByName(n.trimmed())->AsVariant());
        // The detail's link fields take the master's types (a float key against an integer one).
        for (size_t i = 0; i < values.size() && i < d.order.size(); ++i) {
            TField* f = Fields().Field(d.order[i].field);
            try {
                values[i] = f->Coerce(values[i]);
            } catch (const EDatabaseError&) {
            }
        }
    }
    // Skips the reopen when the master moves to a record with the same link values, or stays
    // inactive.
    if (active == d.masterActive && values == d.masterValues) return;
    // A pending detail edit is settled before its range changes under it.
    if (State() == dsEdit || State() == dsInsert) CheckBrowseMode();
    d.masterActive = active;
    d.masterValues = values;
    setSource(openSource());
    reopenRows();
    fireAfterScroll();
}

void TTable::initNewRow(Row& row) {
    // A new detail row takes the master's values as they are now (the range may lag behind while
    // the master's controls are disabled, as the engine's did).
    Impl& d = *impl_;
    TDataSet* master = masterSource_ ? masterSource_->DataSet() : nullptr;
    if (!master || !master->Active()) return;
    const QStringList names = masterFields_.split(';', Qt::SkipEmptyParts);
    // Fills only the link fields that have an order column. A value that cannot be coerced leaves
    // the field as the new row had it. Enabled is not checked, so a disabled master still supplies
    // values.
    for (int i = 0; i < names.size() && static_cast<size_t>(i) < d.order.size(); ++i) {
        TField* f = Fields().Field(d.order[static_cast<size_t>(i)].field);
        try {
            row.v[static_cast<size_t>(f->Index())] =
                f->Coerce(master->FieldByName(names[i].trimmed())->AsVariant());
        } catch (const EDatabaseError&) {
        }
    }
}

std::vector<QVariant> TTable::keyFromValues(const QVariantList& values) const {
    std::vector<QVariant> out;
    const Impl& d = *impl_;
    // More values than order columns fail; fewer make a partial key on the leading columns. A
    // coercion failure is not caught here.
    if (values.size() > static_cast<int>(d.order.size()))
        fail(dbeGeneral, QStringLiteral("索引鍵的值太多 (too many key values for the index)"));
    for (int i = 0; i < values.size(); ++i) {
        TField* f = Fields().Field(d.order[static_cast<size_t>(i)].field);
        out.push_back(f->Coerce(values[i]));
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<zelvar::db::RowSource> TTable::openSource() {
    Impl& d = *impl_;
    const QString who = Name().isEmpty() ? QString() : Name() + ": ";
    // A fresh open happens when there is no source yet or the dataset is not active. Otherwise
    // (order, range, master or filter change while open) only the condition and source are
    // rebuilt.
    if (!d.source || !Active()) {
        // A fresh open: resolve the table and its structure.
        TDatabase* db = nullptr;
        Store* store = storeOf(databaseName_, &db);
        const QString table = requireName(tableName_, who);
        auto def = store->table(table);
        if (!def)
            throw EDatabaseError(
                dbeTableNotFound,
                QStringLiteral("%1找不到資料表 %2 (Table does not exist)").arg(who, table));
        // The busy check runs only when this dataset is not already registered for this table in
        // this store. It fails if another holds the table exclusively, or if this one wants
        // exclusivity while others have it open.
        if (!d.registered || d.table != table || d.store != store) {
            if (store->openExclusively(table) || (exclusive_ && store->openByOthers(table, this)))
                throw EDatabaseError(
                    dbeTableInUse,
                    QStringLiteral("%1資料表 %2 正被其他使用者獨占使用 (Table is busy)")
                        .arg(who, table));
        }
        // Any earlier registration is dropped before the new one, so the store never lists this
        // dataset twice.
        if (d.registered && d.store) d.store->closed(d.table, this);
        store->opened(table, this, exclusive_);
        d.registered = true;
        d.store = store;
        d.handle = &store->handleFor(table);
        d.table = table;
        // Rows come from StorageTable when it is set; the structure always comes from the named
        // table.
        d.storage = storageTable_.isEmpty() ? table : storageTable_;
        d.structure = *def;
        if (db) {
            setDatabaseObject(db);
            db->attachDataSet(this);
        }
        defineDataFields(d.structure.fields);
        d.rowidAliasField = -1;
        d.hasTriggerAutoInc = false;
        const IndexDef* pk = d.structure.primaryIndex();
        // Only an AutoInc field that is the whole single-field primary key aliases the rowid; any
        // other AutoInc is filled by the database and read back after insert.
        for (size_t i = 0; i < d.structure.fields.size(); ++i) {
            const FieldDef& f = d.structure.fields[i];
            if (f.type != ftAutoInc) continue;
            if (pk && pk->fields.size() == 1 &&
                pk->fields.first().compare(f.name, Qt::CaseInsensitive) == 0)
                d.rowidAliasField = static_cast<int>(i);
            else
                d.hasTriggerAutoInc = true;
        }
        QStringList cols, marks, sets;
        for (const FieldDef& f : d.structure.fields) {
            cols << catalog::ident(f.name);
            marks << QStringLiteral("?");
            sets << catalog::ident(f.name) + QStringLiteral(" = ?");
        }
        // The prepared statements are dropped because their text may change; writeRow prepares
        // them again on the next Post.
        d.insertStmt.reset();
        d.updateStmt.reset();
        if (!readOnly_) {
            d.insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(catalog::ident(d.storage), cols.join(", "), marks.join(", "));
            // The rowid is the last parameter, number field count + 1.
            d.updateSql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                              .arg(catalog::ident(d.storage), sets.join(", "));
        }
        applyOrder();  // resolves the order; repositions only when already open
        // The master link as it stands now.
        TDataSet* master = masterSource_ ? masterSource_->DataSet() : nullptr;
        const QStringList names = masterFields_.split(';', Qt::SkipEmptyParts);
        // The link state is computed as masterChanged computes it, so the first masterChanged
        // after opening finds equal values and does not reopen.
        d.masterActive = master && master->Active() && masterSource_->Enabled() && !names.isEmpty();
        d.masterValues.clear();
        if (d.masterActive)
            for (int i = 0; i < names.size(); ++i) {
                QVariant v = master->FieldByName(names[i].trimmed())->AsVariant();
                if (static_cast<size_t>(i) < d.order.size()) {
                    try {
                        v = Fields().Field(d.order[static_cast<size_t>(i)].field)->Coerce(v);
                    } catch (const EDatabaseError&) {
                    }
                }
                d.masterValues.push_back(v);
            }
    }
    // The base condition: master link, range, filter text.
    Condition base;
    QStringList parts;
    // Each non-empty part is parenthesised and joined with AND. Its parameters are appended in the
    // same order, so the placeholders line up with base.params.
    auto add = [&](const Condition& c) {
        if (c.empty()) return;
        parts << QStringLiteral("(") + c.sql + QStringLiteral(")");
        base.params.insert(base.params.end(), c.params.begin(), c.params.end());
    };
    // Equality on the leading order columns against the master values.
    if (d.masterActive) add(TableSource::equalCondition(d.order, d.masterValues));
    if (d.rangeActive)
        add(TableSource::rangeCondition(d.order, d.rangeStart, d.rangeEnd, keyExclusive_));
    if (Filtered() && !Filter().trimmed().isEmpty()) {
        QString f = Filter();
        // The engine's partial match: FIELD = 'AB*' finds every text beginning with AB.
        static const QRegularExpression star(QStringLiteral("=\\s*'([^']*)\\*'"));
        // For example, NAME = 'AB*' becomes NAME  LIKE 'AB%'. Only a quoted literal with no inner
        // quote and a trailing star is rewritten.
        f.replace(star, QStringLiteral(" LIKE '\\1%'"));
        QString sql = SqlTranslator::translateFilter(f, d.store->logicalColumns({d.table}));
        if (FilterOptions() & foCaseInsensitive) {
            // Each equality against a quoted text, doubled quotes included, gets COLLATE NOCASE:
            // CITY = 'Ab' becomes CITY = 'Ab' COLLATE NOCASE. LIKE parts from above have no '='
            // and are untouched.
            static const QRegularExpression eqText(QStringLiteral("=\\s*('(?:[^']|'')*')"));
            sql.replace(eqText, QStringLiteral("= \\1 COLLATE NOCASE"));
        }
        add(Condition{sql, {}});
    }
    // With no parts the condition text is empty.
    base.sql = parts.join(QStringLiteral(" AND "));
    auto src = std::make_unique<TableSource>(*d.handle, d.storage, d.structure.fields, d.order,
                                             base, d.uniqueOrder);
    // The caller takes ownership; the table keeps only this plain pointer.
    d.source = src.get();
    return src;
}

void TTable::closeSource() {
    Impl& d = *impl_;
    d.insertStmt.reset();
    d.updateStmt.reset();
    d.source = nullptr;
    // The range and master state are cleared too, so a range does not survive Close and Open.
    if (d.registered && d.store) d.store->closed(d.table, this);
    d.registered = false;
    d.rangeActive = false;
    d.masterActive = false;
    d.masterValues.clear();
}

// ---------------------------------------------------------------------------------------------
// Writing

std::int64_t TTable::writeRow(Row& row, const Row* old, bool inserting) {
    Impl& d = *impl_;
    Handle& h = *d.handle;
    const size_t n = d.structure.fields.size();
    if (inserting) {
        // Prepared on the first Post and kept; parameters are 1-based in field order. The reset
        // after each step lets the next Post reuse it.
        if (!d.insertStmt) d.insertStmt = std::make_unique<Stmt>(h, d.insertSql);
        Stmt& s = *d.insertStmt;
        for (size_t i = 0; i < n; ++i) s.bindCell(static_cast<int>(i) + 1, row.v[i]);
        s.step();
        s.reset();
        // The new rowid is read on the same handle that inserted the row.
        row.id = h.lastInsertRowId();
        if (d.rowidAliasField >= 0)
            row.v[static_cast<size_t>(d.rowidAliasField)] = static_cast<int>(row.id);
        // Trigger-filled AutoInc values are unknown until the row is refetched by its new rowid.
        if (d.hasTriggerAutoInc) {
            Row fresh;
            fresh.id = row.id;
            if (d.source && d.source->refetch(fresh))
                for (size_t i = 0; i < n; ++i)
                    if (d.structure.fields[i].type == ftAutoInc) row.v[i] = fresh.v[i];
        }
    } else {
        if (!d.updateStmt) d.updateStmt = std::make_unique<Stmt>(h, d.updateSql);
        Stmt& s = *d.updateStmt;
        for (size_t i = 0; i < n; ++i) s.bindCell(static_cast<int>(i) + 1, row.v[i]);
        // The row is updated under the rowid of old when given, otherwise its own.
        s.bind(static_cast<int>(n) + 1, QVariant::fromValue<qint64>(old ? old->id : row.id));
        s.step();
        s.reset();
        // No row changed means the rowid no longer exists, so it is reported as deleted by another
        // user.
        if (h.changes() == 0)
            fail(dbeRecordNotFound,
                 QStringLiteral("記錄已被其他使用者刪除 (Record deleted by another user)"));
    }
    h.touch(d.storage);
    // The written row gets its key rebuilt from its new values, so it sorts where the order now
    // puts it.
    if (d.source) d.source->makeKey(row);
    if (OnRowWritten) OnRowWritten(this);
    return row.id;
}

void TTable::deleteRow(const Row& row) {
    Impl& d = *impl_;
    // Unlike insert and update, this statement is prepared on every call.
    Stmt s(*d.handle,
           QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(catalog::ident(d.storage)));
    s.bind(1, QVariant::fromValue<qint64>(row.id));
    s.step();
    if (d.handle->changes() == 0)
        fail(dbeRecordNotFound,
             QStringLiteral("記錄已被其他使用者刪除 (Record deleted by another user)"));
    d.handle->touch(d.storage);
    if (OnRowWritten) OnRowWritten(this);
}

// ---------------------------------------------------------------------------------------------
// Key search and ranges

bool TTable::FindKey(const QVariantList& keyValues) {
    checkActive();
    CheckBrowseMode();
    if (impl_->order.empty())
        fail(dbeIndexNotFound, QStringLiteral("資料表沒有索引 (no index is active)"));
    Row found;
    // A key that is not found returns false with the cursor unmoved and no scroll events.
    if (!impl_->source->findKey(keyFromValues(keyValues), found)) return false;
    fireBeforeScroll();
    prepareRow(found);
    gotoFoundRow(found);
    return true;
}

void TTable::FindNearest(const QVariantList& keyValues) {
    checkActive();
    CheckBrowseMode();
    if (impl_->order.empty())
        fail(dbeIndexNotFound, QStringLiteral("資料表沒有索引 (no index is active)"));
    Row found;
    // When no row lies at or after the key, the cursor goes to the last row.
    if (impl_->source->findNearest(keyFromValues(keyValues), found)) {
        fireBeforeScroll();
        prepareRow(found);
        gotoFoundRow(found);
    } else {
        Last();
    }
}

void TTable::SetKey() {
    // One unset slot per field, indexed by field position as the buffer is used in keyValues.
    impl_->keyBuffer.assign(static_cast<size_t>(FieldCount()), QVariant());
    impl_->keyUse = Impl::KeyUse::Key;
    enterSetKey(&impl_->keyBuffer);
}

namespace {

// The leading index-field values assigned in a key buffer.
std::vector<QVariant> keyValues(const std::vector<OrderColumn>& order,
                                const std::vector<QVariant>& buffer) {
    std::vector<QVariant> out;
    // Values are taken in order-column order, and only trailing unset ones are trimmed. For
    // example, order (A,B,C) with A and C set gives [A, unset, C]; with only A set it gives [A].
    for (const OrderColumn& c : order) {
        const QVariant v = static_cast<size_t>(c.field) < buffer.size()
                               ? buffer[static_cast<size_t>(c.field)]
                               : QVariant();
        out.push_back(v);
    }
    while (!out.empty() && !out.back().isValid()) out.pop_back();
    return out;
}

}  // namespace

bool TTable::GotoKey() {
    checkActive();
    if (inSetKey()) leaveSetKey();
    QVariantList values;
    for (const QVariant& v : keyValues(impl_->order, impl_->keyBuffer)) values << v;
    // Going through FindKey coerces the buffer values and enforces an active index.
    return FindKey(values);
}

void TTable::GotoNearest() {
    checkActive();
    if (inSetKey()) leaveSetKey();
    QVariantList values;
    for (const QVariant& v : keyValues(impl_->order, impl_->keyBuffer)) values << v;
    FindNearest(values);
}

void TTable::SetRange(const QVariantList& startValues, const QVariantList& endValues) {
    checkActive();
    CheckBrowseMode();
    // Both ends are coerced by keyFromValues before the source is rebuilt.
    impl_->rangeStart = keyFromValues(startValues);
    impl_->rangeEnd = keyFromValues(endValues);
    impl_->rangeActive = true;
    setSource(openSource());
    reopenRows();
    fireAfterScroll();
}

void TTable::SetRangeStart() {
    impl_->startBuffer.assign(static_cast<size_t>(FieldCount()), QVariant());
    impl_->keyUse = Impl::KeyUse::RangeStart;
    enterSetKey(&impl_->startBuffer);
}

void TTable::SetRangeEnd() {
    impl_->endBuffer.assign(static_cast<size_t>(FieldCount()), QVariant());
    impl_->keyUse = Impl::KeyUse::RangeEnd;
    enterSetKey(&impl_->endBuffer);
}

void TTable::ApplyRange() {
    checkActive();
    if (inSetKey()) leaveSetKey();
    // The buffer values go in as assigned, without keyFromValues.
    impl_->rangeStart = keyValues(impl_->order, impl_->startBuffer);
    impl_->rangeEnd = keyValues(impl_->order, impl_->endBuffer);
    impl_->rangeActive = true;
    CheckBrowseMode();
    setSource(openSource());
    reopenRows();
    fireAfterScroll();
}

void TTable::CancelRange() {
    checkActive();
    CheckBrowseMode();
    // A table with no range returns here, but pending edits have still been settled.
    if (!impl_->rangeActive) return;
    impl_->rangeActive = false;
    setSource(openSource());
    reopenRows();
    fireAfterScroll();
}

// ---------------------------------------------------------------------------------------------
// Structure and maintenance

bool TTable::Exists() {
    TDatabase* db = nullptr;
    Store* store = storeOf(databaseName_, &db);
    // Works on a closed table; it needs only the database and table names.
    return store->exists(requireName(tableName_, Name()));
}

TableDef TTable::ReadDefinition() {
    TDatabase* db = nullptr;
    Store* store = storeOf(databaseName_, &db);
    const QString t = requireName(tableName_, Name());
    // Read from the store each time, whether or not the table is open.
    auto def = store->table(t);
    if (!def)
        fail(dbeTableNotFound, QStringLiteral("找不到資料表 %1 (Table does not exist)").arg(t));
    return *def;
}

QStringList TTable::GetIndexNames() {
    QStringList names;
    for (const IndexDef& i : ReadDefinition().indexes)
        if (!i.primary) names << i.name;
    return names;
}

namespace {

struct Target {
    Store* store;
    Handle* handle;
    QString table;
};

Target target(const QString& databaseName, const QString& tableName, const QString& who) {
    TDatabase* db = nullptr;
    Store* store = storeOf(databaseName, &db);
    const QString t = requireName(tableName, who);
    // The handle is the one the store picks for this table.
    return {store, &store->handleFor(t), t};
}

}  // namespace

void TTable::CreateTable() {
    if (Active())
        fail(dbeTableInUse, QStringLiteral("資料表開啟中無法建立 (Cannot create an open table)"));
    TDatabase* db = nullptr;
    Store* store = storeOf(databaseName_, &db);
    const QString t = requireName(tableName_, Name());
    // A copy of the field and index definitions, renamed to the normalised table name.
    TableDef def = def_;
    def.name = t;
    if (def.fields.empty()) {
        fail(dbeGeneral, QStringLiteral("資料表 %1 沒有欄位定義 (no field definitions)").arg(t));
    }
    Handle* h = &store->main();
    // An autonomous table, by its definition or by TDatabase::IsAutonomous, is created on the
    // store's autonomous handle, unless the store is a server or has no such handle.
    if (store->autonomous() && !store->isServer() && (def.autonomous || TDatabase::IsAutonomous(t)))
        h = store->autonomous();
    if (store->exists(t))
        fail(dbeTableExists, QStringLiteral("資料表 %1 已存在 (table already exists)").arg(t));
    zelvar::db::catalog::create(*h, def);
    store->forget(t);
}

void TTable::DeleteTable() {
    if (Active())
        fail(dbeTableInUse, QStringLiteral("資料表開啟中無法刪除 (Cannot delete an open table)"));
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("刪除"));
    zelvar::db::catalog::drop(*tg.handle, tg.table);
    tg.store->forget(tg.table);
}

void TTable::EmptyTable() {
    Target tg = target(databaseName_, tableName_, Name());
    if (!tg.store->exists(tg.table))
        fail(dbeTableNotFound,
             QStringLiteral("找不到資料表 %1 (Table does not exist)").arg(tg.table));
    // Allowed while open: pending edits are settled first, and the now empty rows are reread after
    // the delete.
    if (Active()) CheckBrowseMode();
    tg.handle->exec(QStringLiteral("DELETE FROM %1").arg(zelvar::db::catalog::ident(tg.table)));
    tg.handle->touch(tg.table);
    if (Active()) {
        reopenRows();
        fireAfterScroll();
    }
}

void TTable::RenameTable(const QString& newName) {
    if (Active())
        fail(dbeTableInUse, QStringLiteral("資料表開啟中無法更名 (Cannot rename an open table)"));
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("更名"));
    zelvar::db::catalog::rename(*tg.handle, tg.table, SqlTranslator::normalizeTableName(newName));
    tg.store->forget(tg.table);
    // Both names are forgotten. tableName_ keeps the new name as given, not normalised.
    tg.store->forget(newName);
    tableName_ = newName;
}

void TTable::AddIndex(const QString& name, const QString& fields, TIndexOptions options) {
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("建立索引"));
    zelvar::db::catalog::addIndex(*tg.handle, tg.table, IndexDef(name, fields, options));
    tg.store->forget(tg.table);
    // The open table's structure is refreshed, but its current order is not reapplied.
    if (Active()) impl_->structure = *tg.store->table(tg.table);
}

void TTable::DeleteIndex(const QString& name) {
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("刪除索引"));
    zelvar::db::catalog::dropIndex(*tg.handle, tg.table, name);
    tg.store->forget(tg.table);
    if (Active()) {
        impl_->structure = *tg.store->table(tg.table);
        // Dropping the index in use clears IndexName, and applyOrder falls back to the primary
        // index order.
        if (indexName_.compare(name, Qt::CaseInsensitive) == 0) SetIndexName(QString());
    }
}

void TTable::AddField(const FieldDef& def) {
    if (Active())
        fail(dbeTableInUse,
             QStringLiteral("資料表開啟中無法變更結構 (Cannot restructure an open table)"));
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("變更結構"));
    zelvar::db::catalog::addField(*tg.handle, tg.table, def);
    tg.store->forget(tg.table);
}

void TTable::ChangeField(const QString& fieldName, const FieldDef& newDef) {
    if (Active())
        fail(dbeTableInUse,
             QStringLiteral("資料表開啟中無法變更結構 (Cannot restructure an open table)"));
    if (newDef.name.isEmpty())
        fail(dbeGeneral, QStringLiteral("新的欄位名稱是空的 (empty field name)"));
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("變更結構"));
    zelvar::db::catalog::changeField(*tg.handle, tg.table, fieldName, newDef);
    tg.store->forget(tg.table);
}

void TTable::DropField(const QString& fieldName) {
    if (Active())
        fail(dbeTableInUse,
             QStringLiteral("資料表開啟中無法變更結構 (Cannot restructure an open table)"));
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("變更結構"));
    // Dropping goes through changeField with an empty field definition.
    zelvar::db::catalog::changeField(*tg.handle, tg.table, fieldName, FieldDef());
    tg.store->forget(tg.table);
}

void TTable::Pack() {
    Target tg = target(databaseName_, tableName_, Name());
    tg.store->requireExclusive(tg.table, this, QStringLiteral("壓縮"));
    if (!tg.store->exists(tg.table))
        fail(dbeTableNotFound,
             QStringLiteral("找不到資料表 %1 (Table does not exist)").arg(tg.table));
    // REINDEX runs even inside a transaction; only VACUUM is skipped there.
    tg.handle->exec(QStringLiteral("REINDEX %1").arg(zelvar::db::catalog::ident(tg.table)));
    // Reclaiming space rewrites the whole file, which SQLite cannot do inside a transaction.
    if (!tg.handle->inTransaction()) tg.handle->exec(QStringLiteral("VACUUM main"));
}
