// TTable: a dataset over one table in the order of an index (or the primary index, or the stored
// order), with key search, ranges, master-detail links and table maintenance.
//
// A table of any size opens without reading it whole: rows are read in pages by seeking the
// index (keyset paging on the index key and the row id), counts are COUNT(*), memory does not grow
// with the table.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/dataset/dataset.h"
#include "platform/db/schema/tabledef.h"

class TDataSource;

class TTable : public TDataSet {
  public:
    TTable();
    ~TTable() override;

    // --- where: DatabaseName is a TDatabase's DatabaseName or an alias ("ZELVAR", "ZELVARSHARE");
    // empty means a work table in the work database of the current folder. TableName with or
    // without ".db", in any case.
    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& v);
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& v);

    // --- order: IndexName ("" = primary index, else the stored order) or IndexFieldNames
    // ("GOODSNO" or "CUSFACID;GOODSID", matched to an index whose leading fields they are, or an
    // order of its own). Setting one clears the other.
    const QString& IndexName() const { return indexName_; }
    void SetIndexName(const QString& v);
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& v);
    QStringList IndexFields() const;  // the fields of the current order
    int IndexFieldCount() const { return static_cast<int>(IndexFields().size()); }

    // --- master-detail: the table shows the rows whose first index fields equal MasterFields of
    // MasterSource's current record, follows the master as it moves, and gives new rows the
    // master's values.
    TDataSource* MasterSource() const { return masterSource_; }
    void SetMasterSource(TDataSource* v);
    const QString& MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString& v);

    // Rows read from and written to another table of the same structure on the same connection
    // (a temporary work copy); the definition, order and exclusivity stay those of TableName.
    // Set while closed; empty for the table itself.
    const QString& StorageTable() const { return storageTable_; }
    void SetStorageTable(const QString& v);

    // Runs right after a row is written or deleted, before Post or Delete completes: an exception
    // it throws fails the Post (OnPostError) or the Delete as a write error would.
    TDataSetNotifyEvent OnRowWritten;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    // Exclusive: Open refuses (dbeTableInUse) when another dataset has the table open, and others
    // cannot open it meanwhile.
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool v);
    bool CanModify() const override;

    // --- key search in the current order
    bool FindKey(const QVariantList& keyValues);
    void FindNearest(const QVariantList& keyValues);
    void SetKey();  // dsSetKey: assign key fields, then GotoKey / GotoNearest
    bool GotoKey();
    void GotoNearest();

    // --- ranges over the current order (text indexes compare as the index does)
    void SetRange(const QVariantList& startValues, const QVariantList& endValues);
    void SetRangeStart();  // dsSetKey on the start key
    void SetRangeEnd();    // dsSetKey on the end key
    void ApplyRange();
    void CancelRange();
    bool KeyExclusive() const { return keyExclusive_; }
    void SetKeyExclusive(bool v) { keyExclusive_ = v; }

    // --- structure
    bool Exists();
    TableDef& Definition() { return def_; }  // FieldDefs + IndexDefs for CreateTable
    std::vector<FieldDef>& FieldDefs() { return def_.fields; }
    std::vector<IndexDef>& IndexDefs() { return def_.indexes; }
    TableDef ReadDefinition();  // the stored structure (closed or open)
    QStringList GetIndexNames();
    void GetIndexNames(QStringList& names) { names = GetIndexNames(); }

    // --- maintenance (the table must be closed unless said otherwise; refused with
    // dbeTableInUse when another dataset has it open)
    void CreateTable();  // from FieldDefs / IndexDefs; dbeTableExists when it exists
    void DeleteTable();
    void EmptyTable();  // may be open; rows of this table are deleted
    void RenameTable(const QString& newName);
    void AddIndex(const QString& name, const QString& fields, TIndexOptions options = 0);
    void DeleteIndex(const QString& name);
    void AddField(const FieldDef& def);
    // Changes a field's name, type or size keeping every row (shortened alpha values are cut at a
    // character boundary; values that cannot convert become NULL).
    void ChangeField(const QString& fieldName, const FieldDef& newDef);
    void DropField(const QString& fieldName);
    void Pack();  // reclaims space and rebuilds the indexes

  protected:
    std::unique_ptr<zelvar::db::RowSource> openSource() override;
    void closeSource() override;
    std::int64_t writeRow(zelvar::db::Row& row, const zelvar::db::Row* old,
                          bool inserting) override;
    void deleteRow(const zelvar::db::Row& row) override;
    void initNewRow(zelvar::db::Row& row) override;
    QString datasetKind() const override { return QStringLiteral("Table"); }

  private:
    class MasterLink;
    struct Impl;
    void masterChanged();
    void applyOrder();
    std::vector<QVariant> keyFromValues(const QVariantList& values) const;

    QString databaseName_;
    QString tableName_;
    QString storageTable_;
    QString indexName_;
    QString indexFieldNames_;
    TDataSource* masterSource_ = nullptr;
    QString masterFields_;
    bool readOnly_ = false;
    bool exclusive_ = false;
    bool keyExclusive_ = false;
    TableDef def_;
    std::unique_ptr<MasterLink> masterLink_;
    std::unique_ptr<Impl> impl_;
};
