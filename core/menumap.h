// The main menu as data: every item with its code, parent, component name, caption, shortcut,
// level (Tag) and the form it opens. The captions are what POWERA stores, so they are kept here
// once, character for character, and the menu, the permission list and the seed rows are all
// built from this table.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

struct MenuItemDef {
    // How a handler shows its form.
    enum Flags {
        kShown = 1,         // brought to the front after maximising
        kNormalWindow = 2,  // a top-level window, hidden rather than freed when closed
        kModal = 4,         // a modal dialog, freed after use
        kSpecial = 8,       // a handler of its own
        kHidden = 16,       // not visible
    };
    int code;              // the number FunctionList shows and the keypad search matches
    const char* parent;    // component name of the header it belongs to; "" for the menu bar
    const char* name;      // component name
    const char* caption;   // with its "&" accelerator; "-" for a separator
    const char* shortcut;  // QKeySequence text; "" for none
    int tag;               // -1 not permission-controlled, 0/1 whole function, 2..5 by rights
    const char* form;      // component name of the form it opens; "" for none
    int flags;

    QString Caption() const { return QString::fromUtf8(caption); }
    QString Name() const { return QString::fromUtf8(name); }
    QString Parent() const { return QString::fromUtf8(parent); }
    QString Form() const { return QString::fromUtf8(form); }
};

// The main menu in component order, then the items of the two popup menus pmOptions and pmUnit.
const std::vector<MenuItemDef>& MainMenuItems();
const std::vector<MenuItemDef>& OptionsPopupItems();
const std::vector<MenuItemDef>& UnitPopupItems();
// All three lists in the order FunctionList takes them.
std::vector<MenuItemDef> AllMenuItems();
