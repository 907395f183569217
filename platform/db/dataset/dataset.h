// TDataSet: the common base of TTable and TQuery: a cursor over rows with a current record, fields,
// states, events and data sources, behaving as the original engine's datasets do.
//
// API style (the whole layer): property X is read with X() and written with SetX(v); methods keep
// the engine's names (First, Next, Post, FieldByName ...); events are public std::function members
// assigned directly: table->BeforePost = [this](TDataSet* ds) { ... };
//
// Errors: EDatabaseError (databaseerror.h) for every engine failure; EAbort (abort.h) is the silent
// abort. Any exception raised in a Before-event cancels that operation and leaves the dataset as it
// was; it propagates to the caller.
//
// Event order (as the original engine):
//   Open:   BeforeOpen, (open), AfterOpen, AfterScroll (when not empty)
//   Close:  BeforeClose, (close; pending edits are dropped), AfterClose
//   Insert / Append: (pending edit posted), BeforeInsert, BeforeScroll, state dsInsert,
//           OnNewRecord, AfterInsert, AfterScroll. An exception in OnNewRecord returns to dsBrowse.
//   Edit:   BeforeEdit, (OnEditError on failure), state dsEdit, AfterEdit. Edit of an empty dataset
//           inserts instead.
//   Post:   (controls write pending edits), BeforePost, required-field check, (write; OnPostError
//           on failure: daFail raises, daAbort aborts silently, daRetry writes again), dsBrowse,
//           AfterPost
//   Cancel: BeforeCancel, dsBrowse, AfterCancel
//   Delete: (dsInsert: Cancel instead) BeforeDelete, BeforeScroll, (OnDeleteError), AfterDelete,
//           AfterScroll
//   Scroll (First, Next, Prior, Last, MoveBy, Locate, FindKey, GotoBookmark, RecNo):
//           (pending edit posted, or cancelled when unmodified), BeforeScroll, (move), AfterScroll
//   OnCalcFields runs when a record is read and, in dsEdit / dsInsert, after each field change.
//
// Notifications to data sources (see datasource.h / datalink.h): deActiveChange + deUpdateState on
// open and close, deUpdateState on every state change, deDataSetScroll after a move within the
// rows, deDataSetChange when the rows change as a whole, deFieldChange(field) when a field's value
// changes, deRecordChange(nullptr) when the record is read again (Edit), deLayoutChange when
// fields change (open, calculated fields added, a field shown or hidden), deUpdateRecord before
// Post. While controls are disabled (DisableControls) nothing is sent, not even to detail
// datasets, as in the original engine; EnableControls sends one deDataSetChange.
//
// Rows for a grid without moving the current record: DisplayRowCount(), CurrentDisplayRow(),
// ValueAtRow(row, field), DisplayTextAtRow(row, field), GotoDisplayRow(row). Display rows are
// 0-based and include the row being inserted in dsInsert. Reading a row far from the current one
// costs a pass over the index entries before it (no table reads) and a page of rows; pages are
// cached and dropped when the data changes.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/field.h"
#include "platform/db/dataset/fields.h"
#include "platform/db/dbtypes.h"
#include "platform/db/schema/tabledef.h"

class TDataSource;
class TDatabase;
namespace zelvar::db {
class Value;
struct Row;
}  // namespace zelvar::db
#include <deque>
namespace zelvar::db {
using Rows = std::deque<Row>;
class RowSource;
class PeekCache;
}  // namespace zelvar::db

class TDataSet {
  public:
    using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
    using TDataSetErrorEvent =
        std::function<void(TDataSet* dataSet, EDatabaseError& error, TDataAction& action)>;
    using TFilterRecordEvent = std::function<void(TDataSet* dataSet, bool& accept)>;

    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // --- identity
    const QString& Name() const { return name_; }  // component name, used in error messages
    void SetName(const QString& n);

    // --- open / close / state
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool v) { v ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty();
    virtual bool CanModify() const;

    // --- navigation
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);  // returns the distance moved
    int RecordCount();         // rows in the current order, range and filter
    int RecNo();               // 1-based; -1 in dsInsert or when the dataset is empty
    void SetRecNo(int recNo);  // moves to the recNo-th row (1-based)
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);
    void FreeBookmark(TBookmark& bookmark) { bookmark = TBookmark(); }
    bool BookmarkValid(const TBookmark& bookmark);
    bool Locate(const QString& keyFields, const QVariant& keyValue, TLocateOptions options = 0);
    bool Locate(const QString& keyFields, const QVariantList& keyValues,
                TLocateOptions options = 0);
    // The resultFields (";"-separated) of the first row matching, without moving; an invalid
    // QVariant when none. Several result fields give a QVariantList.
    QVariant Lookup(const QString& keyFields, const QVariantList& keyValues,
                    const QString& resultFields);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValue,
                    const QString& resultFields);

    // --- editing
    void Insert();
    void Append();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    void Refresh();
    void CheckBrowseMode();  // posts a modified pending edit, cancels an unmodified one
    void UpdateRecord();     // controls write their pending edits (deUpdateRecord)
    void AppendRecord(const QVariantList& values);
    void InsertRecord(const QVariantList& values);
    void SetFields(const QVariantList& values);
    void ClearFields();

    // --- fields
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    int FieldCount() const { return fields_.Count(); }
    TField* FieldByName(const QString& name) const;  // ignores case; raises dbeFieldNotFound
    TField* FindField(const QString& name) const;    // ignores case; nullptr when absent
    TField* FieldByNumber(int fieldNo) const { return fields_.FieldByNumber(fieldNo); }
    void GetFieldNames(QStringList& names) const { fields_.GetFieldNames(names); }
    QStringList FieldNames() const;
    QVariant FieldValue(const QString& name) const;
    void SetFieldValue(const QString& name, const QVariant& v);
    // Calculated and lookup fields, declared by the forms. They keep their place across
    // Close and Open; add them before Open (adding while open sends deLayoutChange).
    TField* AddCalcField(const QString& name, TFieldType type, int size = 0);
    TField* AddLookupField(const QString& name, TFieldType type, int size, const QString& keyFields,
                           TDataSet* lookupDataSet, const QString& lookupKeyFields,
                           const QString& lookupResultField);
    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool v) { autoCalcFields_ = v; }

    // --- filter
    // Filter text in the engine's form ("GOODSTYPE='N'", "COUNTERID=1AND RETAILID=5"), applied when
    // Filtered; OnFilterRecord is applied too when assigned and Filtered.
    const QString& Filter() const { return filter_; }
    void SetFilter(const QString& f);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool v);
    TFilterOptions FilterOptions() const { return filterOptions_; }
    void SetFilterOptions(TFilterOptions v);

    // --- controls
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- rows for grids (see the file comment)
    int DisplayRowCount();
    int CurrentDisplayRow();
    QVariant ValueAtRow(int row, TField* field);
    QString DisplayTextAtRow(int row, TField* field);
    void GotoDisplayRow(int row);

    // --- events (the engine's names)
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnPostError, OnEditError, OnDeleteError;

    // --- used by the layer (data sources, fields, links)
    void attachSource(TDataSource* s);
    void detachSource(TDataSource* s);
    void dataEvent(TDataEvent event, TField* field = nullptr, int info = 0);
    QVariant fieldValue(const TField* f) const;                 // value in the active buffer
    const zelvar::db::Value& fieldCell(const TField* f) const;  // the same without a copy
    QVariant oldFieldValue(const TField* f) const;
    void setFieldValue(TField* f, const QVariant& v);  // the checked write path of TField
    TDatabase* databaseObject() const { return database_; }
    void databaseGone() { database_ = nullptr; }  // its TDatabase is being destroyed

  protected:
    // --- what TTable and TQuery provide
    // Opens the data: defines the data fields (defineDataFields) and returns the row source.
    virtual std::unique_ptr<zelvar::db::RowSource> openSource() = 0;
    virtual void closeSource() {}
    // Writes a posted record (fills generated values such as autoincrement fields into row);
    // returns the row id it has afterwards.
    virtual std::int64_t writeRow(zelvar::db::Row& row, const zelvar::db::Row* old,
                                  bool inserting) = 0;
    virtual void deleteRow(const zelvar::db::Row& row) = 0;
    // Initial values of a new record (master-detail link values).
    virtual void initNewRow(zelvar::db::Row& row) { (void)row; }
    // Re-reads the record about to be edited (another user may have changed it); false when gone.
    virtual bool refreshForEdit(zelvar::db::Row& row);
    virtual QString datasetKind() const { return QStringLiteral("DataSet"); }
    // A number that changes whenever the rows below the cursor may have changed (grid pages are
    // dropped when it moves).
    virtual std::uint64_t dataVersion() const { return 0; }

    // Data fields from a structure; existing TField objects are kept by name.
    void defineDataFields(const std::vector<FieldDef>& defs);
    zelvar::db::RowSource* source() const { return source_.get(); }
    void setSource(std::unique_ptr<zelvar::db::RowSource> s);
    void checkActive() const;
    [[noreturn]] void fail(int code, const QString& message) const;
    void setDatabaseObject(TDatabase* db) { database_ = db; }
    const zelvar::db::Row* activeRow() const;
    std::vector<int> fieldIndexes(const QString& fieldList) const;  // ";"-separated names
    void setState(TDataSetState s);
    // Reopens the rows (range, order, filter changed): the cursor goes to the first row.
    void reopenRows();
    // Positions on a row found by the subclass (FindKey, GotoKey): scroll events around it.
    void gotoFoundRow(const zelvar::db::Row& row);
    // dsSetKey: field assignments go to target until Post / Cancel (or the subclass ends it).
    void enterSetKey(std::vector<QVariant>* target);
    void leaveSetKey();
    bool inSetKey() const { return state_ == dsSetKey; }
    void prepareRow(zelvar::db::Row& row);
    void fireAfterScroll() { fire(AfterScroll); }
    void fireBeforeScroll() { fire(BeforeScroll); }
    int dataFieldCount() const { return dataFieldCount_; }

  private:
    struct Window;
    void fetchInitial();
    bool moveForward();
    bool moveBackward();
    void positionAt(const zelvar::db::Row& row);
    void positionAtPrepared(zelvar::db::Row&& row);
    void runWithErrorEvent(const TDataSetErrorEvent& handler, const std::function<void()>& op);
    zelvar::db::Rows collectForward(zelvar::db::Rows batch, int n);
    zelvar::db::Rows collectBackward(zelvar::db::Rows batch, int n);
    bool acceptRow(zelvar::db::Row& row);
    void fillLookups(zelvar::db::Row& row);
    void calcRow(zelvar::db::Row& row);
    bool callbackFiltered() const { return filtered_ && OnFilterRecord != nullptr; }
    void fire(const TDataSetNotifyEvent& e) {
        if (e) e(this);
    }
    void trimWindow();
    const zelvar::db::Row* peekRow(int dataIndex);
    int dataIndexOfDisplayRow(int row);
    bool locateRow(const QString& keyFields, const QVariantList& keyValues, TLocateOptions options,
                   zelvar::db::Row& found);
    void beginInsert(bool append);
    void checkCanModify() const;
    void rebuildFieldList();

    QString name_;
    TDataSetState state_ = dsInactive;
    bool modified_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool autoCalcFields_ = true;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    TDataSetState disableState_ = dsInactive;
    TFields fields_;
    std::vector<std::unique_ptr<TField>> ownedFields_;  // every field ever made, kept for life
    std::vector<TField*> dataFields_;                   // current data fields in order
    std::vector<TField*> extraFields_;                  // calculated and lookup fields in order
    int dataFieldCount_ = 0;
    std::vector<TDataSource*> sources_;
    std::unique_ptr<zelvar::db::RowSource> source_;
    std::unique_ptr<Window> win_;
    std::unique_ptr<zelvar::db::PeekCache> peek_;
    std::unique_ptr<zelvar::db::Row> edit_;      // the record being edited or inserted
    std::unique_ptr<zelvar::db::Row> old_;       // its values before the edit
    const zelvar::db::Row* override_ = nullptr;  // a row made active for a moment (grid, calc)
    std::vector<QVariant>* keyTarget_ = nullptr;
    mutable std::vector<zelvar::db::Value> keyCells_;  // key buffer values handed to fields
    TDataSetState stateBeforeKey_ = dsBrowse;
    bool insertAtEnd_ = false;
    bool windowCallback_ = false;  // the window was read with OnFilterRecord
    int insertBefore_ = -1;        // data index the inserted row stands before
    QString filter_;
    bool filtered_ = false;
    TFilterOptions filterOptions_ = 0;
    TDatabase* database_ = nullptr;
};
