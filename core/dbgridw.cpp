// The data grid with read-only columns coloured and Enter walking the editable columns.
#include "core/dbgridw.h"

#include <QKeyEvent>

#include "core/controlcolors.h"
#include "platform/db/dataset/field.h"
#include "platform/ui/application.h"
#include "platform/ui/datasetmodel.h"

TDBGRIDW::TDBGRIDW(QWidget* parent)
    : DBGrid(parent),
      defColor_(clWindow),
      readOnlyColor_(clGray),
      insColor_(clWindow),
      selectColor_(clNavy),
      lowColor_(clWindow),
      highColor_(clWindow) {}

void TDBGRIDW::setColor(QColor& slot, const QColor& c) {
    if (slot == c) return;
    slot = c;
    viewport()->update();
}

void TDBGRIDW::SetTwoColor(bool v) {
    if (twoColor_ == v) return;
    twoColor_ = v;
    viewport()->update();
}

bool TDBGRIDW::ColumnReadOnly(int column) const {
    const std::vector<DBGridColumn>& cols = Model()->Columns();
    if (column < 0 || column >= static_cast<int>(cols.size())) return false;
    if (cols[static_cast<size_t>(column)].ReadOnly) return true;
    const TField* f = Model()->FieldOfColumn(column);
    return f && f->ReadOnly();
}

void TDBGRIDW::ChooseWith(const std::function<void()>& choose) {
    OnDblClick = choose;
    OnKeyDown = [choose](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        choose();
    };
}

// Colours given to columns elsewhere are overridden: read-only or not is all that shows.
void TDBGRIDW::applyColumnColors() {
    std::vector<DBGridColumn>& cols = Columns();
    for (size_t i = 0; i < cols.size(); ++i)
        cols[i].Color = ColumnReadOnly(static_cast<int>(i)) ? readOnlyColor_ : defColor_;
}

void TDBGRIDW::paintEvent(QPaintEvent* event) {
    applyColumnColors();
    DBGrid::paintEvent(event);
}

void TDBGRIDW::enterNext() {
    const int count = Model()->columnCount();
    int last = count - 1;
    while (last > 0 && isColumnHidden(last)) --last;
    const int current = SelectedIndex();
    if (current >= last) {
        int first = 0;
        while (first < last && isColumnHidden(first)) ++first;
        SetSelectedIndex(first);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        DBGrid::keyPressEvent(&down);
        return;
    }
    int next = current + 1;
    while (next < last && (isColumnHidden(next) || ColumnReadOnly(next))) ++next;
    SetSelectedIndex(next);
}

void TDBGRIDW::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState) {
        int k = key;
        if (OnKeyDown) {
            Application::Guard([&] { OnKeyDown(k, event->modifiers()); });
            if (k == 0) return;
        }
        enterNext();
        if (OnKeyPress) {
            QChar c(u'\r');
            Application::Guard([&] { OnKeyPress(c); });
        }
        // Consumed here: a default button of the form must not fire.
        event->accept();
        return;
    }
    DBGrid::keyPressEvent(event);
}

// Enter inside a cell editor commits it (the delegate ends the edit with SubmitModelCache); the
// grid then walks on as for Enter outside the editor.
void TDBGRIDW::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::SubmitModelCache) return DBGrid::closeEditor(editor, hint);
    DBGrid::closeEditor(editor, QAbstractItemDelegate::NoHint);
    enterNext();
}
