// Cell editors of the data grid.
#include "platform/ui/dbgriddelegate.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/big5limit.h"
#include "platform/ui/datasetmodel.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/editmask.h"
#include "platform/ui/maskedit.h"

namespace {

// The text an editor was loaded with, to tell what the user typed from what was there.
constexpr const char* kLoadedText = "loadedText";
// The field's edit mask, on an editor that carries it.
constexpr const char* kEditMask = "editMask";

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
    TField* f = grid_->Model()->FieldOfColumn(index.column());
    QWidget* editor = nullptr;
    QLineEdit* line = nullptr;
    if (col && !col->PickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems(col->PickList);
        editor = combo;
        line = combo->lineEdit();
    } else if (f && !f->EditMask().isEmpty() && !(col && col->ButtonStyle == cbsEllipsis)) {
        // The masked edit of the forms: typing starts at the first blank, wherever it is
        // clicked, and a date typed over "115/12/12" after Home overwrites it digit by digit.
        auto* masked = new MaskEdit(parent);
        masked->setFrame(false);
        masked->SetEditMask(f->EditMask());
        editor = line = masked;
    } else {
        editor = (col && col->ButtonStyle == cbsEllipsis)
                     ? ellipsisEditor(parent, grid_)
                     : QStyledItemDelegate::createEditor(parent, option, index);
        line = qobject_cast<QLineEdit*>(editor);
    }
    if (line && f && !f->EditMask().isEmpty() && editor == line) {
        if (!qobject_cast<MaskEdit*>(line))
            line->setInputMask(EditMask::Parse(f->EditMask()).InputMask());
        line->setProperty(kEditMask, f->EditMask());
    } else if (line && f && f->DataType() == ftString && f->Size() > 0) {
        LimitBig5(line, f->Size());
    }
    if (line) {
        QObject::connect(line, &QLineEdit::textEdited, grid_,
                         [grid = grid_] { grid->editorTyped(); });
    }
    grid_->editorOpened(editor, index);
    return editor;
}

QString DBGridDelegate::EditorText(const QWidget* editor) {
    if (auto* combo = qobject_cast<const QComboBox*>(editor)) return combo->currentText();
    if (auto* line = qobject_cast<const QLineEdit*>(editor)) {
        const QVariant mask = line->property(kEditMask);
        return mask.isValid() ? EditMask::Parse(mask.toString()).TextOf(line) : line->text();
    }
    return {};
}

QString DBGridDelegate::LoadedText(const QWidget* editor) {
    return editor->property(kLoadedText).toString();
}

void DBGridDelegate::SetLoadedText(QWidget* editor, const QString& text) {
    editor->setProperty(kLoadedText, text);
}

void DBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // A repaint of the row (the edit starting as the first key is typed) must not put the
    // field's text over what is being typed.
    if (editor->property(kLoadedText).isValid() && EditorText(editor) != LoadedText(editor)) return;
    const QString text = index.data(Qt::EditRole).toString();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentText(text);
    else if (line && line->property(kEditMask).isValid())
        EditMask::Parse(line->property(kEditMask).toString()).SetTextOf(line, text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
    SetLoadedText(editor, EditorText(editor));
}

void DBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const {
    if (!qobject_cast<QComboBox*>(editor) && !qobject_cast<QLineEdit*>(editor)) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // An untouched editor writes nothing.
    const QString text = EditorText(editor);
    if (text == LoadedText(editor)) return;
    grid_->commitEditor(editor, index, text);
}
