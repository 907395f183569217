// Cell editors of the data grid.
#include "platform/ui/dbgriddelegate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"

namespace {

// An edit with a "..." button beside it.
class EllipsisEditor : public QWidget {
  public:
    EllipsisEditor(QWidget* parent, DBGrid* grid) : QWidget(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        edit = new QLineEdit(this);
        edit->setFrame(false);
        button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        button->setObjectName(QStringLiteral("EllipsisButton"));
        button->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(edit);
        layout->addWidget(button);
        setFocusProxy(edit);
        QObject::connect(button, &QToolButton::clicked, grid, [grid] { grid->EditButtonClick(); });
    }
    QLineEdit* edit;
    QToolButton* button;
};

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
    if (col && col->ButtonStyle == cbsEllipsis) return new EllipsisEditor(parent, grid_);
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentText(text);
        return;
    }
    if (auto* e = dynamic_cast<EllipsisEditor*>(editor)) {
        e->edit->setText(text);
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        text = combo->currentText();
    else if (auto* e = dynamic_cast<EllipsisEditor*>(editor))
        text = e->edit->text();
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
