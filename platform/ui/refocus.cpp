// Deferred return of the focus to a control that refused to be left.
#include "platform/ui/refocus.h"

#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {
QSet<const QWidget*>& pending() {
    static QSet<const QWidget*> set;
    return set;
}
}  // namespace

void Refocus::Later(QWidget* control) {
    pending().insert(control);
    QPointer<QWidget> guard(control);
    const QWidget* key = control;
    QTimer::singleShot(0, control, [guard, key] {
        pending().remove(key);
        if (!guard) return;
        guard->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(guard.data())) edit->selectAll();
    });
}

bool Refocus::Pending(const QWidget* control) { return pending().contains(control); }
