// The lazy table model of a dataset.
#include "platform/ui/datasetmodel.h"

#include <QBrush>

#include "platform/db/databaseerror.h"
#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"

DatasetModel::DatasetModel(QObject* parent) : QAbstractTableModel(parent) {}

// SetDataSource re-links the model; the reset then rebuilds the columns and the row count from the
// new source.
void DatasetModel::SetSource(TDataSource* source) {
    SetDataSource(source);
    reload();
}

void DatasetModel::SetColumns(const std::vector<DBGridColumn>* columns) {
    columns_ = columns;
    reload();
}

const std::vector<DBGridColumn>& DatasetModel::Columns() const {
    // The caller's columns while there are any; otherwise the defaults that reload builds from the
    // visible fields.
    return columns_ && !columns_->empty() ? *columns_ : defaults_;
}

void DatasetModel::SetReadOnly(bool v) {
    readOnly_ = v;
    // Flags depend on readOnly_, so every cell is reported changed; with no rows the range would
    // not be valid, so nothing is sent.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

TField* DatasetModel::FieldOfColumn(int column) const {
    // An inactive dataset or a column out of range gives nullptr; callers check the result.
    if (!Active() || column < 0 || column >= static_cast<int>(Columns().size())) return nullptr;
    return DataSet()->FindField(Columns()[static_cast<size_t>(column)].FieldName);
}

int DatasetModel::ColumnOfField(const QString& fieldName) const {
    // The first column naming the field, ignoring case, wins.
    for (size_t i = 0; i < Columns().size(); ++i)
        if (Columns()[i].FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

int DatasetModel::CurrentRow() const { return Active() ? DataSet()->CurrentDisplayRow() : -1; }

void DatasetModel::reload() {
    beginResetModel();
    // Defaults are rebuilt inside the reset, so a view never sees columns and rows from different
    // states.
    defaults_.clear();
    if ((!columns_ || columns_->empty()) && Active()) {
        for (TField* f : DataSet()->Fields())
            if (f->Visible()) defaults_.emplace_back(f->FieldName());
    }
    rows_ = Active() ? DataSet()->DisplayRowCount() : 0;
    endResetModel();
    // This is sent after the reset, so views mark the current row among the new rows.
    emit currentRowChanged(CurrentRow());
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !Active()) return {};
    const DBGridColumn& col = Columns()[static_cast<size_t>(index.column())];
    TField* f = FieldOfColumn(index.column());
    if (!f) return {};
    TDataSet* ds = DataSet();
    try {
        switch (role) {
            case Qt::DisplayRole:
                // The column's format applies only to numeric fields; a null value shows as empty,
                // not as a formatted zero.
                if (!col.DisplayFormat.isEmpty() && f->IsNumeric()) {
                    const QVariant v = ds->ValueAtRow(index.row(), f);
                    return v.isValid() && !v.isNull() ? FormatFloat(col.DisplayFormat, v.toDouble())
                                                      : QString();
                }
                return ds->DisplayTextAtRow(index.row(), f);
            case Qt::EditRole:
                // The current row edits the field's Text on the current record; other rows fall
                // back to their display text.
                if (index.row() == ds->CurrentDisplayRow()) return f->Text();
                return ds->DisplayTextAtRow(index.row(), f);
            case Qt::TextAlignmentRole: {
                // Alignment comes from the column, then from the field; otherwise numbers go right
                // and text goes left, both centred vertically.
                if (col.Alignment) return col.Alignment;
                if (f->Alignment()) return f->Alignment();
                return f->IsNumeric() ? int(Qt::AlignRight | Qt::AlignVCenter)
                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
            }
            case Qt::BackgroundRole:
                if (col.Color.isValid()) return QBrush(col.Color);
                return {};
            default:
                return {};
        }
    } catch (...) {
        // A row that cannot be read (another user deleted it) shows empty rather than failing
        // the paint.
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical) {
        if (section != CurrentRow()) return QString();
        switch (DataSet()->State()) {
            case dsInsert:
                return QStringLiteral("*");
            case dsEdit:
                return QStringLiteral("I");
            default:
                return QStringLiteral("▶");
        }
    }
    if (section < 0 || section >= static_cast<int>(Columns().size())) return {};
    const DBGridColumn& col = Columns()[static_cast<size_t>(section)];
    // Header text is the column title, else the field's display label, else the column's field
    // name when no field matches.
    if (!col.Title.isEmpty()) return col.Title;
    TField* f = FieldOfColumn(section);
    return f ? f->DisplayLabel() : col.FieldName;
}

bool DatasetModel::columnWritable(int column) const {
    // Every check must pass: model, column and field writable, field not calculated, dataset
    // modifiable, and a lookup only with key fields; then the dataset must be editing or its
    // source auto-edit.
    if (readOnly_ || column < 0 || column >= static_cast<int>(Columns().size())) return false;
    if (Columns()[static_cast<size_t>(column)].ReadOnly) return false;
    TField* f = FieldOfColumn(column);
    if (!f || f->ReadOnly() || f->Calculated() || !DataSet()->CanModify()) return false;
    if (f->Lookup() && f->KeyFields().isEmpty()) return false;
    return Editing() || (DataSource() && DataSource()->AutoEdit());
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (columnWritable(index.column())) f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !columnWritable(index.column())) return false;
    // Guard sends an error from WriteCell to the exception path, which shows it, and setData then
    // returns false.
    return Application::Guard([&] { WriteCell(index, value.toString()); });
}

void DatasetModel::WriteCell(const QModelIndex& index, const QString& text) {
    if (!index.isValid() || !columnWritable(index.column())) return;
    // Rows are numbered by display position, and a post or an insert moves records between
    // positions: a row number is no record's identity once the current record has changed.
    TDataSet* ds = DataSet();
    if (index.row() != ds->CurrentDisplayRow()) return;
    TField* f = FieldOfColumn(index.column());
    // An unchanged cell leaves the record alone (no edit started just by passing through).
    if (!Editing() && text == f->Text()) return;
    // Edit starts the dataset's edit through the link; when it fails, the cell takes nothing.
    if (!Edit()) return;
    try {
        f->SetText(text);
    } catch (const EFieldValueError& e) {
        // The error names the column as its header shows it, for example its title rather than the
        // field name.
        throw e.Renamed(headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString());
    }
}

void DatasetModel::UpdateData() {
    if (OnUpdateData) OnUpdateData();
}

void DatasetModel::ActiveChanged() { reload(); }

void DatasetModel::DataSetChanged() {
    const int rows = Active() ? DataSet()->DisplayRowCount() : 0;
    // A changed row count (for example 100 to 101 after an insert), or no columns at all, needs a
    // full reset.
    if (rows != rows_ || Columns().empty()) {
        reload();
        return;
    }
    // Same shape: repaint what is on screen without resetting the view.
    if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    emit currentRowChanged(CurrentRow());
}

void DatasetModel::DataSetScrolled(int) {
    // Only the row markers and the current row are refreshed; cell contents are not re-sent.
    if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    emit currentRowChanged(CurrentRow());
}

void DatasetModel::RecordChanged(TField*) {
    const int row = CurrentRow();
    // Whichever field changed, the whole current row is repainted; a row outside the cached count
    // is skipped.
    if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DatasetModel::EditingChanged() {
    DataSetChanged();
    // The repaint comes first, then recordInserted for a record in insert state, so a listener
    // finds the new row already shown.
    if (Active() && DataSet()->State() == dsInsert) emit recordInserted();
}

void DatasetModel::LayoutChanged() { reload(); }
