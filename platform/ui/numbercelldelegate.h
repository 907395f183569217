// NumberCellDelegate: the cells of a plain grid's number column. What is typed is read as a
// numeric field reads it; a text that is no number, or one the field cannot hold, is refused at
// the cell in the program's words naming the column, and the cell keeps what it held and stays
// current, as the till's line cells do. Refused only at the save, the clerk would have gone on
// typing the rest of the line first.
#pragma once

#include <QStyledItemDelegate>

class QAbstractItemView;

class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit NumberCellDelegate(QAbstractItemView* view);

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

  private:
    QAbstractItemView* view_;
};
