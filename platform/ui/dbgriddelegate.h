// The cell editors of a data grid: a plain edit, a drop-down of the column's pick list, or an edit
// with a "..." button that runs the grid's edit-button handler.
#pragma once

#include <QStyledItemDelegate>

class DBGrid;

class DBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit DBGridDelegate(DBGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // The text of one of these editors; the text it was loaded with (or last wrote).
    static QString EditorText(const QWidget* editor);
    static QString LoadedText(const QWidget* editor);
    static void SetLoadedText(QWidget* editor, const QString& text);

  private:
    DBGrid* grid_;
};
