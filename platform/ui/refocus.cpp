// Deferred return of the focus to a control that refused to be left.
#include "platform/ui/refocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>

#include "platform/ui/postedcall.h"
#include "platform/ui/tform.h"

namespace {
QSet<const QWidget*>& pending() {
    static QSet<const QWidget*> set;
    return set;
}

// The form a control sits on, or its window outside forms.
const QWidget* formOf(const QWidget* w) {
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<const TForm*>(p)) return p;
    return w->window();
}
}  // namespace

void Refocus::Later(QWidget* control) {
    pending().insert(control);
    QPointer<QWidget> guard(control);
    const QWidget* key = control;
    PostCall(control, [guard, key] {
        pending().remove(key);
        if (!guard) return;
        guard->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(guard.data())) edit->selectAll();
    });
}

bool Refocus::Pending(const QWidget* control) { return pending().contains(control); }

bool Refocus::Leaving(const QWidget* control, const QFocusEvent* event) {
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return false;
    // Its window went behind another child window, or closed: Qt hands the focus on by itself.
    if (!control->isVisible()) return false;
    const QWidget* next = QApplication::focusWidget();
    return !next || next == control || formOf(next) == formOf(control);
}
