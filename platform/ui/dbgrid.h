// DBGrid: a data grid over a data source: columns (field, title, width, read-only, visible, "..."
// button, pick list, format), the dataset's current record as the current row, cell edits written
// to the fields, and the column and key events forms handle. Moving to another row posts a changed
// record (a Before-event refusal keeps the grid on it); Insert inserts, Down on the last row
// appends, Escape cancels the pending edit. A new record, however it was started, starts in the
// entry column.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <exception>
#include <functional>
#include <vector>

#include "platform/ui/dataawarecontrol.h"
#include "platform/ui/dbgridcolumn.h"

class DatasetModel;
class TDataSource;
class TField;

class DBGrid : public QTableView, public DataAwareControl {
    Q_OBJECT
    // Column layout for the form-layout store: "field,width,visible;..." in column order.
    Q_PROPERTY(QString Columns READ ColumnsLayout WRITE SetColumnsLayout)
  public:
    explicit DBGrid(QWidget* parent = nullptr);

    TDataSource* BoundSource() const override { return DataSource(); }
    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    DatasetModel* Model() const { return model_; }

    // The columns; after changing them in place call ApplyColumns.
    std::vector<DBGridColumn>& Columns() { return columns_; }
    void SetColumns(const std::vector<DBGridColumn>& columns);
    DBGridColumn& AddColumn(const QString& fieldName, const QString& title = {}, int width = -1);
    void ApplyColumns();
    DBGridColumn* Column(int index);

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v);

    // The current column (0-based, as the form sees it) and its field.
    int SelectedIndex() const;
    void SetSelectedIndex(int column);
    TField* SelectedField() const;
    // The field a new record starts in; empty: the first writable column.
    void SetEntryField(const QString& field) { entryField_ = field; }

    QString ColumnsLayout() const;
    void SetColumnsLayout(const QString& layout);

    // --- events
    std::function<void()> OnColEnter;
    std::function<void()> OnColExit;          // raise to keep the current column
    std::function<void()> OnEditButtonClick;  // the "..." button of the current cell
    std::function<void()> OnCellClick;
    std::function<void()> OnDblClick;
    std::function<void(int column)> OnTitleClick;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyDown;
    std::function<void(QChar& key)> OnKeyPress;
    std::function<void(int& key, Qt::KeyboardModifiers shift)> OnKeyUp;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>
        OnMouseUp;

    // Runs the edit-button handler (the delegate's "..." button, Ctrl+Enter).
    void EditButtonClick();

  protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    friend class DBGridDelegate;
    void goToEntryColumn();
    QString entryField_;
    // The cell editor: it belongs to the record that was current when it opened. Typing in it
    // starts the edit of that record, and a post takes its text first, so a value is never
    // left behind in an editor while the record moves on.
    void editorOpened(QWidget* editor, const QModelIndex& index);
    void editorTyped();
    void handOverEditor();
    // The view's commit: a value the field refuses keeps the editor open with what was typed,
    // and the message comes once the key or focus change that committed is over.
    void commitEditor(QWidget* editor, const QModelIndex& index, const QString& text);
    void reportRefusal(std::exception_ptr error);

    void followDataset(int row);
    void applyColumnGeometry();

    DatasetModel* model_;
    std::vector<DBGridColumn> columns_;
    bool readOnly_ = false;
    bool syncing_ = false;
    int exitingColumn_ = -1;  // the column OnColExit is about, while it runs
    int column_ = 0;          // the last current column
    QPointer<QWidget> editor_;
    QPersistentModelIndex editorIndex_;
    QPointer<QWidget> refusedEditor_;  // stays open until its message has been read
    bool reporting_ = false;
};
