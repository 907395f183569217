// The data grid: a table view over the lazy dataset model with the grid behaviour forms expect.
#include "platform/ui/dbgrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/db/dataset/dataset.h"
#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/postedcall.h"

// The grid parents its model, so the model lives as long as the grid. Each dataset row change
// re-selects the row through followDataset. Each inserted record moves to the entry column. Each
// reset re-applies the column widths.
DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DatasetModel(this)) {
    setModel(model_);
    setItemDelegate(new DBGridDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    // Fixed row heights keep a million rows cheap: nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height: the font height plus 6 pixels, so a 16-pixel font gives 22-pixel
    // rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    connect(model_, &DatasetModel::currentRowChanged, this, &DBGrid::followDataset);
    connect(model_, &DatasetModel::recordInserted, this, &DBGrid::goToEntryColumn);
    // The model runs this hook on its data update. The open editor's typed text then reaches its
    // field before the record moves on.
    model_->OnUpdateData = [this] { handOverEditor(); };
    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::applyColumnGeometry);
    // A title-click handler runs inside Application::Guard rather than directly in the signal.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnTitleClick) Application::Guard([&] { OnTitleClick(section); });
    });
}

TDataSource* DBGrid::DataSource() const { return model_->DataSource(); }

void DBGrid::SetDataSource(TDataSource* source) { model_->SetSource(source); }

void DBGrid::SetColumns(const std::vector<DBGridColumn>& columns) {
    columns_ = columns;
    ApplyColumns();
}

DBGridColumn& DBGrid::AddColumn(const QString& fieldName, const QString& title, int width) {
    columns_.emplace_back(fieldName, title, width);
    ApplyColumns();
    return columns_.back();
}

// The model may drop the current cell when it takes the columns, so the column is read first and
// restored afterwards. SetSelectedIndex ignores it when it lies past the new column count.
void DBGrid::ApplyColumns() {
    const int column = currentIndex().column();
    model_->SetColumns(&columns_);
    if (column >= 0) SetSelectedIndex(column);
}

// Without explicit columns this returns the model's default columns. Writing through the pointer
// changes what the model shows. An index past the end gives nullptr.
DBGridColumn* DBGrid::Column(int index) {
    if (index < 0) return nullptr;
    if (!columns_.empty())
        return index < static_cast<int>(columns_.size()) ? &columns_[static_cast<size_t>(index)]
                                                         : nullptr;
    auto& shown = const_cast<std::vector<DBGridColumn>&>(model_->Columns());  // defaults
    return index < static_cast<int>(shown.size()) ? &shown[static_cast<size_t>(index)] : nullptr;
}

// A width of -1 comes from the field's display width, clamped to 4..40 characters of '0' plus 8
// pixels. With a display width of 60 and a 7-pixel '0', that gives 40*7+8 = 288. A column with no
// field gets 10 characters.
void DBGrid::applyColumnGeometry() {
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int i = 0; i < model_->columnCount(); ++i) {
        const DBGridColumn* col = columns_.empty() ? nullptr : &columns_[static_cast<size_t>(i)];
        int width = col ? col->Width : -1;
        if (width < 0) {
            TField* f = model_->FieldOfColumn(i);
            const int chars = f ? qBound(4, f->DisplayWidth(), 40) : 10;
            width = chars * charWidth + 8;
        }
        setColumnWidth(i, width);
        // Only an explicit column can be hidden; the model's default columns always show.
        setColumnHidden(i, col && !col->Visible);
    }
    // A reset drops the view's current cell, so the dataset's current row is selected again.
    followDataset(model_->CurrentRow());
}

void DBGrid::SetReadOnly(bool v) {
    readOnly_ = v;
    model_->SetReadOnly(v);
}

// While OnColExit runs, the view already has the new column current. The handler still gets the
// column it is about.
int DBGrid::SelectedIndex() const {
    return exitingColumn_ >= 0 ? exitingColumn_ : currentIndex().column();
}

// Nothing happens while there is no current row or when the column is out of range.
void DBGrid::SetSelectedIndex(int column) {
    const int row = model_->CurrentRow();
    if (row < 0 || column < 0 || column >= model_->columnCount()) return;
    const QModelIndex prev = currentIndex();
    setCurrentIndex(model_->index(row, column));
    (void)prev;
}

TField* DBGrid::SelectedField() const { return model_->FieldOfColumn(SelectedIndex()); }

// One "field,width,visible" entry per column, joined by ';'. Two visible columns give, for
// example, "CODE,80,1;NAME,200,1".
QString DBGrid::ColumnsLayout() const {
    QStringList parts;
    for (int i = 0; i < model_->columnCount(); ++i) {
        const DBGridColumn* col = columns_.empty() ? &model_->Columns()[static_cast<size_t>(i)]
                                                   : &columns_[static_cast<size_t>(i)];
        parts << QStringLiteral("%1,%2,%3")
                     .arg(col->FieldName)
                     .arg(columnWidth(i))
                     .arg(isColumnHidden(i) ? 0 : 1);
    }
    return parts.join(u';');
}

// A grid without explicit columns starts from the model's defaults, so a stored layout applies to
// it too. Names match case-insensitively. Entries with fewer than three parts, or naming no
// remaining column, are skipped. With columns a,b,c, "b,50,1;a,80,0" gives b (50, shown), a (80,
// hidden), then c unchanged.
void DBGrid::SetColumnsLayout(const QString& layout) {
    if (columns_.empty()) columns_ = model_->Columns();
    std::vector<DBGridColumn> ordered;
    std::vector<DBGridColumn> rest = columns_;
    for (const QString& part : layout.split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = part.split(u',');
        if (f.size() < 3) continue;
        for (auto it = rest.begin(); it != rest.end(); ++it) {
            if (it->FieldName.compare(f[0], Qt::CaseInsensitive) != 0) continue;
            it->Width = f[1].toInt();
            it->Visible = f[2] != QLatin1String("0");
            ordered.push_back(*it);
            // Each matched column leaves the pool, so a repeated name in the layout cannot take
            // the same column twice. The loop stops here because the iterator is no longer valid.
            rest.erase(it);
            break;
        }
    }
    // Columns the stored layout does not know (added since) keep their place at the end.
    for (const DBGridColumn& c : rest) ordered.push_back(c);
    SetColumns(ordered);
}

// syncing_ makes currentChanged skip its column exit and dataset move. The row came from the
// dataset, so there is nothing to check or move.
void DBGrid::followDataset(int row) {
    if (syncing_) return;
    syncing_ = true;
    // A reload of the rows (a line appended) drops the view's current cell: the column stays.
    const int column = currentIndex().isValid() ? currentIndex().column() : qMax(0, column_);
    if (row >= 0 && row < model_->rowCount() && column < model_->columnCount()) {
        const QModelIndex target = model_->index(row, column);
        if (currentIndex() != target) setCurrentIndex(target);
        scrollTo(target);
    }
    syncing_ = false;
}

void DBGrid::editorOpened(QWidget* editor, const QModelIndex& index) {
    editor_ = editor;
    editorIndex_ = index;
}

// Typing starts an edit only when the editor's record is still the current one. A refused Edit is
// reported by Guard rather than thrown out of the key event.
void DBGrid::editorTyped() {
    if (editorIndex_.isValid() && editorIndex_.row() == model_->CurrentRow())
        Application::Guard([this] { model_->Edit(); });
}

// A refused editor holds a value already rejected and is not written again. After a write the
// loaded text is updated, so setModelData sees an untouched editor and writes nothing more.
void DBGrid::handOverEditor() {
    if (!editor_ || !editorIndex_.isValid() || editor_ == refusedEditor_) return;
    const QString text = DBGridDelegate::EditorText(editor_);
    if (text == DBGridDelegate::LoadedText(editor_)) return;
    model_->WriteCell(editorIndex_, text);
    DBGridDelegate::SetLoadedText(editor_, text);
}

void DBGrid::commitEditor(QWidget* editor, const QModelIndex& index, const QString& text) {
    // The message box takes the focus, and the view commits the editor again as it loses it.
    if (editor == refusedEditor_) return;
    // On failure the editor is marked refused at once, so the commits and close that follow are
    // skipped. The exception travels to a posted call, and its message appears after the current
    // event ends.
    try {
        model_->WriteCell(index, text);
        DBGridDelegate::SetLoadedText(editor, text);
    } catch (...) {
        refusedEditor_ = editor;
        PostCall(this, [this, error = std::current_exception()] { reportRefusal(error); });
    }
}

// The editor may have been deleted while the message was shown, which the QPointer catches. The
// mark is cleared before the focus returns, so later commits of this editor are handled again. The
// text is selected for retyping.
void DBGrid::reportRefusal(std::exception_ptr error) {
    reporting_ = true;
    if (Application* app = Application::Instance()) app->HandleException(error);
    reporting_ = false;
    QPointer<QWidget> editor = refusedEditor_;
    refusedEditor_ = nullptr;
    if (!editor) return;
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
}

// The refused editor stays open with what was typed. The view's close request is ignored until the
// message has been read.
void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor && editor == refusedEditor_) return;
    if (editor == editor_) {
        editor_ = nullptr;
        editorIndex_ = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

// Checks run in this order: a refused editor pulls the cell back, OnColExit may veto a column
// change, and the dataset moves to the new row. OnColEnter runs last. Moving from column 2 to 3
// sets exitingColumn_ to 2 while OnColExit runs. If it raises, the cell goes back to column 2 on
// the current row.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (refusedEditor_ && previous.isValid() && !syncing_) {
        // The editor of the cell left holds a value its field refused: the cell stays current.
        syncing_ = true;
        setCurrentIndex(previous);
        syncing_ = false;
        return;
    }
    // The column is remembered even during syncing, so followDataset can restore it after a
    // reload.
    if (current.isValid()) column_ = current.column();
    if (syncing_ || !current.isValid()) return;
    const bool columnMoved = previous.isValid() && previous.column() != current.column();
    exitingColumn_ = columnMoved ? previous.column() : -1;
    const bool left = !columnMoved || !OnColExit || Application::Guard(OnColExit);
    exitingColumn_ = -1;
    if (!left) {
        syncing_ = true;
        setCurrentIndex(model_->index(model_->CurrentRow(), previous.column()));
        syncing_ = false;
        return;
    }
    if (TDataSet* ds = model_->DataSet(); ds && current.row() != ds->CurrentDisplayRow()) {
        const bool moved = Application::Guard([&] { ds->GotoDisplayRow(current.row()); });
        if (!moved) {
            // The record stays (a refused post keeps it in edit): so does the grid.
            syncing_ = true;
            setCurrentIndex(model_->index(model_->CurrentRow(), current.column()));
            syncing_ = false;
        }
    }
    // OnColEnter runs only on a column change or the first current cell, not on a row change
    // within a column.
    if ((columnMoved || !previous.isValid()) && OnColEnter) Application::Guard(OnColEnter);
}

// Pass 0 looks for the entry field by name and is skipped when no entry field is set. Pass 1 takes
// the first visible column whose column and field are both writable. A hidden entry field falls
// through to pass 1.
void DBGrid::goToEntryColumn() {
    // The new line starts where typing starts, not in the column the last line was left in.
    int target = -1;
    for (int pass = entryField_.isEmpty() ? 1 : 0; pass < 2 && target < 0; ++pass) {
        for (int c = 0; c < model_->columnCount() && target < 0; ++c) {
            if (isColumnHidden(c)) continue;
            const DBGridColumn* col = Column(c);
            const TField* f = model_->FieldOfColumn(c);
            if (!col || !f) continue;
            if (pass == 0 ? f->FieldName().compare(entryField_, Qt::CaseInsensitive) == 0
                          : !col->ReadOnly && !f->ReadOnly())
                target = c;
        }
    }
    if (target < 0 || model_->CurrentRow() < 0) return;
    // Quietly: leaving the old column of an empty new line is no exit to check.
    syncing_ = true;
    setCurrentIndex(model_->index(model_->CurrentRow(), target));
    syncing_ = false;
    column_ = target;
}

void DBGrid::EditButtonClick() {
    if (OnEditButtonClick) Application::Guard(OnEditButtonClick);
}

namespace {
// These are the keys whose edit keyPressEvent commits through the grid before any handler sees the
// key.
bool leavesCell(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}
}  // namespace

// A key handler swallows the key by setting it to 0; OnKeyPress does so by setting a null
// character. Insert, Down and Escape act only outside a cell edit and without modifiers. The
// keypad flag is ignored, so keypad keys count as plain ones.
void DBGrid::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    // The view commits an editor left by Enter or an arrow only after this key has been handled:
    // the handlers must see what was typed, not the text the cell had before.
    if (editor_ && state() == QAbstractItemView::EditingState && leavesCell(key)) {
        const QString text = DBGridDelegate::EditorText(editor_);
        if (text != DBGridDelegate::LoadedText(editor_)) commitEditor(editor_, editorIndex_, text);
        if (refusedEditor_) return;
    }
    if (OnKeyDown) {
        Application::Guard([&] { OnKeyDown(key, event->modifiers()); });
        if (key == 0) return;
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        Application::Guard([&] { OnKeyPress(c); });
        if (c.isNull()) return;
    }
    TDataSet* ds = model_->DataSet();
    TDataSource* src = DataSource();
    const bool canModify =
        !readOnly_ && ds && ds->Active() && ds->CanModify() && src && src->AutoEdit();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (state() != QAbstractItemView::EditingState && mods == Qt::NoModifier) {
        if (key == Qt::Key_Insert && canModify) {
            Application::Guard([&] { ds->Insert(); });
            return;
        }
        // Down on the last row appends only when the current record is not an unchanged new one.
        // Repeated Down presses therefore do not pile up empty lines.
        if (key == Qt::Key_Down && canModify && currentIndex().row() == model_->rowCount() - 1 &&
            !(ds->State() == dsInsert && !ds->Modified())) {
            Application::Guard([&] { ds->Append(); });
            return;
        }
        if (key == Qt::Key_Escape && ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
            Application::Guard([&] { ds->Cancel(); });
            return;
        }
    }
    // Ctrl+Enter on a "..." column runs the edit-button handler instead of the view's own
    // handling.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::ControlModifier) {
        const DBGridColumn* col = Column(SelectedIndex());
        if (col && col->ButtonStyle == cbsEllipsis) {
            EditButtonClick();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DBGrid::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key();
    if (OnKeyUp) {
        Application::Guard([&] { OnKeyUp(key, event->modifiers()); });
        if (key == 0) return;
    }
    QTableView::keyReleaseEvent(event);
}

// The base class runs first, so the clicked cell is current before OnCellClick. A click outside
// any cell raises only OnMouseUp.
void DBGrid::mouseReleaseEvent(QMouseEvent* event) {
    QTableView::mouseReleaseEvent(event);
    const QPoint p = event->position().toPoint();
    if (OnCellClick && indexAt(p).isValid()) Application::Guard(OnCellClick);
    if (OnMouseUp)
        Application::Guard([&] { OnMouseUp(event->button(), event->modifiers(), p.x(), p.y()); });
}

// The base class runs first, so a double click can open the cell editor before OnDblClick runs.
void DBGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
    if (OnDblClick) Application::Guard(OnDblClick);
}
