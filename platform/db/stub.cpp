// Temporary stub so that the headers compile and link while the implementation is written.
#include "platform/db/batchmove.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/db/rowsource.h"
#include "platform/db/schemaregistry.h"
#include "platform/db/sqltranslator.h"
#include "platform/db/table.h"

namespace zelvar::db {
// Empty definitions give these nested and helper types a complete type in this file; none of them
// holds data.
class PeekCache {};
}  // namespace zelvar::db
struct TDataSet::Window {};
class TTable::MasterLink {};
struct TTable::Impl {};
class TQuery::ParamLink {};
struct TQuery::Impl {};

// Raises EDatabaseError with dbeGeneral. Being [[noreturn]], it lets the value-returning functions
// below, such as MoveBy and Locate, end on this call without a return statement.
[[noreturn]] static void nyi() { throw EDatabaseError(dbeGeneral, "not implemented yet"); }

// The dataset members fall into three groups. Those calling nyi raise on every call. The state
// queries answer as an empty dataset would (IsEmpty true, RecordCount 0, RecNo -1). The setters
// only store their value.
TDataSet::TDataSet() = default;
TDataSet::~TDataSet() = default;
void TDataSet::SetName(const QString& n) { name_ = n; }
// Open raises while Close returns without effect, so a Close in cleanup after a failed Open does
// not raise a second time.
void TDataSet::Open() { nyi(); }
void TDataSet::Close() {}
bool TDataSet::IsEmpty() { return true; }
bool TDataSet::CanModify() const { return false; }
void TDataSet::First() { nyi(); }
void TDataSet::Last() { nyi(); }
void TDataSet::Next() { nyi(); }
void TDataSet::Prior() { nyi(); }
int TDataSet::MoveBy(int) { nyi(); }
int TDataSet::RecordCount() { return 0; }
int TDataSet::RecNo() { return -1; }
void TDataSet::SetRecNo(int) { nyi(); }
TBookmark TDataSet::GetBookmark() { return {}; }
void TDataSet::GotoBookmark(const TBookmark&) { nyi(); }
bool TDataSet::BookmarkValid(const TBookmark&) { return false; }
bool TDataSet::Locate(const QString&, const QVariant&, TLocateOptions) { nyi(); }
bool TDataSet::Locate(const QString&, const QVariantList&, TLocateOptions) { nyi(); }
QVariant TDataSet::Lookup(const QString&, const QVariantList&, const QString&) { nyi(); }
QVariant TDataSet::Lookup(const QString&, const QVariant&, const QString&) { nyi(); }
void TDataSet::Insert() { nyi(); }
void TDataSet::Append() { nyi(); }
void TDataSet::Edit() { nyi(); }
void TDataSet::Post() { nyi(); }
void TDataSet::Cancel() { nyi(); }
void TDataSet::Delete() { nyi(); }
void TDataSet::Refresh() { nyi(); }
void TDataSet::CheckBrowseMode() {}
void TDataSet::UpdateRecord() {}
void TDataSet::AppendRecord(const QVariantList&) { nyi(); }
void TDataSet::InsertRecord(const QVariantList&) { nyi(); }
void TDataSet::SetFields(const QVariantList&) { nyi(); }
void TDataSet::ClearFields() { nyi(); }
// FieldByName and FindField delegate to the field collection, which decides what an unknown name
// gives.
TField* TDataSet::FieldByName(const QString& name) const { return fields_.FieldByName(name); }
TField* TDataSet::FindField(const QString& name) const { return fields_.FindField(name); }
QStringList TDataSet::FieldNames() const { return {}; }
QVariant TDataSet::FieldValue(const QString&) const { return {}; }
void TDataSet::SetFieldValue(const QString&, const QVariant&) { nyi(); }
TField* TDataSet::AddCalcField(const QString&, TFieldType, int) { nyi(); }
TField* TDataSet::AddLookupField(const QString&, TFieldType, int, const QString&, TDataSet*,
                                 const QString&, const QString&) { nyi(); }
// The filter setters only record the text, the flag and the options; no filter is reapplied and no
// row is read.
void TDataSet::SetFilter(const QString& f) { filter_ = f; }
void TDataSet::SetFiltered(bool v) { filtered_ = v; }
void TDataSet::SetFilterOptions(TFilterOptions v) { filterOptions_ = v; }
// A nesting counter: each DisableControls takes one EnableControls to bring it back to its earlier
// value.
void TDataSet::DisableControls() { ++disableCount_; }
void TDataSet::EnableControls() { --disableCount_; }
// The display-row queries match the empty state: no rows, current row -1, and empty values and
// text for any row and field.
int TDataSet::DisplayRowCount() { return 0; }
int TDataSet::CurrentDisplayRow() { return -1; }
QVariant TDataSet::ValueAtRow(int, TField*) { return {}; }
QString TDataSet::DisplayTextAtRow(int, TField*) { return {}; }
void TDataSet::GotoDisplayRow(int) { nyi(); }
// A source attached twice is listed twice. detachSource uses std::erase, which removes every entry
// equal to s, so one detach undoes both.
void TDataSet::attachSource(TDataSource* s) { sources_.push_back(s); }
void TDataSet::detachSource(TDataSource* s) { std::erase(sources_, s); }
// Data events reach no attached source here; the sources list is kept but not notified.
void TDataSet::dataEvent(TDataEvent, TField*, int) {}
QVariant TDataSet::fieldValue(const TField*) const { return {}; }
QVariant TDataSet::oldFieldValue(const TField*) const { return {}; }
void TDataSet::setFieldValue(TField*, const QVariant&) { nyi(); }

// The table setters store their value without checking it or touching an open table. IndexFields
// returns an empty list whatever SetIndexFieldNames received.
TTable::TTable() = default;
TTable::~TTable() = default;
void TTable::SetDatabaseName(const QString& v) { databaseName_ = v; }
void TTable::SetTableName(const QString& v) { tableName_ = v; }
void TTable::SetIndexName(const QString& v) { indexName_ = v; }
void TTable::SetIndexFieldNames(const QString& v) { indexFieldNames_ = v; }
QStringList TTable::IndexFields() const { return {}; }
void TTable::SetMasterSource(TDataSource* v) { masterSource_ = v; }
void TTable::SetMasterFields(const QString& v) { masterFields_ = v; }
void TTable::SetReadOnly(bool v) { readOnly_ = v; }
void TTable::SetExclusive(bool v) { exclusive_ = v; }
// CanModify is false for TDataSet, TTable and TQuery alike, so no dataset here reports itself
// writable.
bool TTable::CanModify() const { return false; }
bool TTable::FindKey(const QVariantList&) { nyi(); }
void TTable::FindNearest(const QVariantList&) { nyi(); }
void TTable::SetKey() { nyi(); }
bool TTable::GotoKey() { nyi(); }
void TTable::GotoNearest() { nyi(); }
void TTable::SetRange(const QVariantList&, const QVariantList&) { nyi(); }
void TTable::SetRangeStart() { nyi(); }
void TTable::SetRangeEnd() { nyi(); }
void TTable::ApplyRange() { nyi(); }
void TTable::CancelRange() { nyi(); }
bool TTable::Exists() { nyi(); }
TableDef TTable::ReadDefinition() { nyi(); }
QStringList TTable::GetIndexNames() { nyi(); }
void TTable::CreateTable() { nyi(); }
void TTable::DeleteTable() { nyi(); }
void TTable::EmptyTable() { nyi(); }
void TTable::RenameTable(const QString&) { nyi(); }
void TTable::AddIndex(const QString&, const QString&, TIndexOptions) { nyi(); }
void TTable::DeleteIndex(const QString&) { nyi(); }
void TTable::AddField(const FieldDef&) { nyi(); }
void TTable::ChangeField(const QString&, const FieldDef&) { nyi(); }
void TTable::DropField(const QString&) { nyi(); }
void TTable::Pack() { nyi(); }
// Of the row access members, openSource, writeRow and deleteRow raise, while closeSource and
// initNewRow do nothing; only the opening and writing steps can fail.
std::unique_ptr<zelvar::db::RowSource> TTable::openSource() { nyi(); }
void TTable::closeSource() {}
std::int64_t TTable::writeRow(const zelvar::db::Row&, const zelvar::db::Row*, bool) { nyi(); }
void TTable::deleteRow(const zelvar::db::Row&) { nyi(); }
void TTable::initNewRow(zelvar::db::Row&) {}

TQuery::TQuery() = default;
TQuery::~TQuery() = default;
void TQuery::SetDatabaseName(const QString& v) { databaseName_ = v; }
// Delegates to the parameter collection, which decides what an unknown name gives.
TParam* TQuery::ParamByName(const QString& name) { return params_.ParamByName(name); }
void TQuery::SetDataSource(TDataSource* v) { dataSource_ = v; }
bool TQuery::CanModify() const { return false; }
void TQuery::Prepare() { nyi(); }
void TQuery::UnPrepare() {}
void TQuery::ExecSQL() { nyi(); }
// Returns empty text regardless of the SQL that was set.
QString TQuery::TranslatedSQL() const { return {}; }
std::unique_ptr<zelvar::db::RowSource> TQuery::openSource() { nyi(); }
void TQuery::closeSource() {}
std::int64_t TQuery::writeRow(const zelvar::db::Row&, const zelvar::db::Row*, bool) { nyi(); }
void TQuery::deleteRow(const zelvar::db::Row&) { nyi(); }

// Stores both names; nothing is opened or looked up until Open, which raises.
TDatabase::TDatabase(const QString& databaseName, const QString& aliasName)
    : databaseName_(databaseName), aliasName_(aliasName) {}
TDatabase::~TDatabase() = default;
void TDatabase::SetDatabaseName(const QString& v) { databaseName_ = v; }
void TDatabase::SetAliasName(const QString& v) { aliasName_ = v; }
void TDatabase::Open() { nyi(); }
void TDatabase::Close() {}
// Directory gives empty text and InTransaction gives false, consistent with a database that was
// never opened.
QString TDatabase::Directory() const { return {}; }
void TDatabase::StartTransaction() { nyi(); }
void TDatabase::Commit() { nyi(); }
void TDatabase::Rollback() { nyi(); }
bool TDatabase::InTransaction() const { return false; }
void TDatabase::CloseDataSets() {}
int TDatabase::Execute(const QString&) { nyi(); }
// ForName raises while Find returns null, so a caller that probes with Find sees no database
// rather than an exception.
TDatabase* TDatabase::ForName(const QString&) { nyi(); }
TDatabase* TDatabase::Find(const QString&) { return nullptr; }
void TDatabase::SetAutonomousTables(const QStringList&) {}
QStringList TDatabase::AutonomousTables() { return {}; }
bool TDatabase::IsAutonomous(const QString&) { return false; }
void TDatabase::SetWorkFolder(const QString&) {}
QString TDatabase::WorkFolder() { return {}; }
// SetBusyTimeout keeps nothing, and BusyTimeout returns 5000 in every case.
void TDatabase::SetBusyTimeout(int) {}
int TDatabase::BusyTimeout() { return 5000; }
void TDatabase::CreateDatabase(const QString&) { nyi(); }
bool TDatabase::DatabaseExists(const QString&) { return false; }
// The same name as Store::mainFileName, written out as a literal.
QString TDatabase::DatabaseFileName() { return "zelvar.sqlite"; }
void TDatabase::ReleaseAll() {}
zelvar::db::Store* TDatabase::ensureStore() { nyi(); }
void TDatabase::attachDataSet(TDataSet*) {}
void TDatabase::detachDataSet(TDataSet*) {}

// The registry accepts every definition and keeps none: Register reports success, Find returns
// null and Tables returns an empty list.
bool SchemaRegistry::Register(const TableDef&) { return true; }
void SchemaRegistry::Unregister(const QString&) {}
void SchemaRegistry::Clear() {}
const TableDef* SchemaRegistry::Find(const QString&) { return nullptr; }
std::vector<TableDef> SchemaRegistry::Tables() { return {}; }
QStringList SchemaRegistry::CreateMissing(TDatabase&) { nyi(); }
QStringList SchemaRegistry::CreateMissing(const QString&, bool) { nyi(); }

void TBatchMove::Execute() { nyi(); }

// SQL and filters pass through unchanged. translateStatements wraps the whole text as one entry,
// so "A; B" stays a single statement.
QString SqlTranslator::translate(const QString& sql) { return sql; }
QString SqlTranslator::translateFilter(const QString& filter) { return filter; }
QStringList SqlTranslator::translateStatements(const QString& sql) { return {sql}; }
// Every text is classed Other, with no target table, no referenced tables and no parameter names.
SqlTranslator::Kind SqlTranslator::kindOf(const QString&) { return Kind::Other; }
QString SqlTranslator::targetTable(const QString&) { return {}; }
QStringList SqlTranslator::tablesOf(const QString&) { return {}; }
QStringList SqlTranslator::parameterNames(const QString&) { return {}; }
// Only upper-cases the name, so "orders" and "Orders" both become "ORDERS"; quotes and spaces are
// kept as given.
QString SqlTranslator::normalizeTableName(const QString& name) { return name.toUpper(); }
