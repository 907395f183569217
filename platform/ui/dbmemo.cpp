// A multi-line text bound to a field.
#include "platform/ui/dbmemo.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "platform/db/datasource.h"
#include "platform/db/field.h"
#include "platform/ui/application.h"
#include "platform/ui/refocus.h"

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    link_.OnDataChange = [this] { load(); };
    link_.OnEditingChange = [this] { updateReadOnly(); };
    link_.OnActiveChange = [this] { updateReadOnly(); };
    link_.OnUpdateData = [this] {
        if (TField* f = Field()) f->SetAsString(toPlainText());
    };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) link_.SetModified();
    });
    updateReadOnly();
}

void DBMemo::SetDataSource(TDataSource* source) {
    link_.SetDataSource(source);
    load();
}

void DBMemo::SetReadOnly(bool v) {
    link_.SetReadOnly(v);
    updateReadOnly();
}

void DBMemo::updateReadOnly() {
    const TDataSource* src = link_.DataSource();
    setReadOnly(!(link_.CanModify() && (link_.Editing() || (src && src->AutoEdit()))));
}

void DBMemo::load() {
    loading_ = true;
    TField* f = Field();
    const QString text = f ? f->AsString() : QString();
    if (text != toPlainText()) setPlainText(text);
    loading_ = false;
    updateReadOnly();
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    const bool modifies = event->matches(QKeySequence::Paste) ||
                          event->matches(QKeySequence::Cut) || event->key() == Qt::Key_Backspace ||
                          event->key() == Qt::Key_Delete || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter ||
                          (!event->text().isEmpty() && event->text().at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
    if (modifies) {
        bool editing = false;
        Application::Guard([&] { editing = link_.Edit(); });
        if (!editing) return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty()) {
        bool editing = false;
        Application::Guard([&] { editing = link_.Edit(); });
        if (!editing) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (Refocus::ExitIgnored(this, event)) return;
    if (!Application::Guard([this] { link_.UpdateRecord(); })) Refocus::Later(this);
}
