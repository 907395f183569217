// TQuery: the program's local SQL run through the translator, results read whole at open (as the
// engine's answer table), parameters by name, parameter values from a master data source, and
// live results written back by row id.
#include "platform/db/dataset/query.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

#include "platform/db/database.h"
#include "platform/db/dataset/datalink.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/engine/handle.h"
#include "platform/db/engine/rowsource.h"
#include "platform/db/engine/sqltranslator.h"
#include "platform/db/schema/catalog.h"
#include "platform/db/store.h"
#include "platform/text/big5.h"

using zelvar::db::Handle;
using zelvar::db::Row;
using zelvar::db::Rows;
using zelvar::db::RowSource;
using zelvar::db::Stmt;
using zelvar::db::Store;

namespace {

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Compares a stored value with a Locate value the way Locate does.
bool matches(const QVariant& stored, const QVariant& wanted, TFieldType type, int options) {
    // A NULL wanted value matches only a NULL stored value.
    if (isNull(wanted)) return isNull(stored);
    // A NULL stored string or memo matches an empty wanted text, but not under loPartialKey. Every
    // other NULL stored value fails.
    if (isNull(stored))
        return (type == ftString || type == ftMemo) && wanted.toString().isEmpty() &&
               !(options & loPartialKey);
    if (type == ftString || type == ftMemo) {
        const Qt::CaseSensitivity cs =
            (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & loPartialKey) return stored.toString().startsWith(wanted.toString(), cs);
        return stored.toString().compare(wanted.toString(), cs) == 0;
    }
    // Stored numbers compare as doubles, so a stored integer 5 matches a wanted 5.0.
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::Int ||
        stored.typeId() == QMetaType::LongLong)
        return stored.toDouble() == wanted.toDouble();
    // Any other type compares by QVariant equality.
    return stored == wanted;
}

// The rows of a query result, held in memory; a result read lazily holds its statement stepping
// too, and reads on as rows are asked for (the first screen first).
class MemorySource : public RowSource {
  public:
    // Each row's id is its position in rows. slice, after, before, indexOf and refetch all rely on
    // this.
    std::vector<Row> rows;
    std::vector<TFieldType> types;
    // The statement still stepping (left live on its handle), and how a stepped row becomes a
    // record. Displaced by any other statement on the handle, it reads its rest at once first:
    // the result stays the one of the moment the query opened, across later writes.
    std::unique_ptr<Stmt> pending;
    std::function<Row(Stmt&)> convert;

    ~MemorySource() override { pending.reset(); }
    // Reads on until n rows are held (n < 0: every row) or the result ends.
    void need(long n) {
        // need(-1) reads every remaining row. The statement is released once it reports no more
        // rows, so later calls do nothing.
        while (pending && (n < 0 || static_cast<long>(rows.size()) < n)) {
            if (!pending->step()) {
                pending.reset();
                break;
            }
            Row r = convert(*pending);
            r.id = static_cast<std::int64_t>(rows.size());
            rows.push_back(std::move(r));
        }
    }

    // The ends are clamped to the rows held. For example, before(row 3, 10) asks slice(-7, 3) and
    // gets rows 0 to 2. With 150 rows in all, slice(140, 160) gets rows 140 to 149.
    Rows slice(long from, long to) {
        need(to);
        from = std::max(0L, from);
        to = std::min(static_cast<long>(rows.size()), to);
        Rows out;
        for (long i = from; i < to; ++i) out.push_back(rows[static_cast<size_t>(i)]);
        return out;
    }
    Rows first(int n) override { return slice(0, n); }
    // The end of the result is known only after reading it all. For example, last(10) of 250 rows
    // is slice(240, 250).
    Rows last(int n) override {
        need(-1);
        return slice(static_cast<long>(rows.size()) - n, static_cast<long>(rows.size()));
    }
    Rows after(const Row& r, int n) override { return slice(r.id + 1, r.id + 1 + n); }
    Rows before(const Row& r, int n) override { return slice(r.id - n, r.id); }
    int count() override {
        need(-1);
        return static_cast<int>(rows.size());
    }
    int indexOf(const Row& r) override {
        return r.id >= 0 && r.id < static_cast<long>(rows.size()) ? static_cast<int>(r.id) : -1;
    }
    Rows at(int index, int n) override { return slice(index, index + n); }
    // The row is replaced by the held copy. If the caller's row had more value slots than the held
    // one, it keeps that many, and the extra slots are left empty.
    bool refetch(Row& r) override {
        if (r.id < 0 || r.id >= static_cast<long>(rows.size())) return false;
        const size_t keep = r.v.size();
        r = rows[static_cast<size_t>(r.id)];
        if (r.v.size() < keep) r.v.resize(keep);
        return true;
    }
    bool random() const override { return true; }
    // The whole result is read first. The search starts just after the position of `after`, or at
    // row 0. A field beyond a row's values compares as NULL with type ftUnknown.
    bool locate(const std::vector<int>& fields, const std::vector<QVariant>& values, int options,
                const Row* after, Row& found) override {
        need(-1);
        for (size_t i = after ? static_cast<size_t>(after->id + 1) : 0; i < rows.size(); ++i) {
            bool ok = true;
            for (size_t k = 0; k < fields.size() && ok; ++k) {
                const size_t f = static_cast<size_t>(fields[k]);
                ok = matches(f < rows[i].v.size() ? rows[i].v[f].toVariant() : QVariant(),
                             values[k], f < types.size() ? types[f] : ftUnknown, options);
            }
            if (ok) {
                found = rows[i];
                return true;
            }
        }
        return false;
    }
};

}  // namespace

// Forwards the master dataset's events to the query, which reopens only when a parameter value it
// takes from the master has changed.
class TQuery::ParamLink : public TDataLink {
  public:
    explicit ParamLink(TQuery* q) : query_(q) {}

  protected:
    void ActiveChanged() override { query_->paramSourceChanged(); }
    void DataSetChanged() override { query_->paramSourceChanged(); }
    void DataSetScrolled(int) override { query_->paramSourceChanged(); }
    // A change to one field matters only when a parameter has that field's name. A change with no
    // field named is always forwarded.
    void RecordChanged(TField* field) override {
        if (field && !query_->params_.FindParam(field->FieldName())) return;
        query_->paramSourceChanged();
    }

  private:
    TQuery* query_;
};

// State of the last open.
struct TQuery::Impl {
    Store* store = nullptr;
    MemorySource* source = nullptr;
    // Live results: the one table, its row ids and each field's column there.
    bool live = false;
    QString liveTable;
    Handle* liveHandle = nullptr;
    std::vector<std::int64_t> rowIds;
    std::vector<QString> originColumns;  // by field index; empty when not a column of liveTable
    // The values bound at the last open, compared by paramSourceChanged to decide whether to
    // reopen.
    std::vector<QVariant> lastParamValues;
};

// Every change to the SQL text closes the query and rebuilds its parameter list.
TQuery::TQuery() : paramLink_(std::make_unique<ParamLink>(this)), impl_(std::make_unique<Impl>()) {
    sql_.OnChange = [this] { sqlChanged(); };
}

// The destructor swallows any error from Close() so it cannot throw. It detaches from a named
// database only when one was attached.
TQuery::~TQuery() {
    try {
        Close();
    } catch (...) {
    }
    if (TDatabase* db = databaseObject()) db->detachDataSet(this);
}

void TQuery::SetDatabaseName(const QString& v) {
    if (Active())
        fail(dbeGeneral,
             QStringLiteral(
                 "查詢開啟中不可變更資料庫名稱 (Cannot change DatabaseName of an open query)"));
    databaseName_ = v;
}

void TQuery::sqlChanged() {
    if (Active()) Close();
    prepared_ = false;
    // Parameter values of names still in the new text are kept.
    params_.SetNames(SqlTranslator::parameterNames(sql_.Text()));
}

TParam* TQuery::ParamByName(const QString& name) { return params_.ParamByName(name); }

void TQuery::SetDataSource(TDataSource* v) {
    dataSource_ = v;
    paramLink_->SetDataSource(v);
}

// Modifying needs both RequestLive and a last open that came out live.
bool TQuery::CanModify() const { return requestLive_ && impl_->live; }

QString TQuery::TranslatedSQL() const { return SqlTranslator::translate(sql_.Text()); }

void TQuery::Prepare() {
    QString sql = TranslatedSQL();
    TDatabase* db = nullptr;
    Store* store = nullptr;
    // The store is chosen the same way storeOf chooses it.
    if (databaseName_.trimmed().isEmpty()) {
        store = Store::work();
    } else {
        db = TDatabase::ForName(databaseName_);
        store = db->ensureStore();
    }
    // Every statement except an ALTER is prepared and then discarded. Errors surface here, and
    // nothing runs.
    for (const QString& one : SqlTranslator::translateStatements(sql_.Text())) {
        if (SqlTranslator::kindOf(one) == SqlTranslator::Kind::Alter) continue;
        Stmt s(store->main(), one);  // syntax and names are checked here
    }
    prepared_ = true;
}

void TQuery::UnPrepare() { prepared_ = false; }

// This is done only while the query is open.
void TQuery::paramSourceChanged() {
    if (!Active()) return;
    // Reopen only when a parameter taken from the source has another value.
    std::vector<QVariant> now;
    TDataSet* master = dataSource_ ? dataSource_->DataSet() : nullptr;
    // For each parameter, a bound value is used, or else the master's same-named field, or else
    // the parameter's own unbound value.
    for (int i = 0; i < params_.Count(); ++i) {
        TParam* p = params_.Item(i);
        if (p->Bound() || !master || !master->Active()) {
            now.push_back(p->Value());
            continue;
        }
        TField* f = master->FindField(p->Name());
        now.push_back(f ? f->AsVariant() : QVariant());
    }
    // For example, scrolling the master to another row with the same customer number does not
    // reopen.
    if (now == impl_->lastParamValues) return;
    // Controls are re-enabled before the error is rethrown, so disabling and enabling stay
    // balanced.
    DisableControls();
    try {
        Close();
        Open();
    } catch (...) {
        EnableControls();
        throw;
    }
    EnableControls();
}

namespace {

// Binds parameters by name: a bound TParam, else the same-named field of the master's current row,
// else NULL.
std::vector<QVariant> bindParams(Stmt& s, TParams& params, TDataSource* dataSource) {
    // The statement's parameter names lose their leading sign before lookup. A name not in the
    // list is bound as NULL. The values are returned in the statement's parameter order.
    std::vector<QVariant> used;
    TDataSet* master = dataSource ? dataSource->DataSet() : nullptr;
    for (int i = 1; i <= s.parameterCount(); ++i) {
        const QString name = s.parameterName(i).mid(1);
        QVariant v;
        if (TParam* p = params.FindParam(name)) {
            if (p->Bound())
                v = p->Value();
            else if (master && master->Active()) {
                if (TField* f = master->FindField(name)) v = f->AsVariant();
            }
        }
        s.bind(i, v);
        used.push_back(v);
    }
    return used;
}

// For example, the columns NAME, NAME:1, NAME become NAME, NAME_1, NAME_2. If NAME_1 was already
// taken by an earlier column, the second NAME becomes NAME_1_ instead.
QString dedupeName(const QString& raw, QHash<QString, int>& seen) {
    // SQLite names a repeated column of a subquery "NAME:1"; the engine named it "NAME_1".
    QString name = raw;
    static const QRegularExpression colon(QStringLiteral("^(.*):(\\d+)$"));
    auto m = colon.match(name);
    if (m.hasMatch()) name = m.captured(1);
    const QString key = name.toUpper();
    const int n = seen.value(key, 0);
    seen[key] = n + 1;
    if (n == 0) return name;
    // The engine's rule: a name that has occurred gets "_1", a third occurrence "_2".
    QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
    while (seen.contains(candidate.toUpper())) candidate += QStringLiteral("_");
    // The generated name is itself recorded, so a later column with that name is numbered in turn.
    seen[candidate.toUpper()] = 1;
    return candidate;
}

const QString kNoStatement = QStringLiteral("沒有 SQL 敘述 (No SQL statement available)");

// The store a statement runs on: the work store without a database name, else the database's.
Store* storeOf(const QString& databaseName, TDatabase** db) {
    // db is written only for a named database; callers start it at nullptr.
    if (databaseName.trimmed().isEmpty()) return Store::work();
    *db = TDatabase::ForName(databaseName);
    return (*db)->ensureStore();
}

}  // namespace

std::unique_ptr<RowSource> TQuery::openSource() {
    Impl& d = *impl_;
    const QString who = Name().isEmpty() ? QString() : Name() + ": ";
    TDatabase* db = nullptr;
    d.store = storeOf(databaseName_, &db);
    // Only a named database gets this query attached. The destructor detaches it.
    if (db) {
        setDatabaseObject(db);
        db->attachDataSet(this);
    }
    const QString text = sql_.Text();
    if (text.trimmed().isEmpty()) fail(dbeSqlError, kNoStatement);
    // Only a SELECT opens; any other kind must go through ExecSQL.
    if (SqlTranslator::kindOf(text) != SqlTranslator::Kind::Select)
        fail(dbeSqlError,
             QStringLiteral(
                 "此 SQL 敘述不傳回資料，請用 ExecSQL (statement returns no result set)"));
    const Store::Translation translated = d.store->translation(text);
    const QStringList tables = translated.tables;
    QString sql = translated.statements.join(QStringLiteral(";\n"));
    // A live query over one table carries the row ids to write back by.
    static const QRegularExpression notLive(
        QStringLiteral("\\b(GROUP\\s+BY|DISTINCT|UNION|JOIN)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // The check runs on the untranslated text and finds these words anywhere in it as whole words,
    // even inside a string.
    d.live = requestLive_ && tables.size() == 1 && !text.contains(notLive);
    d.liveTable = d.live ? tables.first() : QString();
    if (d.live) {
        static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+"),
                                               QRegularExpression::CaseInsensitiveOption);
        // The row id becomes column 0. It is kept in d.rowIds and skipped as a field, which is why
        // the column loop starts at 1 for a live result.
        sql.replace(select, QStringLiteral("SELECT rowid AS zelvar_rowid, "));
    }
    // The filter wraps the whole result, so a live result's row id stays its first column.
    if (Filtered() && !Filter().trimmed().isEmpty())
        sql = QStringLiteral("SELECT * FROM (%1) WHERE %2")
                  .arg(sql, SqlTranslator::translateFilter(Filter()));
    Handle& h = d.store->main();
    Stmt s(h, sql);
    // Parameters are bound once at open, and their values are kept for paramSourceChanged.
    d.lastParamValues = bindParams(s, params_, dataSource_);
    // The names of the result, repeated names numbered as the engine did.
    const int first = d.live ? 1 : 0;
    const int columns = s.columnCount();
    std::vector<QString> names;
    std::vector<FieldDef> defs;
    QHash<QString, int> seen;
    d.originColumns.clear();
    // A column's type comes from the stored field it reads. Otherwise it comes from its declared
    // type. Otherwise it stays ftUnknown and is settled from its values below. The deduplicated
    // name is kept in every case.
    for (int c = first; c < columns; ++c) {
        const QString name = dedupeName(s.columnName(c), seen);
        names.push_back(name);
        FieldDef def(name, ftUnknown, 0);
        const QString table = s.columnTable(c);
        const QString origin = s.columnOrigin(c);
        if (!table.isEmpty() && !origin.isEmpty() && !table.startsWith("zelvar_")) {
            if (const TableDef* t = d.store->tableDef(table)) {
                if (const FieldDef* f = t->findField(origin)) {
                    def.type = f->type;
                    def.size = f->size;
                }
            }
        }
        if (def.type == ftUnknown && !s.columnDeclType(c).isEmpty())
            def = zelvar::db::catalog::fieldFromDecl(name, s.columnDeclType(c));
        def.name = name;
        defs.push_back(def);
        // Only columns read from the live table, matched ignoring case, get an origin. writeRow
        // skips columns that have none.
        d.originColumns.push_back(
            d.live && table.compare(d.liveTable, Qt::CaseInsensitive) == 0 ? origin : QString());
    }
    // A live result is read whole (it writes back by its row ids). Any other reads a first batch
    // at open, which settles the types of its computed columns, and the rest as it is asked for.
    constexpr size_t kFirstBatch = 100;
    std::vector<std::vector<QVariant>> raw;
    std::vector<bool> computed;
    for (const FieldDef& def : defs) computed.push_back(def.type == ftUnknown);
    d.rowIds.clear();
    if (!d.live) s.readLazily(static_cast<int>(kFirstBatch));
    bool more = false;
    for (;;) {
        // The check comes before stepping, so after 100 rows the 101st is left unread in the
        // statement.
        if (!d.live && raw.size() >= kFirstBatch) {
            more = true;
            break;
        }
        if (!s.step()) break;
        std::vector<QVariant> r;
        r.reserve(static_cast<size_t>(columns - first));
        // The row id is read from column 0.
        if (d.live) d.rowIds.push_back(s.int64(0));
        for (int c = first; c < columns; ++c) {
            const FieldDef& def = defs[static_cast<size_t>(c - first)];
            // Columns of known type are read as that type. Computed columns are read raw until
            // their type is settled.
            r.push_back(def.type == ftUnknown ? s.rawValue(c) : s.value(c, def.type));
        }
        raw.push_back(std::move(r));
    }
    // Only the rows read so far decide a computed column's type: a blob, then text, then real,
    // then integer. For example, 3, 2.5 and NULL give ftFloat. A 300-byte text gives ftMemo. A
    // column with only NULLs gives ftString of size 1.
    for (size_t c = 0; c < defs.size(); ++c) {
        FieldDef& def = defs[c];
        if (def.type != ftUnknown) continue;
        bool anyText = false, anyReal = false, anyInt = false, anyBlob = false;
        int longest = 0;
        for (const auto& r : raw) {
            const QVariant& v = r[c];
            if (isNull(v)) continue;
            switch (v.typeId()) {
                case QMetaType::QString:
                    anyText = true;
                    // Text length is counted in Big5 bytes.
                    longest = std::max(longest, big5::byteLength(v.toString()));
                    break;
                case QMetaType::Double:
                    anyReal = true;
                    break;
                case QMetaType::LongLong:
                    anyInt = true;
                    break;
                case QMetaType::QByteArray:
                    anyBlob = true;
                    break;
                default:
                    break;
            }
        }
        if (anyBlob)
            def.type = ftBlob;
        else if (anyText) {
            def.type = longest > 255 ? ftMemo : ftString;
            def.size = std::max(longest, 1);
        } else if (anyReal)
            def.type = ftFloat;
        else if (anyInt)
            def.type = ftInteger;
        else {
            def.type = ftString;
            def.size = 1;
        }
        // Values already read are converted to the settled type. For example, 1 in an ftFloat
        // column becomes 1.0, and an integer becomes int in an ftInteger column. Blobs are left as
        // read.
        for (auto& r : raw) {
            QVariant& v = r[c];
            if (isNull(v)) continue;
            if (def.type == ftInteger)
                v = static_cast<int>(v.toLongLong());
            else if (def.type == ftFloat)
                v = v.toDouble();
            else if (def.type == ftString || def.type == ftMemo)
                v = v.toString();
        }
    }
    defineDataFields(defs);
    auto src = std::make_unique<MemorySource>();
    // Each row's id is its position, as MemorySource requires.
    for (size_t i = 0; i < raw.size(); ++i) {
        Row r;
        r.id = static_cast<std::int64_t>(i);
        r.v.reserve(raw[i].size());
        for (QVariant& v : raw[i]) r.v.emplace_back(v);
        src->rows.push_back(std::move(r));
    }
    for (const FieldDef& def : defs) src->types.push_back(def.type);
    if (d.live) d.liveHandle = &d.store->handleFor(d.liveTable);
    d.source = src.get();
    // After this point the query counts as prepared.
    prepared_ = true;
    // A result read whole keeps no statement.
    if (!more) return src;
    // The rest of the rows as they are asked for. A computed column's later value that does not
    // fit the type its first rows settled (a fraction in a whole-number column) is kept as read,
    // never cut.
    src->convert = [types = src->types, computed](Stmt& st) {
        Row r;
        r.v.reserve(types.size());
        for (size_t c = 0; c < types.size(); ++c) {
            const int i = static_cast<int>(c);
            // Computed columns are converted only from a stored integer (to int or double) or from
            // a number (to text). A value of any other kind is left unconverted.
            if (!computed[c]) {
                r.v.emplace_back(st.value(i, types[c]));
                continue;
            }
            QVariant v = st.rawValue(i);
            const int stored = v.typeId();
            if (isNull(v)) {
            } else if (types[c] == ftInteger && stored == QMetaType::LongLong)
                v = static_cast<int>(v.toLongLong());
            else if (types[c] == ftFloat && stored == QMetaType::LongLong)
                v = v.toDouble();
            else if ((types[c] == ftString || types[c] == ftMemo) &&
                     (stored == QMetaType::LongLong || stored == QMetaType::Double))
                v = v.toString();
            r.v.emplace_back(v);
        }
        return r;
    };
    // The statement, still positioned after the first batch, moves into the source. Registering it
    // on the handle lets the handle have the source read its whole rest before another statement
    // runs.
    src->pending = std::make_unique<Stmt>(std::move(s));
    MemorySource* lazy = src.get();
    h.setLiveStatement(lazy->pending.get(), [lazy] { lazy->need(-1); });
    return src;
}

// The source itself is owned by the caller of openSource; this only drops the pointer and the row
// ids.
void TQuery::closeSource() {
    impl_->source = nullptr;
    impl_->rowIds.clear();
}

std::int64_t TQuery::writeRow(Row& row, const Row* old, bool inserting) {
    Impl& d = *impl_;
    if (!d.live || !d.liveHandle)
        fail(dbeReadOnly,
             QStringLiteral("無法修改唯讀的查詢結果 (Cannot modify a read-only dataset)"));
    QStringList cols, marks, sets;
    std::vector<QVariant> values;
    // Only fields with an origin column are written, in field order. For example, with NAME from
    // the table and a computed TOTAL, an update is "UPDATE t SET name = ? WHERE rowid = ?" with
    // two values bound.
    for (size_t i = 0; i < d.originColumns.size() && i < row.v.size(); ++i) {
        if (d.originColumns[i].isEmpty()) continue;
        cols << zelvar::db::catalog::ident(d.originColumns[i]);
        marks << QStringLiteral("?");
        sets << zelvar::db::catalog::ident(d.originColumns[i]) + QStringLiteral(" = ?");
        values.push_back(row.v[i]);
    }
    Handle& h = *d.liveHandle;
    std::int64_t index = row.id;
    // A new row is appended both to the row ids and to the held rows. Its position is returned as
    // its id.
    if (inserting) {
        Stmt s(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(zelvar::db::catalog::ident(d.liveTable), cols.join(", "),
                           marks.join(", ")));
        s.bindAll(values);
        s.step();
        d.rowIds.push_back(h.lastInsertRowId());
        index = static_cast<std::int64_t>(d.source->rows.size());
        Row copy = row;
        copy.id = index;
        d.source->rows.push_back(copy);
    } else {
        // An update locates the table row through the position of the old row, if one is given, or
        // else through the row's own position.
        index = old ? old->id : row.id;
        const std::int64_t rowid = d.rowIds.at(static_cast<size_t>(index));
        Stmt s(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                      .arg(zelvar::db::catalog::ident(d.liveTable), sets.join(", ")));
        s.bindAll(values);
        s.bind(static_cast<int>(values.size()) + 1, QVariant::fromValue<qint64>(rowid));
        s.step();
        // No row changed means the rowid is gone from the table.
        if (h.changes() == 0)
            fail(dbeRecordNotFound,
                 QStringLiteral("記錄已被其他使用者刪除 (Record deleted by another user)"));
        Row copy = row;
        copy.id = index;
        d.source->rows[static_cast<size_t>(index)] = copy;
    }
    // Bumping the table's version lets other open cursors see the write.
    h.touch(d.liveTable);
    return index;
}

void TQuery::deleteRow(const Row& row) {
    Impl& d = *impl_;
    if (!d.live || !d.liveHandle)
        fail(dbeReadOnly,
             QStringLiteral("無法修改唯讀的查詢結果 (Cannot modify a read-only dataset)"));
    // No change count is checked on delete.
    const std::int64_t rowid = d.rowIds.at(static_cast<size_t>(row.id));
    Stmt s(*d.liveHandle, QStringLiteral("DELETE FROM %1 WHERE rowid = ?")
                              .arg(zelvar::db::catalog::ident(d.liveTable)));
    s.bind(1, QVariant::fromValue<qint64>(rowid));
    s.step();
    d.liveHandle->touch(d.liveTable);
    // Keep row ids as positions: the later rows move up by one.
    d.source->rows.erase(d.source->rows.begin() + row.id);
    d.rowIds.erase(d.rowIds.begin() + row.id);
    for (size_t i = static_cast<size_t>(row.id); i < d.source->rows.size(); ++i)
        d.source->rows[i].id = static_cast<std::int64_t>(i);
}

void TQuery::ExecSQL() {
    Impl& d = *impl_;
    // An open query is closed before the text runs.
    if (Active()) Close();
    TDatabase* db = nullptr;
    d.store = storeOf(databaseName_, &db);
    const QString text = sql_.Text();
    if (text.trimmed().isEmpty()) fail(dbeSqlError, kNoStatement);
    const zelvar::db::StatementShape shape = SqlTranslator::describe(text);
    const SqlTranslator::Kind kind = SqlTranslator::kindOf(shape);
    const QString target = SqlTranslator::targetTable(shape);
    // A write goes through the handle of the table it changes: autonomous tables through their own.
    Handle& h = target.isEmpty() ? d.store->main() : d.store->handleFor(target);
    // A structure change on a named table needs exclusive use of it. An ALTER of a missing table
    // fails before anything is translated.
    const bool ddl = kind == SqlTranslator::Kind::Alter || kind == SqlTranslator::Kind::Drop ||
                     kind == SqlTranslator::Kind::Create;
    if (ddl && !target.isEmpty())
        d.store->requireExclusive(target, nullptr, QStringLiteral("變更結構"));
    if (kind == SqlTranslator::Kind::Alter && !target.isEmpty() && !d.store->exists(target))
        fail(dbeTableNotFound,
             QStringLiteral("找不到資料表 %1 (Table does not exist)").arg(target));
    const QStringList statements = d.store->translation(text).statements;
    int affected = 0;
    returned_ = QVariant();
    const bool several = statements.size() > 1;
    auto run = [&] {
        for (const QString& one : statements) {
            Stmt s(h, one);
            // Each statement binds its parameters the same way an open does.
            bindParams(s, params_, dataSource_);
            bool first = true;
            // Each statement whose first row has columns overwrites returned_, so the first value
            // from the last such statement is kept.
            while (s.step()) {
                if (first && s.columnCount() > 0) returned_ = s.rawValue(0);
                first = false;
            }
            affected += h.changes();
        }
    };
    // As on the light path, only an INSERT or UPDATE of a named table passes its table definition.
    const auto def = (kind == SqlTranslator::Kind::Insert || kind == SqlTranslator::Kind::Update) &&
                             !target.isEmpty()
                         ? d.store->table(target)
                         : std::nullopt;
    h.runWrite(def ? &*def : nullptr, several, run);
    // A SELECT run here reports no affected rows.
    rowsAffected_ = kind == SqlTranslator::Kind::Select ? 0 : affected;
    if (!target.isEmpty()) {
        h.touch(target);
        // After a structure change, the store also forgets the table.
        if (ddl) d.store->forget(target);
    } else {
        h.touchAll();
    }
    prepared_ = true;
}
