// Number cells of plain grids, refused at the cell.
#include "platform/ui/numbercelldelegate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

#include "platform/ui/messagebox.h"
#include "platform/ui/postedcall.h"
#include "platform/ui/typednumber.h"

NumberCellDelegate::NumberCellDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), view_(view) {}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                      const QModelIndex& index) const {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    const TypedNumber kind = line ? ReadTypedNumber(line->text()) : TypedNumber::Number;
    if (kind == TypedNumber::Number) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // Told once the editor has closed: a box shown while it commits would take its focus and
    // commit it again.
    const QString refusal = TypedNumberRefusal(
        kind, model->headerData(index.column(), Qt::Horizontal).toString().trimmed());
    QPointer<QAbstractItemView> view = view_;
    const QPersistentModelIndex cell(index);
    PostCall(view_, [view, cell, refusal] {
        ShowMessage(refusal);
        if (view && cell.isValid()) {
            view->setFocus();
            view->setCurrentIndex(cell);
        }
    });
}
