// TDataSet: the cursor, the record buffers, the states and the events shared by tables and
// queries.
//
// The rows under the cursor come from a RowSource (rowsource.h) in pages. The dataset keeps a
// window of consecutive rows around the current one; moving past its ends reads the next page by
// seeking next to the row at the end (never by an offset), so a table of any size scrolls at the
// same cost and memory stays bounded: the window never holds more than kWindowMax rows. The
// window may not know its absolute position (after a FindKey or a Post it holds just the found
// row); RecNo then counts the rows before it once.
//
// The record being inserted or edited is a copy (edit_) with the values before the edit (old_);
// Post writes it through the subclass and makes it the current row, Cancel drops it.
#include "platform/db/dataset/dataset.h"

#include <deque>
#include <map>

#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/engine/rowsource.h"

using zelvar::db::Row;
using zelvar::db::Rows;
using zelvar::db::RowSource;

namespace zelvar::db {

// Pages of rows read for grid access by position, without moving the current record.
class PeekCache {
  public:
    // peekRow compares this with dataVersion(); on a mismatch it drops every cached page before
    // reading.
    std::uint64_t version = 0;
    // Keyed by a page's first data index, which is always a multiple of kPeekPage (0, 64, 128,
    // ...).
    std::map<int, Rows> pages;
    void clear() { pages.clear(); }
};

}  // namespace zelvar::db

namespace {

constexpr int kPage = 100;      // rows read per step by whole-set walks (counts, filters)
constexpr int kFirstPage = 40;  // rows read when a cursor is placed: a screen of a grid
constexpr int kNextPage = 64;   // the page after it
constexpr int kMaxPage = 32;    // later pages; small pages and a small window keep the rows'
                                // memory turning over quickly (a wide window made a 1,000,000
                                // row scan a third slower through the allocator and caches);
                                // a cursor reading on from a stepping statement pays nothing
                                // per page
constexpr int kWindowMax = 4 * kMaxPage;  // rows kept around the current one
constexpr int kPeekPage = 64;             // rows read per page for grid access
// Cap on cached pages; at the cap peekRow erases the page with the lowest start index, whatever
// its age.
constexpr size_t kPeekPagesMax = 32;

// who is either empty or a dataset name that already ends in ": ", so it is prepended to the
// message as given.
QString inactiveMessage(const QString& who) {
    return QStringLiteral(
               "%1無法在已關閉的資料集上執行此操作 (Cannot perform this operation on a closed "
               "dataset)")
        .arg(who);
}

}  // namespace

// rows holds consecutive rows of the current order; cur indexes into it and is -1 only when it is
// empty.
struct TDataSet::Window {
    std::deque<Row> rows;
    int cur = -1;
    bool atStart = false;         // rows.front() is the first row of the order
    bool atEnd = false;           // rows.back() is the last row of the order
    long base = -1;               // absolute 0-based index of rows.front(); -1 unknown
    int forwardPage = kNextPage;  // the next page sizes (they grow as the cursor keeps going)
    int backwardPage = kNextPage;

    // Resetting the page sizes makes a fresh window start its forward and backward reads at
    // kNextPage again.
    void clear() {
        rows.clear();
        cur = -1;
        atStart = atEnd = false;
        base = -1;
        forwardPage = backwardPage = kNextPage;
    }
    // Returns nullptr when cur is out of range, for example on an empty window after an empty
    // read.
    Row* current() {
        return cur >= 0 && cur < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(cur)]
                                                               : nullptr;
    }
};

TDataSet::TDataSet()
    : win_(std::make_unique<Window>()), peek_(std::make_unique<zelvar::db::PeekCache>()) {}

// The loop runs over a copy of sources_, and clearing dataSet_ keeps each data source from
// reaching back into this object later.
TDataSet::~TDataSet() {
    // Data sources outlive nothing of ours: tell them the dataset is gone.
    for (TDataSource* s : std::vector<TDataSource*>(sources_)) s->dataSet_ = nullptr;
}

void TDataSet::SetName(const QString& n) {
    name_ = n;
    fields_.owner_ = n;
}

// ---------------------------------------------------------------------------------------------
// Errors and checks

void TDataSet::fail(int code, const QString& message) const {
    // For a dataset named Orders, the message becomes "Orders: " plus the text; an unnamed dataset
    // gets the bare text.
    const QString who = name_.isEmpty() ? QString() : name_ + ": ";
    throw EDatabaseError(code, who + message);
}

void TDataSet::checkActive() const {
    if (state_ == dsInactive)
        throw EDatabaseError(dbeNotActive,
                             inactiveMessage(name_.isEmpty() ? QString() : name_ + ": "));
}

void TDataSet::checkCanModify() const {
    if (!CanModify())
        fail(dbeReadOnly,
             QStringLiteral("無法修改唯讀的資料集 (Cannot modify a read-only dataset)"));
}

bool TDataSet::CanModify() const { return true; }

void TDataSet::setSource(std::unique_ptr<RowSource> s) { source_ = std::move(s); }

// With no RowSource attached the row counts as still present, so Edit proceeds on the buffered
// values.
bool TDataSet::refreshForEdit(Row& row) { return source_ ? source_->refetch(row) : true; }

// ---------------------------------------------------------------------------------------------
// Fields

void TDataSet::defineDataFields(const std::vector<FieldDef>& defs) {
    // Existing data fields are matched by name without regard to case and reused, so TField
    // pointers held elsewhere keep working across a reopen. Fields missing from defs stay owned
    // but leave dataFields_. Required is only ever switched on here, never off.
    std::vector<TField*> next;
    for (const FieldDef& d : defs) {
        TField* found = nullptr;
        for (const auto& f : ownedFields_)
            if (f->FieldKind() == fkData &&
                f->FieldName().compare(d.name, Qt::CaseInsensitive) == 0) {
                found = f.get();
                break;
            }
        if (!found) {
            ownedFields_.push_back(std::make_unique<TField>(this, d.name, d.type, d.size));
            found = ownedFields_.back().get();
        }
        found->setType(d.type, d.size);
        if (d.required) found->SetRequired(true);
        next.push_back(found);
    }
    dataFields_ = next;
    rebuildFieldList();
}

// Data fields go first and are numbered from 1 in definition order; calculated and lookup fields
// follow with field number 0.
void TDataSet::rebuildFieldList() {
    fields_.clear();
    int no = 0;
    for (TField* f : dataFields_) {
        f->setFieldNo(++no);
        fields_.add(f);
    }
    dataFieldCount_ = static_cast<int>(dataFields_.size());
    for (TField* f : extraFields_) {
        f->setFieldNo(0);
        fields_.add(f);
    }
}

// A duplicate name throws before anything is added. On an open dataset the buffered rows are
// widened and computed, and the peek cache is dropped because its rows lack the new column.
TField* TDataSet::AddCalcField(const QString& name, TFieldType type, int size) {
    if (fields_.FindField(name))
        fail(dbeGeneral, QStringLiteral("欄位 %1 已存在 (duplicate field name)").arg(name));
    ownedFields_.push_back(std::make_unique<TField>(this, name, type, size, fkCalculated));
    extraFields_.push_back(ownedFields_.back().get());
    rebuildFieldList();
    if (Active()) {
        for (Row& r : win_->rows) prepareRow(r);
        peek_->clear();
        dataEvent(deLayoutChange);
    }
    return ownedFields_.back().get();
}

// Same sequence as AddCalcField; the key, lookup dataset, lookup key and result settings are
// stored on the field, which fillLookups reads for every prepared row.
TField* TDataSet::AddLookupField(const QString& name, TFieldType type, int size,
                                 const QString& keyFields, TDataSet* lookupDataSet,
                                 const QString& lookupKeyFields, const QString& lookupResultField) {
    if (fields_.FindField(name))
        fail(dbeGeneral, QStringLiteral("欄位 %1 已存在 (duplicate field name)").arg(name));
    ownedFields_.push_back(std::make_unique<TField>(this, name, type, size, fkLookup));
    TField* f = ownedFields_.back().get();
    f->SetKeyFields(keyFields);
    f->SetLookupDataSet(lookupDataSet);
    f->SetLookupKeyFields(lookupKeyFields);
    f->SetLookupResultField(lookupResultField);
    extraFields_.push_back(f);
    rebuildFieldList();
    if (Active()) {
        for (Row& r : win_->rows) prepareRow(r);
        peek_->clear();
        dataEvent(deLayoutChange);
    }
    return f;
}

TField* TDataSet::FieldByName(const QString& name) const { return fields_.FieldByName(name); }
TField* TDataSet::FindField(const QString& name) const { return fields_.FindField(name); }

QStringList TDataSet::FieldNames() const {
    QStringList n;
    fields_.GetFieldNames(n);
    return n;
}

QVariant TDataSet::FieldValue(const QString& name) const { return FieldByName(name)->AsVariant(); }
void TDataSet::SetFieldValue(const QString& name, const QVariant& v) {
    FieldByName(name)->SetAsVariant(v);
}

// The list is split on ';', empty parts are skipped and names are trimmed: "Id; Name" yields the
// indexes of Id and Name, in that order.
std::vector<int> TDataSet::fieldIndexes(const QString& fieldList) const {
    std::vector<int> out;
    for (const QString& n : fieldList.split(';', Qt::SkipEmptyParts))
        out.push_back(FieldByName(n.trimmed())->Index());
    return out;
}

// Precedence: an override row (calculation, filter or display-by-row), then the edit buffer, then
// the window's current row.
const Row* TDataSet::activeRow() const {
    if (override_) return override_;
    if (edit_) return edit_.get();
    return win_->current();
}

const zelvar::db::Value& TDataSet::fieldCell(const TField* f) const {
    // A shared null value, returned by reference when there is no row or the row is narrower than
    // the field's index.
    static const zelvar::db::Value null;
    const size_t i = static_cast<size_t>(f->Index());
    if (state_ == dsBrowse && !override_) {  // the common case: a browsed record
        const Row* r = win_->current();
        return r && i < r->v.size() ? r->v[i] : null;
    }
    // The reference stays valid until the next read of the same field in this state, because
    // keyCells_ is only resized, never cleared here.
    if (state_ == dsSetKey && keyTarget_ && !override_) {
        // The key buffer holds QVariants; hand out a converted copy kept per field.
        keyCells_.resize(static_cast<size_t>(FieldCount()));
        keyCells_[i] =
            i < keyTarget_->size() ? zelvar::db::Value((*keyTarget_)[i]) : zelvar::db::Value();
        return keyCells_[i];
    }
    const Row* r = activeRow();
    if (!r) return null;
    return i < r->v.size() ? r->v[i] : null;
}

QVariant TDataSet::fieldValue(const TField* f) const { return fieldCell(f).toVariant(); }

// In dsEdit the value comes from old_, the copy taken when the edit started; an insert has no old
// value; any other state gives the current value.
QVariant TDataSet::oldFieldValue(const TField* f) const {
    if (state_ == dsEdit && old_) {
        const size_t i = static_cast<size_t>(f->Index());
        return i < old_->v.size() ? old_->v[i].toVariant() : QVariant();
    }
    if (state_ == dsInsert) return {};
    return fieldValue(f);
}

// Four paths by state: dsSetKey writes into the key buffer, calculation and filter states write
// non-data fields into the override row, other non-editing states write only non-data fields into
// the current row, and dsEdit or dsInsert run validation, change events and recalculation.
void TDataSet::setFieldValue(TField* f, const QVariant& raw) {
    checkActive();
    if (state_ == dsSetKey && keyTarget_) {
        const QVariant v = f->Coerce(raw);
        // The key buffer is grown to the field count, so a field added after enterSetKey still has
        // a slot.
        if (keyTarget_->size() < static_cast<size_t>(FieldCount()))
            keyTarget_->resize(static_cast<size_t>(FieldCount()));
        (*keyTarget_)[static_cast<size_t>(f->Index())] = v;
        return;
    }
    if (state_ == dsCalcFields || state_ == dsFilter) {
        if (f->FieldKind() == fkData)
            fail(dbeReadOnly, QStringLiteral("欄位 '%1' 不可修改 (Field '%1' cannot be modified)")
                                  .arg(f->FieldName()));
        // override_ points at the row calcRow or acceptRow is working on, which those callers own
        // and allow to be changed.
        Row* r = const_cast<Row*>(override_);
        if (r) {
            if (r->v.size() < static_cast<size_t>(FieldCount()))
                r->v.resize(static_cast<size_t>(FieldCount()));
            r->v[static_cast<size_t>(f->Index())] = f->Coerce(raw);
        }
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) {
        if (f->FieldKind() != fkData) {
            // A calculated value set outside OnCalcFields goes into the current buffer.
            if (Row* r = win_->current()) {
                r->v[static_cast<size_t>(f->Index())] = f->Coerce(raw);
                dataEvent(deFieldChange, f);
            }
            return;
        }
        fail(dbeNotEditing,
             QStringLiteral("資料集不在編輯或新增狀態 (Dataset not in edit or insert mode)"));
    }
    if (f->ReadOnly() && f->FieldKind() == fkData)
        fail(dbeReadOnly, QStringLiteral("欄位 '%1' 不可修改 (Field '%1' cannot be modified)")
                              .arg(f->FieldName()));
    const QVariant v = f->Coerce(raw);
    const size_t i = static_cast<size_t>(f->Index());
    if (edit_->v.size() < static_cast<size_t>(FieldCount()))
        edit_->v.resize(static_cast<size_t>(FieldCount()));
    // The previous value is kept so a throwing OnValidate leaves the buffer as it was before the
    // assignment.
    const zelvar::db::Value before = edit_->v[i];
    edit_->v[i] = v;
    if (f->OnValidate) {
        try {
            f->OnValidate(f);
        } catch (...) {
            edit_->v[i] = before;
            throw;
        }
    }
    // Only a data field sets modified_; changing a calculated value alone lets CheckBrowseMode
    // cancel rather than post.
    if (f->FieldKind() == fkData) modified_ = true;
    if (f->OnChange) f->OnChange(f);
    std::vector<TField*> recalculated;
    // Calculated and lookup values are snapshotted, recomputed from the edited row, and any that
    // differ get their own deFieldChange below.
    if (autoCalcFields_ && f->FieldKind() == fkData && edit_ && !extraFields_.empty()) {
        // Only the calculated and lookup values are compared, not the whole row.
        const size_t width = edit_->v.size();
        std::vector<zelvar::db::Value> before;
        before.reserve(extraFields_.size());
        for (TField* x : extraFields_) {
            const size_t k = static_cast<size_t>(x->Index());
            before.push_back(k < width ? edit_->v[k] : zelvar::db::Value{});
        }
        fillLookups(*edit_);
        calcRow(*edit_);
        for (size_t n = 0; n < extraFields_.size(); ++n) {
            const size_t k = static_cast<size_t>(extraFields_[n]->Index());
            // A slot past the snapshot width counts as changed, because no earlier value existed
            // for it.
            if (k >= width || !(before[n] == edit_->v[k])) recalculated.push_back(extraFields_[n]);
        }
    }
    dataEvent(deFieldChange, f);
    // Controls bound to a calculated or lookup field follow it when another field moved it.
    for (TField* x : recalculated) dataEvent(deFieldChange, x);
}

// Each lookup takes the key field values from row, in KeyFields order. A missing, invalid or null
// key value, or a lookup dataset that is not open, stores an invalid QVariant instead of calling
// Lookup.
void TDataSet::fillLookups(Row& row) {
    for (TField* f : extraFields_) {
        if (f->FieldKind() != fkLookup) continue;
        QVariant result;
        TDataSet* ds = f->LookupDataSet();
        if (ds && ds->Active()) {
            QVariantList keys;
            bool anyNull = false;
            for (const QString& k : f->KeyFields().split(';', Qt::SkipEmptyParts)) {
                TField* kf = FieldByName(k.trimmed());
                const QVariant kv = static_cast<size_t>(kf->Index()) < row.v.size()
                                        ? row.v[static_cast<size_t>(kf->Index())].toVariant()
                                        : QVariant();
                anyNull = anyNull || !kv.isValid() || kv.isNull();
                keys << kv;
            }
            if (!anyNull) result = ds->Lookup(f->LookupKeyFields(), keys, f->LookupResultField());
        }
        // A found value is coerced to the lookup field's type; no match leaves an invalid QVariant
        // in the slot.
        row.v[static_cast<size_t>(f->Index())] = result.isValid() ? f->Coerce(result) : QVariant();
    }
}

// Calculated slots are cleared first, so a field that OnCalcFields does not assign reads as null
// rather than keeping a stale value.
void TDataSet::calcRow(Row& row) {
    if (!OnCalcFields) return;
    for (TField* f : extraFields_)
        if (f->FieldKind() == fkCalculated) row.v[static_cast<size_t>(f->Index())] = QVariant();
    // Switching to dsCalcFields with row as the override makes field reads and writes inside the
    // handler act on this row; both are restored on success and on throw.
    const TDataSetState saved = state_;
    const Row* savedOverride = override_;
    state_ = dsCalcFields;
    override_ = &row;
    try {
        OnCalcFields(this);
    } catch (...) {
        state_ = saved;
        override_ = savedOverride;
        throw;
    }
    state_ = saved;
    override_ = savedOverride;
}

// Rows from the source are widened to FieldCount so calculated and lookup slots exist. With no
// extra fields, no lookup or calculation runs.
void TDataSet::prepareRow(Row& row) {
    if (row.v.size() < static_cast<size_t>(FieldCount()))
        row.v.resize(static_cast<size_t>(FieldCount()));
    if (extraFields_.empty()) return;
    fillLookups(row);
    calcRow(row);
}

// The row is prepared first so OnFilterRecord can read calculated and lookup values; a filter that
// does not touch accept keeps the row.
bool TDataSet::acceptRow(Row& row) {
    prepareRow(row);
    if (!callbackFiltered()) return true;
    bool accept = true;
    const TDataSetState saved = state_;
    const Row* savedOverride = override_;
    state_ = dsFilter;
    override_ = &row;
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        state_ = saved;
        override_ = savedOverride;
        throw;
    }
    state_ = saved;
    override_ = savedOverride;
    return accept;
}

// ---------------------------------------------------------------------------------------------
// Notifications

void TDataSet::attachSource(TDataSource* s) {
    // A source is registered only once, so it receives one copy of each event.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void TDataSet::detachSource(TDataSource* s) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

// While controls are disabled, events other than deCheckBrowseMode, deUpdateRecord and
// deFocusControl only set pendingChange_. deUpdateRecord and deCheckBrowseMode are still
// delivered. Sources are walked over a copy, and one detached by an earlier handler is skipped.
void TDataSet::dataEvent(TDataEvent event, TField* field, int info) {
    if (sources_.empty()) return;
    if (disableCount_ > 0) {
        if (event != deCheckBrowseMode && event != deUpdateRecord && event != deFocusControl)
            pendingChange_ = true;
        if (event == deUpdateRecord || event == deCheckBrowseMode) {
            // Controls must still hand over their edits before a post.
        } else {
            return;
        }
    }
    for (TDataSource* s : std::vector<TDataSource*>(sources_))
        if (std::find(sources_.begin(), sources_.end(), s) != sources_.end())
            s->dataEvent(event, field, info);
}

// deActiveChange fires only when crossing between inactive and any active state, and always before
// deUpdateState.
void TDataSet::setState(TDataSetState s) {
    if (s == state_) return;
    const bool activeChange = (s == dsInactive) != (state_ == dsInactive);
    state_ = s;
    if (activeChange) dataEvent(deActiveChange);
    dataEvent(deUpdateState);
}

// Calls nest; only the outermost call records the state that EnableControls compares against.
void TDataSet::DisableControls() {
    if (disableCount_ == 0) {
        disableState_ = state_;
        pendingChange_ = false;
    }
    ++disableCount_;
}

// Only the outermost EnableControls notifies. A state difference is replayed as one deUpdateState,
// and deDataSetChange is sent whenever the dataset was active before and after, whether or not
// pendingChange_ was set.
void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    if (disableState_ != state_) {
        if ((disableState_ == dsInactive) != (state_ == dsInactive)) dataEvent(deActiveChange);
        dataEvent(deUpdateState);
    }
    if (disableState_ != dsInactive && state_ != dsInactive) dataEvent(deDataSetChange);
    pendingChange_ = false;
}

// ---------------------------------------------------------------------------------------------
// Open and close

void TDataSet::Open() {
    if (Active()) return;
    fire(BeforeOpen);
    try {
        source_ = openSource();
        peek_->clear();
        win_->clear();
        edit_.reset();
        old_.reset();
        modified_ = false;
        // state_ is set directly, without setState, so no events fire while the first rows are
        // read.
        state_ = dsBrowse;  // rows are read in browse state (calc fields, filters)
        fetchInitial();
    } catch (...) {
        // On failure the dataset is put back to closed; an error from closeSource is swallowed so
        // the original exception reaches the caller.
        state_ = dsInactive;
        win_->clear();
        source_.reset();
        try {
            closeSource();
        } catch (...) {
        }
        throw;
    }
    // Resetting to inactive lets setState send deActiveChange and deUpdateState once the rows are
    // already in place.
    state_ = dsInactive;
    setState(dsBrowse);
    dataEvent(deLayoutChange);
    fire(AfterOpen);
    if (!IsEmpty()) fire(AfterScroll);
}

void TDataSet::Close() {
    if (!Active()) return;
    fire(BeforeClose);
    // Key entry is left first; a pending edit or insert is dropped, not posted.
    if (state_ == dsSetKey) leaveSetKey();
    edit_.reset();
    old_.reset();
    modified_ = false;
    win_->clear();
    peek_->clear();
    source_.reset();
    closeSource();
    bof_ = eof_ = true;
    setState(dsInactive);
    fire(AfterClose);
}

// ---------------------------------------------------------------------------------------------
// Reading rows

Rows TDataSet::collectForward(Rows batch, int n) {
    // Without an OnFilterRecord filter the batch is returned whole, only prepared.
    if (!callbackFiltered()) {
        for (Row& r : batch) prepareRow(r);
        return batch;
    }
    // For example with n = 40: a first raw batch of 40 that yields 10 accepted rows leads to
    // reading 40 more after the last raw row, until 40 are accepted or a short raw batch shows the
    // end. The result may exceed n.
    Rows out;
    while (!batch.empty()) {
        const bool full = static_cast<int>(batch.size()) >= n;
        // The last raw row is copied before the accepted rows are moved out, because the next seek
        // starts from it.
        Row last = batch.back();
        for (Row& r : batch)
            if (acceptRow(r)) out.push_back(std::move(r));
        if (static_cast<int>(out.size()) >= n || !full) break;
        batch = source_->after(last, n);
    }
    return out;
}

Rows TDataSet::collectBackward(Rows batch, int n) {
    if (!callbackFiltered()) {
        for (Row& r : batch) prepareRow(r);
        return batch;
    }
    // Each older batch is inserted before the rows already collected, so the result stays in
    // forward order.
    Rows out;  // in order
    while (!batch.empty()) {
        const bool full = static_cast<int>(batch.size()) >= n;
        Row first = batch.front();
        Rows accepted;
        for (Row& r : batch)
            if (acceptRow(r)) accepted.push_back(std::move(r));
        out.insert(out.begin(), std::make_move_iterator(accepted.begin()),
                   std::make_move_iterator(accepted.end()));
        if (static_cast<int>(out.size()) >= n || !full) break;
        batch = source_->before(first, n);
    }
    return out;
}

void TDataSet::fetchInitial() {
    Window& w = *win_;
    w.clear();
    // Records whether the window was built under a callback filter; First and Last reuse a window
    // only when this still matches.
    windowCallback_ = callbackFiltered();
    Rows rows = source_->first(kFirstPage);
    const bool short_ = static_cast<int>(rows.size()) < kFirstPage;
    rows = collectForward(std::move(rows), kFirstPage);
    for (Row& r : rows) w.rows.push_back(std::move(r));
    w.atStart = true;
    // Unfiltered, a short raw page means the end was reached. Filtered, fewer accepted rows than
    // requested can only come from collectForward stopping at a short raw batch.
    w.atEnd = short_ && !callbackFiltered();
    if (callbackFiltered() && static_cast<int>(w.rows.size()) < kFirstPage) w.atEnd = true;
    w.base = 0;
    w.cur = w.rows.empty() ? -1 : 0;
    bof_ = true;
    eof_ = w.rows.empty();
}

void TDataSet::trimWindow() {
    Window& w = *win_;
    // Front rows go while the window exceeds kWindowMax and more than kMaxPage rows precede cur.
    // With 160 rows and cur 150, 32 rows are dropped: 128 remain and cur becomes 118. base follows
    // when known.
    while (static_cast<int>(w.rows.size()) > kWindowMax && w.cur > kMaxPage) {
        source_->recycle(std::move(w.rows.front()));
        w.rows.pop_front();
        --w.cur;
        w.atStart = false;
        if (w.base >= 0) ++w.base;
    }
    // Back rows go while the window exceeds kWindowMax and more than kMaxPage rows follow cur; the
    // end is no longer known to be in the window.
    while (static_cast<int>(w.rows.size()) > kWindowMax &&
           w.cur < static_cast<int>(w.rows.size()) - kMaxPage) {
        source_->recycle(std::move(w.rows.back()));
        w.rows.pop_back();
        w.atEnd = false;
    }
}

bool TDataSet::moveForward() {
    Window& w = *win_;
    if (w.rows.empty()) {
        eof_ = true;
        return false;
    }
    // Inside the window the move needs no read.
    if (w.cur + 1 < static_cast<int>(w.rows.size())) {
        ++w.cur;
        bof_ = false;
        eof_ = false;
        return true;
    }
    if (w.atEnd) {
        eof_ = true;
        return false;
    }
    // The next page is read by seeking after the window's last row; afterwards the page size
    // becomes min(2n, kMaxPage), so 64 becomes 32.
    const int n = w.forwardPage;
    Rows more = source_->after(w.rows.back(), n);
    const bool short_ = static_cast<int>(more.size()) < n;
    more = collectForward(std::move(more), n);
    if (short_ && !callbackFiltered()) w.atEnd = true;
    // Nothing more to read means the current row stays put, with atEnd and eof_ set.
    if (more.empty()) {
        w.atEnd = true;
        eof_ = true;
        return false;
    }
    if (callbackFiltered() && static_cast<int>(more.size()) < n) w.atEnd = true;
    w.forwardPage = std::min(2 * n, kMaxPage);
    for (Row& r : more) w.rows.push_back(std::move(r));
    ++w.cur;
    bof_ = false;
    eof_ = false;
    trimWindow();
    return true;
}

bool TDataSet::moveBackward() {
    Window& w = *win_;
    if (w.rows.empty()) {
        bof_ = true;
        return false;
    }
    // Inside the window the move needs no read.
    if (w.cur > 0) {
        --w.cur;
        bof_ = false;
        eof_ = false;
        return true;
    }
    if (w.atStart) {
        bof_ = true;
        return false;
    }
    const int n = w.backwardPage;
    Rows more = source_->before(w.rows.front(), n);
    const bool short_ = static_cast<int>(more.size()) < n;
    more = collectBackward(std::move(more), n);
    if (short_ && !callbackFiltered()) w.atStart = true;
    if (more.empty()) {
        w.atStart = true;
        // An empty read before the front proves the front is the first row, so an unknown base
        // becomes 0.
        if (w.base < 0) w.base = 0;
        bof_ = true;
        return false;
    }
    if (callbackFiltered() && static_cast<int>(more.size()) < n) w.atStart = true;
    w.backwardPage = std::min(2 * n, kMaxPage);
    const int added = static_cast<int>(more.size());
    for (auto it = more.rbegin(); it != more.rend(); ++it) w.rows.push_front(std::move(*it));
    // The new rows sit before the old front, so cur lands on the row just before it: with cur 0
    // and 32 rows added, cur becomes 31.
    w.cur += added - 1;
    if (w.base >= 0) w.base -= added;
    if (w.atStart) w.base = 0;
    bof_ = false;
    eof_ = false;
    trimWindow();
    return true;
}

void TDataSet::positionAt(const Row& row) {
    Row r = row;
    prepareRow(r);
    positionAtPrepared(std::move(r));
}

// The window becomes this single row with unknown base and neither end known, so the next move in
// either direction reads from the source.
void TDataSet::positionAtPrepared(Row&& row) {
    Window& w = *win_;
    w.clear();
    w.rows.push_back(std::move(row));
    w.cur = 0;
    bof_ = eof_ = false;
}

// ---------------------------------------------------------------------------------------------
// Navigation

bool TDataSet::IsEmpty() {
    if (!Active()) return true;
    // A record being inserted counts as a row even when no stored rows exist.
    if (state_ == dsInsert) return false;
    return win_->rows.empty();
}

void TDataSet::First() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    Window& w = *win_;
    // The window is reused only if it starts at the first row and was built under the same
    // callback-filter setting.
    if (w.atStart && !w.rows.empty() && windowCallback_ == callbackFiltered()) {
        w.cur = 0;
        w.base = 0;
        bof_ = true;
        eof_ = false;
    } else {
        fetchInitial();
    }
    dataEvent(deDataSetChange);
    fire(AfterScroll);
}

void TDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    Window& w = *win_;
    if (w.atEnd && !w.rows.empty() && windowCallback_ == callbackFiltered()) {
        w.cur = static_cast<int>(w.rows.size()) - 1;
    } else {
        w.clear();
        windowCallback_ = callbackFiltered();
        // Reads the last kFirstPage rows of the order; base stays unknown unless the start was
        // also reached.
        Rows rows = source_->last(kFirstPage);
        const bool short_ = static_cast<int>(rows.size()) < kFirstPage;
        rows = collectBackward(std::move(rows), kFirstPage);
        for (Row& r : rows) w.rows.push_back(std::move(r));
        w.atEnd = true;
        w.atStart = short_ && !callbackFiltered();
        if (callbackFiltered() && static_cast<int>(w.rows.size()) < kFirstPage) w.atStart = true;
        w.base = w.atStart ? 0 : -1;
        w.cur = static_cast<int>(w.rows.size()) - 1;
    }
    // eof_ is set after Last even when rows exist; bof_ is set only when there are none.
    eof_ = true;
    bof_ = w.rows.empty();
    dataEvent(deDataSetChange);
    fire(AfterScroll);
}

void TDataSet::Next() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const bool moved = moveForward();
    // The scroll distance sent to links is 1 for a move and 0 when already at the end.
    dataEvent(deDataSetScroll, nullptr, moved ? 1 : 0);
    fire(AfterScroll);
}

void TDataSet::Prior() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    const bool moved = moveBackward();
    dataEvent(deDataSetScroll, nullptr, moved ? -1 : 0);
    fire(AfterScroll);
}

// Moves one row at a time and returns the distance actually covered: MoveBy(5) with three rows
// left returns 3.
int TDataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    int moved = 0;
    if (distance > 0) {
        bof_ = false;
        while (moved < distance && moveForward()) ++moved;
    } else if (distance < 0) {
        eof_ = false;
        while (moved > distance && moveBackward()) --moved;
    }
    dataEvent(deDataSetScroll, nullptr, moved);
    fire(AfterScroll);
    return moved;
}

int TDataSet::RecordCount() {
    checkActive();
    // Without a callback filter the source counts; with one, every row is read and filtered in
    // kPage batches.
    if (!callbackFiltered()) return source_->count();
    // OnFilterRecord decides per row: count by reading them all.
    int n = 0;
    Rows batch = collectForward(source_->first(kPage), kPage);
    while (!batch.empty()) {
        n += static_cast<int>(batch.size());
        const Row last = batch.back();
        Rows raw = source_->after(last, kPage);
        if (raw.empty()) break;
        batch = collectForward(std::move(raw), kPage);
    }
    return n;
}

// Returns a 1-based position, or -1 while inserting, with no current row, or when the row cannot
// be found.
int TDataSet::RecNo() {
    checkActive();
    if (state_ == dsInsert) return -1;
    Window& w = *win_;
    Row* r = w.current();
    if (!r) return -1;
    // An unknown base is learned once from the current row and kept, so later calls only add cur.
    // With the current row at index 105 and cur 5, base becomes 100 and RecNo returns 106.
    if (w.base < 0) {
        int idx = -1;
        if (!callbackFiltered()) {
            idx = source_->indexOf(*r);
        } else {
            int n = 0;
            Rows batch = collectForward(source_->first(kPage), kPage);
            while (!batch.empty() && idx < 0) {
                for (const Row& b : batch) {
                    // Under a callback filter, rows are matched by id while counting accepted rows
                    // in order.
                    if (b.id == r->id) {
                        idx = n;
                        break;
                    }
                    ++n;
                }
                if (idx >= 0) break;
                const Row last = batch.back();
                Rows raw = source_->after(last, kPage);
                if (raw.empty()) break;
                batch = collectForward(std::move(raw), kPage);
            }
        }
        if (idx < 0) return -1;
        w.base = idx - w.cur;
    }
    return static_cast<int>(w.base) + w.cur + 1;
}

void TDataSet::SetRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    Window& w = *win_;
    const int target = recNo - 1;
    if (target < 0) return;
    fire(BeforeScroll);
    // A target inside a window with known base only moves cur; the scroll distance is the change
    // in cur.
    if (w.base >= 0 && target >= w.base && target < w.base + static_cast<long>(w.rows.size())) {
        const int before = w.cur;
        w.cur = static_cast<int>(target - w.base);
        bof_ = eof_ = false;
        dataEvent(deDataSetScroll, nullptr, w.cur - before);
        fire(AfterScroll);
        return;
    }
    Rows rows;
    // Otherwise kPage rows are read starting half a page before the target: recNo 500 gives target
    // 499, start 449 and cur 50.
    int start = std::max(0, target - kPage / 2);
    if (!callbackFiltered()) {
        rows = source_->at(start, kPage);
        for (Row& r : rows) prepareRow(r);
    } else {
        // Walk from the first accepted row.
        start = 0;
        Rows batch = collectForward(source_->first(kPage), kPage);
        int n = 0;
        while (!batch.empty()) {
            if (n + static_cast<int>(batch.size()) > target) {
                start = n;
                rows = std::move(batch);
                break;
            }
            n += static_cast<int>(batch.size());
            const Row last = batch.back();
            Rows raw = source_->after(last, kPage);
            if (raw.empty()) break;
            batch = collectForward(std::move(raw), kPage);
        }
    }
    if (!rows.empty()) {
        w.clear();
        for (Row& r : rows) w.rows.push_back(std::move(r));
        w.base = start;
        w.atStart = start == 0;
        // A target past the end lands on the last row read. When no rows come back the window is
        // left unchanged, but the events still fire.
        w.cur = std::min(target - start, static_cast<int>(w.rows.size()) - 1);
        bof_ = eof_ = false;
    }
    dataEvent(deDataSetChange);
    fire(AfterScroll);
}

// The bookmark holds the row's id and key; with no current row it is returned with valid left
// false.
TBookmark TDataSet::GetBookmark() {
    checkActive();
    TBookmark b;
    if (Row* r = win_->current()) {
        b.rowId = r->id;
        b.key = r->key;
        b.valid = true;
    }
    return b;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark) {
    if (!Active() || !bookmark.valid) return false;
    Row r;
    r.id = bookmark.rowId;
    r.key = bookmark.key;
    // The row is refetched to check that it still exists in the source.
    return source_->refetch(r);
}

void TDataSet::GotoBookmark(const TBookmark& bookmark) {
    checkActive();
    if (!bookmark.valid) fail(dbeRecordNotFound, QStringLiteral("無效的書籤 (invalid bookmark)"));
    CheckBrowseMode();
    fire(BeforeScroll);
    Row r;
    r.id = bookmark.rowId;
    r.key = bookmark.key;
    if (!source_->refetch(r))
        fail(dbeRecordNotFound, QStringLiteral("找不到記錄，可能已被其他使用者刪除 (Record not "
                                               "found or deleted by another user)"));
    // The key is rebuilt from the refetched row before the window is repositioned on it.
    source_->makeKey(r);
    positionAt(r);
    dataEvent(deDataSetChange);
    fire(AfterScroll);
}

void TDataSet::gotoFoundRow(const Row& row) {
    positionAt(row);
    dataEvent(deDataSetChange);
    fire(AfterScroll);
}

bool TDataSet::locateRow(const QString& keyFields, const QVariantList& keyValues,
                         TLocateOptions options, Row& found) {
    // Field and value counts must match, and only data fields can be searched.
    const std::vector<int> idx = fieldIndexes(keyFields);
    if (idx.size() != static_cast<size_t>(keyValues.size()))
        fail(dbeGeneral,
             QStringLiteral("Locate 的欄位數與值的數目不符 (field and value counts differ)"));
    std::vector<QVariant> values;
    for (size_t i = 0; i < idx.size(); ++i) {
        TField* f = fields_.Field(idx[i]);
        if (f->FieldKind() != fkData)
            fail(dbeGeneral,
                 QStringLiteral("無法以計算欄位 %1 搜尋 (cannot locate on a calculated field)")
                     .arg(f->FieldName()));
        const QVariant& v = keyValues[static_cast<int>(i)];
        // Partial keys stay text; other values take the field's type.
        values.push_back((options & loPartialKey) && f->IsText() ? v : f->Coerce(v));
    }
    const Row* after = nullptr;
    Row cursor;
    for (;;) {
        // The first search starts at the beginning; after a row is rejected by OnFilterRecord, the
        // search resumes after it.
        if (!source_->locate(idx, values, options, after, found)) return false;
        if (!callbackFiltered()) {
            prepareRow(found);
            return true;
        }
        if (acceptRow(found)) return true;
        // found is overwritten by the next locate call, so the resume point is kept in its own
        // copy.
        cursor = found;
        after = &cursor;
    }
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValue, TLocateOptions options) {
    // A list variant is unpacked into one value per key field; any other value is a one-field key.
    if (keyValue.typeId() == QMetaType::QVariantList)
        return Locate(keyFields, keyValue.toList(), options);
    return Locate(keyFields, QVariantList{keyValue}, options);
}

bool TDataSet::Locate(const QString& keyFields, const QVariantList& keyValues,
                      TLocateOptions options) {
    checkActive();
    CheckBrowseMode();
    Row found;
    if (!locateRow(keyFields, keyValues, options, found)) return false;
    fire(BeforeScroll);
    positionAt(found);
    dataEvent(deDataSetChange);
    fire(AfterScroll);
    return true;
}

QVariant TDataSet::Lookup(const QString& keyFields, const QVariant& keyValue,
                          const QString& resultFields) {
    if (keyValue.typeId() == QMetaType::QVariantList)
        return Lookup(keyFields, keyValue.toList(), resultFields);
    return Lookup(keyFields, QVariantList{keyValue}, resultFields);
}

// Searches without moving the cursor or firing scroll events. A single result field returns its
// value, several return a QVariantList in order, and no match returns an invalid QVariant.
QVariant TDataSet::Lookup(const QString& keyFields, const QVariantList& keyValues,
                          const QString& resultFields) {
    checkActive();
    Row found;
    if (!locateRow(keyFields, keyValues, 0, found)) return {};
    const std::vector<int> res = fieldIndexes(resultFields);
    if (res.size() == 1) return found.v[static_cast<size_t>(res[0])].toVariant();
    QVariantList out;
    for (int i : res) out << found.v[static_cast<size_t>(i)].toVariant();
    return out;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDataSet::runWithErrorEvent(const TDataSetErrorEvent& handler,
                                 const std::function<void()>& op) {
    // daFail, or the lack of a handler, rethrows; daAbort calls Abort(); any other action runs op
    // again from the start.
    for (;;) {
        try {
            op();
            return;
        } catch (EDatabaseError& e) {
            if (!handler) throw;
            TDataAction action = daFail;
            handler(this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) Abort();
        }
    }
}

void TDataSet::beginInsert(bool append) {
    checkActive();
    CheckBrowseMode();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    auto row = std::make_unique<Row>();
    row->v.resize(static_cast<size_t>(FieldCount()));
    initNewRow(*row);
    // Appending, or inserting into an empty window, places the new row at the end; otherwise its
    // display position is taken from the current row when the window's base is known.
    insertAtEnd_ = append || win_->rows.empty();
    insertBefore_ = -1;
    if (!insertAtEnd_ && win_->base >= 0) insertBefore_ = static_cast<int>(win_->base) + win_->cur;
    edit_ = std::move(row);
    old_.reset();
    modified_ = false;
    setState(dsInsert);
    try {
        if (OnNewRecord) OnNewRecord(this);
        if (edit_) {
            fillLookups(*edit_);
            calcRow(*edit_);
        }
    } catch (...) {
        edit_.reset();
        modified_ = false;
        setState(dsBrowse);
        dataEvent(deDataSetChange);
        throw;
    }
    // Values set by OnNewRecord do not count as a change: moving off such a record cancels it.
    modified_ = false;
    dataEvent(deDataSetChange);
    fire(AfterInsert);
    fire(AfterScroll);
}

void TDataSet::Insert() { beginInsert(false); }
void TDataSet::Append() { beginInsert(true); }

void TDataSet::Edit() {
    checkActive();
    if (state_ == dsEdit || state_ == dsInsert) return;
    CheckBrowseMode();
    checkCanModify();
    // An empty dataset cannot edit a row, so the call becomes Insert().
    if (IsEmpty()) {
        // Putting an empty dataset into editing starts an insert, as the engine did.
        Insert();
        return;
    }
    fire(BeforeEdit);
    runWithErrorEvent(OnEditError, [this] {
        Row* cur = win_->current();
        if (!cur) fail(dbeEmptyDataSet, QStringLiteral("沒有目前記錄 (no current record)"));
        // The current row is refetched so the edit starts from the stored values; the fresh copy
        // also replaces the window's row, and old_ keeps it for oldFieldValue and writeRow.
        Row fresh = *cur;
        if (!refreshForEdit(fresh))
            fail(dbeRecordNotFound,
                 QStringLiteral("記錄已被其他使用者刪除 (Record deleted by another user)"));
        prepareRow(fresh);
        *cur = fresh;
        edit_ = std::make_unique<Row>(fresh);
        old_ = std::make_unique<Row>(fresh);
    });
    modified_ = false;
    setState(dsEdit);
    dataEvent(deRecordChange);
    fire(AfterEdit);
}

void TDataSet::UpdateRecord() {
    // dsSetKey is allowed, so controls also hand over key values.
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        fail(dbeNotEditing,
             QStringLiteral("資料集不在編輯或新增狀態 (Dataset not in edit or insert mode)"));
    dataEvent(deUpdateRecord);
}

void TDataSet::CheckBrowseMode() {
    checkActive();
    dataEvent(deCheckBrowseMode);
    switch (state_) {
        case dsEdit:
        case dsInsert:
            UpdateRecord();
            // An edit or insert with no data-field change is cancelled rather than posted, so
            // moving off an untouched new record discards it.
            if (modified_)
                Post();
            else
                Cancel();
            break;
        case dsSetKey:
            Post();
            break;
        default:
            break;
    }
}

void TDataSet::Post() {
    checkActive();
    if (state_ == dsSetKey) {
        leaveSetKey();
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    UpdateRecord();
    dataEvent(deCheckBrowseMode);
    fire(BeforePost);
    // BeforePost may have cancelled the edit.
    if (state_ != dsEdit && state_ != dsInsert) return;  // BeforePost may have cancelled
    const bool inserting = state_ == dsInsert;
    runWithErrorEvent(OnPostError, [this, inserting] {
        for (TField* f : dataFields_) {
            // Required fields must be non-null, except auto-increment ones whose value the write
            // produces.
            if (f->Required() && f->DataType() != ftAutoInc) {
                if (edit_->v[static_cast<size_t>(f->Index())].isNull())
                    fail(dbeRequired,
                         QStringLiteral("欄位 '%1' 必須有值 (Field '%1' must have a value)")
                             .arg(f->DisplayLabel()));
            }
        }
        // writeRow returns the row's id, stored on the buffer before the key is built from it.
        edit_->id = writeRow(*edit_, old_.get(), inserting);
    });
    Row* before = win_->current();
    if (before && before->key.empty() && source_) source_->makeKey(*before);
    if (edit_->key.empty() && source_) source_->makeKey(*edit_);
    // An edit of the same row with an unchanged key replaces the window's row in place; any other
    // outcome shrinks the window to the posted row, with its position unknown.
    const bool sameKey =
        !inserting && before && before->id == edit_->id && before->key == edit_->key;
    std::unique_ptr<Row> posted = std::move(edit_);
    old_.reset();
    modified_ = false;
    peek_->clear();
    // The posted write may change counts and positions, so cached pages and source state are
    // dropped first.
    if (source_) source_->invalidate();
    prepareRow(*posted);
    if (sameKey)
        *before = std::move(*posted);
    else
        positionAtPrepared(std::move(*posted));
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    fire(AfterPost);
}

void TDataSet::Cancel() {
    checkActive();
    // Key entry returns straight to the state before it, with no cancel events.
    if (state_ == dsSetKey) {
        keyTarget_ = nullptr;
        setState(stateBeforeKey_);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    dataEvent(deCheckBrowseMode);
    fire(BeforeCancel);
    edit_.reset();
    old_.reset();
    modified_ = false;
    setState(dsBrowse);
    dataEvent(deDataSetChange);
    fire(AfterCancel);
}

void TDataSet::Delete() {
    checkActive();
    // Deleting an inserted record or key entry only cancels it.
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (IsEmpty())
        fail(dbeEmptyDataSet,
             QStringLiteral(
                 "無法對空的資料集執行刪除 (Cannot perform this operation on an empty dataset)"));
    checkCanModify();
    dataEvent(deCheckBrowseMode);
    fire(BeforeDelete);
    fire(BeforeScroll);
    Window& w = *win_;
    runWithErrorEvent(OnDeleteError, [this, &w] {
        Row* cur = w.current();
        if (!cur) fail(dbeEmptyDataSet, QStringLiteral("沒有目前記錄 (no current record)"));
        deleteRow(*cur);
    });
    // A copy of the deleted row is kept because the following rows are read by seeking next to it.
    const Row gone = *w.current();
    w.rows.erase(w.rows.begin() + w.cur);
    peek_->clear();
    if (source_) source_->invalidate();
    // Deleting the last row in the window reads the rows after it; if none follow, the cursor
    // falls back to the new last row and eof_ is set.
    if (w.cur >= static_cast<int>(w.rows.size())) {
        // The row after the deleted one, read by seeking next to it.
        if (!w.atEnd) {
            Rows more = collectForward(source_->after(gone, kPage), kPage);
            if (static_cast<int>(more.size()) < kPage) w.atEnd = true;
            for (Row& r : more) w.rows.push_back(std::move(r));
        }
        if (w.cur >= static_cast<int>(w.rows.size())) {
            w.cur = static_cast<int>(w.rows.size()) - 1;
            eof_ = true;
        }
    }
    // When the window has emptied, the rows before the deleted one are read; if there are none,
    // the whole order is read again from the start.
    if (w.rows.empty()) {
        Rows more = collectBackward(source_->before(gone, kPage), kPage);
        for (Row& r : more) w.rows.push_back(std::move(r));
        w.atStart = static_cast<int>(more.size()) < kPage;
        w.atEnd = true;
        w.base = -1;
        w.cur = static_cast<int>(w.rows.size()) - 1;
        if (w.rows.empty()) fetchInitial();
    }
    edit_.reset();
    old_.reset();
    modified_ = false;
    setState(dsBrowse);
    bof_ = w.rows.empty() || (w.atStart && w.cur == 0);
    eof_ = w.rows.empty() || eof_;
    dataEvent(deDataSetChange);
    fire(AfterDelete);
    fire(AfterScroll);
}

void TDataSet::Refresh() {
    checkActive();
    CheckBrowseMode();
    peek_->clear();
    if (source_) source_->invalidate();
    Window& w = *win_;
    Row* cur = w.current();
    if (cur) {
        Row r = *cur;
        const int keepCur = w.cur;
        if (source_->refetch(r)) {
            source_->makeKey(r);
            // Re-read the window around the current row.
            w.clear();
            // Up to min(keepCur, kPage) rows are reread before the current row and kPage rows
            // after it, so the current row keeps roughly its place in the window.
            Rows before = collectBackward(source_->before(r, std::min(keepCur, kPage)),
                                          std::min(keepCur, kPage));
            for (Row& b : before) w.rows.push_back(std::move(b));
            prepareRow(r);
            w.rows.push_back(r);
            w.cur = static_cast<int>(w.rows.size()) - 1;
            w.atStart =
                keepCur == 0 ? false : static_cast<int>(before.size()) < std::min(keepCur, kPage);
            Rows after = collectForward(source_->after(r, kPage), kPage);
            w.atEnd = static_cast<int>(after.size()) < kPage;
            for (Row& a : after) w.rows.push_back(std::move(a));
            bof_ = eof_ = false;
        } else {
            // The current row no longer exists, so the cursor restarts at the first row.
            fetchInitial();
        }
    } else {
        fetchInitial();
    }
    dataEvent(deDataSetChange);
}

void TDataSet::SetFields(const QVariantList& values) {
    // Values map to fields by list position; an invalid QVariant skips its field, and values
    // beyond FieldCount are ignored.
    for (int i = 0; i < values.size() && i < FieldCount(); ++i)
        if (values[i].isValid()) fields_.Field(i)->SetAsVariant(values[i]);
}

void TDataSet::ClearFields() {
    if (state_ != dsEdit && state_ != dsInsert)
        fail(dbeNotEditing,
             QStringLiteral("資料集不在編輯或新增狀態 (Dataset not in edit or insert mode)"));
    // Only data fields are cleared; calculated fields are then recomputed from the cleared row.
    for (TField* f : dataFields_) edit_->v[static_cast<size_t>(f->Index())] = QVariant();
    modified_ = true;
    calcRow(*edit_);
    dataEvent(deRecordChange);
}

void TDataSet::AppendRecord(const QVariantList& values) {
    // Append, SetFields and Post in turn; a failure in SetFields or Post leaves the dataset in
    // insert state.
    Append();
    SetFields(values);
    Post();
}

void TDataSet::InsertRecord(const QVariantList& values) {
    Insert();
    SetFields(values);
    Post();
}

void TDataSet::enterSetKey(std::vector<QVariant>* target) {
    checkActive();
    CheckBrowseMode();
    keyTarget_ = target;
    // The target buffer is sized to FieldCount so any field's slot can be written while in
    // dsSetKey.
    keyTarget_->resize(static_cast<size_t>(FieldCount()));
    stateBeforeKey_ = state_;
    setState(dsSetKey);
}

void TDataSet::leaveSetKey() {
    keyTarget_ = nullptr;
    // A prior state of dsSetKey would leave key entry unfinished, so browse is used instead.
    setState(stateBeforeKey_ == dsSetKey ? dsBrowse : stateBeforeKey_);
}

void TDataSet::reopenRows() {
    checkActive();
    peek_->clear();
    if (source_) source_->invalidate();
    fetchInitial();
    dataEvent(deDataSetChange);
}

// ---------------------------------------------------------------------------------------------
// Filter

void TDataSet::SetFilter(const QString& f) {
    // Changing the text reopens the rows only when filtering is on; otherwise it is stored for
    // later.
    if (f == filter_) return;
    filter_ = f;
    if (Active() && filtered_) {
        CheckBrowseMode();
        setSource(openSource());
        reopenRows();
        fire(AfterScroll);
    }
}

void TDataSet::SetFiltered(bool v) {
    if (v == filtered_) return;
    // Switching filtering opens a new source and rereads the rows from the first one.
    filtered_ = v;
    if (Active()) {
        CheckBrowseMode();
        setSource(openSource());
        reopenRows();
        fire(AfterScroll);
    }
}

// Like SetFilter, but no AfterScroll fires after the rows are reread.
void TDataSet::SetFilterOptions(TFilterOptions v) {
    if (v == filterOptions_) return;
    filterOptions_ = v;
    if (Active() && filtered_) {
        CheckBrowseMode();
        setSource(openSource());
        reopenRows();
    }
}

// ---------------------------------------------------------------------------------------------
// Rows for grids

int TDataSet::DisplayRowCount() {
    if (!Active()) return 0;
    // The record being inserted adds one display row on top of the stored rows.
    return RecordCount() + (state_ == dsInsert ? 1 : 0);
}

int TDataSet::CurrentDisplayRow() {
    if (!Active()) return -1;
    if (state_ == dsInsert) {
        // An appended row is shown after all stored rows; one inserted with a known position is
        // shown at that index, for example insertBefore_ 7 gives display row 7.
        if (insertAtEnd_) return RecordCount();
        if (insertBefore_ >= 0) return insertBefore_;
        Window& w = *win_;
        if (w.current()) {
            // The row stands before the record that was current.
            const int rec = RecNo();
            return rec > 0 ? rec - 1 : 0;
        }
        return 0;
    }
    const int rec = RecNo();
    return rec > 0 ? rec - 1 : -1;
}

// With the inserted row at display row 3: row 3 maps to -1 (the edit buffer), row 2 to data index
// 2, and row 5 to 4.
int TDataSet::dataIndexOfDisplayRow(int row) {
    if (state_ != dsInsert) return row;
    const int ins = CurrentDisplayRow();
    if (row == ins) return -1;
    return row < ins ? row : row - 1;
}

const Row* TDataSet::peekRow(int dataIndex) {
    Window& w = *win_;
    // A multi-row window with unknown base calls RecNo to learn its position, so nearby rows can
    // come straight from the window.
    if (w.base < 0 && w.current() && win_->rows.size() > 1) RecNo();  // learn the window's place
    if (w.base >= 0 && dataIndex >= w.base && dataIndex < w.base + static_cast<long>(w.rows.size()))
        return &w.rows[static_cast<size_t>(dataIndex - w.base)];
    const std::uint64_t version = dataVersion();
    if (peek_->version != version) {
        peek_->clear();
        peek_->version = version;
    }
    // Data index 130 falls in the page starting at 128, at offset 2.
    const int pageStart = (dataIndex / kPeekPage) * kPeekPage;
    auto it = peek_->pages.find(pageStart);
    if (it == peek_->pages.end()) {
        Rows rows;
        if (!callbackFiltered()) {
            rows = source_->at(pageStart, kPeekPage);
            for (Row& r : rows) prepareRow(r);
        } else {
            // Under a callback filter, accepted rows are counted from the first one until the page
            // is filled or the rows run out.
            int n = 0;
            Rows batch = collectForward(source_->first(kPage), kPage);
            while (!batch.empty()) {
                for (Row& r : batch) {
                    if (n >= pageStart && n < pageStart + kPeekPage) rows.push_back(r);
                    ++n;
                }
                if (n >= pageStart + kPeekPage) break;
                const Row last = batch.back();
                Rows raw = source_->after(last, kPage);
                if (raw.empty()) break;
                batch = collectForward(std::move(raw), kPage);
            }
        }
        if (peek_->pages.size() >= kPeekPagesMax) peek_->pages.erase(peek_->pages.begin());
        it = peek_->pages.emplace(pageStart, std::move(rows)).first;
    }
    const size_t off = static_cast<size_t>(dataIndex - pageStart);
    // A row past the end of the data gives nullptr. Returned pointers last until the window or
    // cache changes.
    return off < it->second.size() ? &it->second[off] : nullptr;
}

QVariant TDataSet::ValueAtRow(int row, TField* field) {
    if (!Active() || !field || row < 0) return {};
    const int idx = dataIndexOfDisplayRow(row);
    // The record being edited shows its edit buffer instead of the stored row, so a grid reflects
    // unposted values.
    const Row* r = idx < 0
                       ? edit_.get()
                       : (state_ == dsEdit && win_->current() && RecNo() - 1 == idx ? edit_.get()
                                                                                    : peekRow(idx));
    if (!r) return {};
    const size_t i = static_cast<size_t>(field->Index());
    return i < r->v.size() ? r->v[i].toVariant() : QVariant();
}

QString TDataSet::DisplayTextAtRow(int row, TField* field) {
    if (!Active() || !field || row < 0) return {};
    const int idx = dataIndexOfDisplayRow(row);
    const Row* r = idx < 0
                       ? edit_.get()
                       : (state_ == dsEdit && win_->current() && RecNo() - 1 == idx ? edit_.get()
                                                                                    : peekRow(idx));
    if (!r) return {};
    const Row* saved = override_;
    // Pointing override_ at the row makes DisplayText format that row's value, not the current
    // record's; it is restored even when DisplayText throws.
    override_ = r;
    QString text;
    try {
        text = field->DisplayText();
    } catch (...) {
        override_ = saved;
        throw;
    }
    override_ = saved;
    return text;
}

void TDataSet::GotoDisplayRow(int row) {
    checkActive();
    // Going to the row being inserted does nothing, so the insert is not posted or cancelled.
    if (state_ == dsInsert && row == CurrentDisplayRow()) return;
    // The data index is computed before CheckBrowseMode, because leaving insert state shifts
    // display rows.
    const int idx = dataIndexOfDisplayRow(row);
    CheckBrowseMode();
    SetRecNo(idx + 1);
}
