// DatasetModel: a table model over a dataset that reads only the rows a view shows (the dataset
// pages them), so a table of a million rows opens and scrolls at once. Editing a cell moves the
// dataset to that row, starts an edit through the data source and sets the field's text.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <vector>

#include "platform/db/dataset/datalink.h"
#include "platform/ui/dbgridcolumn.h"

class TDataSource;
class TField;

class DatasetModel : public QAbstractTableModel, public TDataLink {
    Q_OBJECT
  public:
    explicit DatasetModel(QObject* parent = nullptr);

    void SetSource(TDataSource* source);
    // Columns shown, owned by the caller and read live; empty (or none) means one column per
    // visible field of the dataset. Call Reload after adding or removing columns.
    void SetColumns(const std::vector<DBGridColumn>* columns);
    const std::vector<DBGridColumn>& Columns() const;
    void Reload() { reload(); }
    TField* FieldOfColumn(int column) const;
    int ColumnOfField(const QString& fieldName) const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);
    // The dataset row the view should mark as current (-1 when none).
    int CurrentRow() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // Writes a cell's text into its field on the current record; raises what the field raises,
    // a value it cannot take named by the column's title. A cell of another row than the current
    // record's takes nothing: its editor is stale.
    void WriteCell(const QModelIndex& index, const QString& text);

    // The dataset asks for pending edits (before a post): the grid hands over its open editor.
    std::function<void()> OnUpdateData;

  signals:
    // The dataset's current record moved (or the rows were reloaded).
    void currentRowChanged(int row);
    // A new record was inserted or appended and is being typed.
    void recordInserted();

  protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TField* field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;

  private:
    void reload();
    bool columnWritable(int column) const;

    const std::vector<DBGridColumn>* columns_ = nullptr;
    std::vector<DBGridColumn> defaults_;  // one per visible field when no columns are given
    int rows_ = 0;
    bool readOnly_ = false;
};
