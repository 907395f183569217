// The form a control stands on: its nearest TForm ancestor (nullptr when there is none).
#pragma once

#include <QWidget>

#include "platform/ui/tform.h"

inline TForm* OwningForm(QWidget* control) {
    for (QWidget* w = control ? control->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* form = qobject_cast<TForm*>(w)) return form;
    return nullptr;
}
