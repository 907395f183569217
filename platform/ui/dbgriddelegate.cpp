// Cell editors of the data grid.
#include "platform/ui/dbgriddelegate.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgrid.h"

namespace {

// The "..." mark of the button, drawn once.
QIcon ellipsisIcon() {
    static QIcon icon = [] {
        QPixmap pm(16, 16);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        for (int x : {3, 7, 11}) p.drawEllipse(QPointF(x + 0.5, 11.5), 1.3, 1.3);
        return QIcon(pm);
    }();
    return icon;
}

// An edit with a "..." button inside its right edge. It stays a QLineEdit, so the view's own
// commit and close keys keep working.
QLineEdit* ellipsisEditor(QWidget* parent, DBGrid* grid) {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    QAction* action = edit->addAction(ellipsisIcon(), QLineEdit::TrailingPosition);
    action->setObjectName(QStringLiteral("EllipsisAction"));
    action->setToolTip(QStringLiteral("..."));
    QObject::connect(action, &QAction::triggered, grid, [grid] { grid->EditButtonClick(); });
    return edit;
}

}  // namespace

DBGridDelegate::DBGridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

QWidget* DBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    const DBGridColumn* col = grid_->Column(index.column());
    if (col && !col->PickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(col->PickList);
        return combo;
    }
    QWidget* editor = (col && col->ButtonStyle == cbsEllipsis)
                          ? ellipsisEditor(parent, grid_)
                          : QStyledItemDelegate::createEditor(parent, option, index);
    TField* f = grid_->Model()->FieldOfColumn(index.column());
    if (auto* line = qobject_cast<QLineEdit*>(editor);
        line && f && f->DataType() == ftString && f->Size() > 0)
        LimitBig5(line, f->Size());
    return editor;
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An untouched editor writes nothing.
    if (text == index.data(Qt::EditRole).toString()) return;
    model->setData(index, text, Qt::EditRole);
}
