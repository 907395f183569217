// A masked edit with an exit check that holds the focus.
#include "platform/ui/maskedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/refocus.h"

// Qt emits textChanged for changes made by the program, such as SetText or a new mask, as well as
// for typing, so OnChange runs for both, through Application::Guard.
MaskEdit::MaskEdit(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (OnChange) Application::Guard(OnChange);
    });
}

// The text is read under the old mask before the new one is applied, then written back under the
// new one. With an empty new mask, the text is left as setInputMask leaves it.
void MaskEdit::SetEditMask(const QString& mask) {
    const QString text = Text();
    mask_ = EditMask::Parse(mask);
    setInputMask(mask_.InputMask());
    if (!mask_.IsEmpty()) mask_.SetTextOf(this, text);
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
    // With EnterAsTab on, Return and Enter only move the focus and never reach QLineEdit's own
    // handling.
    if (enterAsTab_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
    // Qt's own focus handling runs first, so the mask's caret placement comes after it and stands.
    QLineEdit::focusInEvent(event);
    mask_.CaretOnFocus(this, event->reason());
    if (OnEnter) Application::Guard(OnEnter);
}

void MaskEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    mask_.CaretAfterClick(this);
}

void MaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!OnExit || Refocus::ExitIgnored(this, event)) return;
    // A refused exit, where Guard returns false, hands the focus back later through Refocus rather
    // than inside this focus-out event. Exits that Refocus::ExitIgnored reports are not checked at
    // all.
    if (!Application::Guard(OnExit)) Refocus::Later(this);
}
