// The key handling the plain and masked edits share: the form's key-down and key-press events
// first, then Enter moving on as Tab does, never reaching a default button.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <functional>

#include "platform/ui/application.h"

using EntryKeyDown = std::function<void(int& key, Qt::KeyboardModifiers shift)>;
using EntryKeyPress = std::function<void(QChar& key)>;

// True when the key was dealt with here; otherwise the control processes it as usual.
inline bool HandleEntryKey(QWidget* control, QKeyEvent* event, const EntryKeyDown& onKeyDown,
                           const EntryKeyPress& onKeyPress) {
    int key = event->key();
    if (onKeyDown) {
        Application::Guard([&] { onKeyDown(key, event->modifiers()); });
        if (key == 0) return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The handler may have sent the focus somewhere on purpose; only move on from here. A Tab
        // sent to the control moves the focus as a typed one does.
        if (control->hasFocus()) {
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(control, &tab);
        }
        event->accept();
        return true;
    }
    if (onKeyPress && !event->text().isEmpty()) {
        QChar c = event->text().at(0);
        Application::Guard([&] { onKeyPress(c); });
        if (c.isNull()) return true;
    }
    return false;
}
