// A multi-line text bound to a field.
#include "platform/ui/dbmemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTextCursor>

#include "platform/db/dataset/datasource.h"
#include "platform/db/dataset/field.h"
#include "platform/text/big5.h"
#include "platform/ui/application.h"
#include "platform/ui/refocus.h"

// Both a change of editing state and a change of activity recompute whether typing is allowed.
DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.OnDataChange = [this] { load(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Text set by load() or fitField() runs with loading_ raised, so only real typing trims
        // the text and marks the link modified.
        if (loading_) return;
        fitField();
        link_.SetModified();
    });
    updateReadOnly();
}

void DBMemo::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    updateReadOnly();
}

void DBMemo::updateReadOnly() {
    const TDataSource* src = link_.DataSource();
    // The memo is editable only when the link can modify and the record is either in edit or its
    // source has AutoEdit. For example, with AutoEdit off and no edit in progress, the memo stays
    // read-only.
    setReadOnly(!(link_.CanModify() && (link_.Editing() || (src && src->AutoEdit()))));
}

// A memo bound to an alpha field holds at most its size in Big5 bytes: the text stops there
// while it is typed, not silently at the save.
void DBMemo::fitField() {
    TField* f = Field();
    if (!f || f->DataType() != ftString || f->Size() <= 0) return;
    const QString typed = toPlainText();
    const QString fits = big5::cut(typed, f->Size());
    if (fits == typed) return;
    QTextCursor c = textCursor();
    // The caret returns to where it was, or to the end of the cut text if it was past that. For
    // example, a caret at 12 with 10 characters kept lands at 10.
    const int pos = qMin(c.position(), static_cast<int>(fits.size()));
    loading_ = true;
    setPlainText(fits);
    loading_ = false;
    c = textCursor();
    c.setPosition(pos);
    setTextCursor(c);
}

void DBMemo::load() {
    loading_ = true;
    TField* f = Field();
    const QString text = f ? f->AsString() : QString();
    // Replacing only differing text keeps the caret and the undo history when the same text is
    // loaded again.
    if (text != toPlainText()) setPlainText(text);
    loading_ = false;
    updateReadOnly();
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    // Only keys that change text start the edit, and a key is dropped when the edit cannot start.
    // Printable characters with Ctrl or Alt are treated as shortcuts, not as typing.
    const bool modifies = event->matches(QKeySequence::Paste) ||
                          event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
                          event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter ||
                          (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (modifies) {
        if (!startEdit()) return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* event) {
    // Only committed input-method text starts an edit. Pre-edit composition passes through
    // untouched.
    if (!event->commitString().isEmpty()) {
        if (!startEdit()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (Refocus::ExitIgnored(this, event)) return;
    // Leaving the memo writes the record. If that fails, focus is sent back to the memo later.
    if (!Application::Guard([this] { link_.UpdateRecord(); })) Refocus::Later(this);
}
