// The plain edit: Enter as Tab, focus colour, integer and number checks on change.
#include "core/editw.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>

#include "core/controlcolors.h"
#include "core/entrykeys.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/refocus.h"

TEditW::TEditW(QWidget* parent) : QLineEdit(parent), FocusColors(this) {
    // The check runs on every text change, including texts set from code.
    connect(this, &QLineEdit::textChanged, this, [this] { textChangedCheck(); });
}

void TEditW::SetADataType(TDataTypes t) {
    dataType_ = t;
    // Integer and number edits start at "0" rather than empty text, which would fail their checks.
    setText(t == AString ? QString() : QStringLiteral("0"));
}

void TEditW::textChangedCheck() {
    if (dataType_ == AInteger) {
        bool ok = false;
        asInteger_ = text().toInt(&ok);
        // An empty or half-typed text such as "-" fails toInt, so the message can appear while the
        // user is still typing.
        if (!ok) {
            asInteger_ = 0;
            ShowMessage(QStringLiteral("無效的整數值"));
        }
    } else if (dataType_ == AFloat) {
        bool ok = false;
        // The system locale is tried first (group separators, local decimal sign), then the
        // C-locale reading.
        asFloat_ = QLocale::system().toDouble(text(), &ok);
        if (!ok) asFloat_ = text().toDouble(&ok);
        if (!ok) {
            asFloat_ = 0;
            ShowMessage(QStringLiteral("無效的數值"));
        }
    }
    // OnChange sees the updated asInteger_ or asFloat_, which is 0 after an invalid text.
    if (OnChange) Application::Guard(OnChange);
}

void TEditW::keyPressEvent(QKeyEvent* event) {
    if (!HandleEntryKey(this, event, OnKeyDown, OnKeyPress)) QLineEdit::keyPressEvent(event);
}

void TEditW::focusInEvent(QFocusEvent* event) {
    showFocusColor();
    QLineEdit::focusInEvent(event);
    if (OnEnter) Application::Guard(OnEnter);
}

void TEditW::focusOutEvent(QFocusEvent* event) {
    // When Refocus::Leaving reports false, only the base handling runs: the focus colour stays and
    // OnExit is not called.
    if (!Refocus::Leaving(this, event)) return QLineEdit::focusOutEvent(event);
    showDefColor();
    QLineEdit::focusOutEvent(event);
    // When Guard reports a failure of OnExit, Refocus::Later brings the focus back. OnExit is
    // skipped while Refocus::Pending reports a return for this edit.
    if (OnExit && !Refocus::Pending(this) && !Application::Guard(OnExit)) Refocus::Later(this);
}
