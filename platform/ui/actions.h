// Menu items and actions as forms declare them: caption with "&" accelerator, shortcut, hint, Tag,
// Enabled, Visible and a click handler (run through the application's exception path). A menu item
// and a tool button built on the same QAction share caption, state and handler.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QString>
#include <functional>

class QToolBar;
class QToolButton;

// A named action owned by owner. A caption "-" makes a separator (it keeps its name and Tag).
QAction* NewAction(QObject* owner, const QString& name, const QString& caption,
                   const QKeySequence& shortcut = {}, const QString& hint = {}, int tag = 0,
                   std::function<void()> onClick = {});

// A menu item added to menu (or a separator for "-").
QAction* AddMenuItem(QMenu* menu, const QString& name, const QString& caption,
                     const QKeySequence& shortcut = {}, int tag = 0,
                     std::function<void()> onClick = {});

// A sub-menu whose header item carries name and Tag.
QMenu* AddSubMenu(QWidget* parentMenuOrBar, const QString& name, const QString& caption,
                  int tag = 0);

// Replaces the click handler of an action.
void SetOnClick(QAction* action, std::function<void()> onClick);

// A tool button for an action on a tool bar (the hint shows as tool tip and status text).
QToolButton* AddToolButton(QToolBar* bar, const QString& name, QAction* action);

// Pops the menu up at a point on the screen; returns at once.
void PopupAt(QMenu* menu, const QPoint& screenPoint);
