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

TEditW::TEditW(QWidget* parent) : QLineEdit(parent), defColor_(clWindow), focusColor_(clYellow) {
    SetEditColor(this, defColor_);
    connect(this, &QLineEdit::textChanged, this, [this] { textChangedCheck(); });
}

void TEditW::SetDefColor(const QColor& c) {
    defColor_ = c;
    if (!hasFocus()) SetEditColor(this, c);
}

void TEditW::SetFocusColor(const QColor& c) {
    focusColor_ = c;
    if (hasFocus()) SetEditColor(this, c);
}

void TEditW::SetADataType(TDataTypes t) {
    dataType_ = t;
    setText(t == AString ? QString() : QStringLiteral("0"));
}

void TEditW::textChangedCheck() {
    if (dataType_ == AInteger) {
        bool ok = false;
        asInteger_ = text().toInt(&ok);
        if (!ok) {
            asInteger_ = 0;
            ShowMessage(QStringLiteral("無效的整數值"));
        }
    } else if (dataType_ == AFloat) {
        bool ok = false;
        asFloat_ = QLocale::system().toDouble(text(), &ok);
        if (!ok) asFloat_ = text().toDouble(&ok);
        if (!ok) {
            asFloat_ = 0;
            ShowMessage(QStringLiteral("無效的數值"));
        }
    }
    if (OnChange) Application::Guard(OnChange);
}

void TEditW::keyPressEvent(QKeyEvent* event) {
    if (!HandleEntryKey(this, event, OnKeyDown, OnKeyPress)) QLineEdit::keyPressEvent(event);
}

void TEditW::focusInEvent(QFocusEvent* event) {
    SetEditColor(this, ApplyFocusColorRule(focusColor_));
    QLineEdit::focusInEvent(event);
    if (OnEnter) Application::Guard(OnEnter);
}

void TEditW::focusOutEvent(QFocusEvent* event) {
    if (!Refocus::Leaving(this, event)) return QLineEdit::focusOutEvent(event);
    SetEditColor(this, defColor_);
    QLineEdit::focusOutEvent(event);
    if (OnExit && !Refocus::Pending(this) && !Application::Guard(OnExit)) Refocus::Later(this);
}
