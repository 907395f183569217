// Actions, menu items and tool buttons with names, tags, hints and guarded click handlers.
#include "platform/ui/actions.h"

#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/application.h"
#include "platform/ui/component.h"

namespace {
const char* const kHandlerConnection = "zelvarClick";
}

// Keeps one handler per action: the connection from the last call is stored on the action and
// dropped here, so a second call replaces the handler rather than adding one, and an empty onClick
// just leaves the action with none.
void SetOnClick(QAction* action, std::function<void()> onClick) {
    // One handler per action: the previous connection goes.
    const auto old = action->property(kHandlerConnection).value<QMetaObject::Connection>();
    QObject::disconnect(old);
    if (!onClick) return;
    // With the action as the context object, the connection and the captured handler go when the
    // action is destroyed.
    const auto conn = QObject::connect(action, &QAction::triggered, action,
                                       [fn = std::move(onClick)] { Application::Guard(fn); });
    action->setProperty(kHandlerConnection, QVariant::fromValue(conn));
}

QAction* NewAction(QObject* owner, const QString& name, const QString& caption,
                   const QKeySequence& shortcut, const QString& hint, int tag,
                   std::function<void()> onClick) {
    // A caption of "-" makes a separator with empty text instead of an item labelled "-".
    auto* action = new QAction(caption == QLatin1String("-") ? QString() : caption, owner);
    action->setObjectName(name);
    if (caption == QLatin1String("-")) action->setSeparator(true);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
    }
    SetTag(action, tag);
    SetOnClick(action, std::move(onClick));
    return action;
}

QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut, int tag, std::function<void()> onClick) {
    // The menu owns the item; no hint is passed, so menu items get no status or tool tip.
    QAction* action = NewAction(menu, name, caption, shortcut, {}, tag, std::move(onClick));
    menu->addAction(action);
    return action;
}

QMenu* AddSubMenu(QWidget* parentMenuOrBar, const QString& name, const QString& caption, int tag) {
    auto* menu = new QMenu(caption, parentMenuOrBar);
    // The name and tag go on the menu's header action, not on the QMenu itself.
    QAction* header = menu->menuAction();
    header->setObjectName(name);
    SetTag(header, tag);
    // A parent that is neither a menu bar nor a menu still owns the menu, but the menu is shown in
    // neither.
    if (auto* bar = qobject_cast<QMenuBar*>(parentMenuOrBar))
        bar->addMenu(menu);
    else if (auto* parent = qobject_cast<QMenu*>(parentMenuOrBar))
        parent->addMenu(menu);
    return menu;
}

QToolButton* AddToolButton(QToolBar* bar, const QString& name, QAction* action) {
    auto* button = new QToolButton(bar);
    button->setObjectName(name);
    // The button takes its text, icon, tip, enabled state and click from the action.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

// Returns at once; the menu stays open without blocking.
void PopupAt(QMenu* menu, const QPoint& screenPoint) { menu->popup(screenPoint); }
