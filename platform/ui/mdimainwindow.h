// The multiple-document main window: child forms in a client area, a menu bar, a tool bar and a
// status bar showing the application's hint. Child forms are found by component name (ignoring
// case) or created through the form registry, shown maximised, one instance per form.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/ui/tform.h"

class QKeySequence;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QToolBar;
class TForm;

class MdiMainWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit MdiMainWindow(QWidget* parent = nullptr);
    ~MdiMainWindow() override;

    QMdiArea* ClientArea() const { return area_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QStatusBar* StatusBar() const { return statusBar(); }

    // Finds an open form by component name or creates it through the form registry; then it is
    // a maximised child, shown and in front (a form marked OwnWindow is shown as a window of its
    // own instead). nullptr when no form of that name can be made.
    TForm* OpenChildForm(const QString& name);
    // Makes an existing form a child window (maximised, shown, in front).
    void AddChildForm(TForm* form);
    // Makes a form a child window without showing it (its Show shows the frame).
    void AdoptChildForm(TForm* form);
    TForm* FindChildForm(const QString& name) const;
    QList<TForm*> ChildForms() const;  // in the order they were opened
    TForm* ActiveChildForm() const;

    // Window commands.
    void Cascade();
    void Tile();
    void ArrangeIcons();
    void MinimizeAll();  // from the last to the first
    void CloseActive();
    void CloseAll();  // from the last to the first
    // Closes every child for good, from the last to the first, each through its own close query
    // and OnClose; the first that refuses stops it (those before it are gone) and false comes back.
    bool CloseChildren();

    // The menu that lists the open child windows below its own items.
    void SetWindowMenu(QMenu* menu);
    QMenu* WindowMenu() const { return windowMenu_; }

    // Shows the application's hint (the default hint handler).
    void ShowHint(const QString& hint);

    // Closing the main window: the children are closed first (one that refuses keeps the
    // program running), then its own close query, then OnClose (caNone or an EAbort keeps the
    // program running). Closing it ends the program.
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void(TCloseAction& action)> OnClose;

    // A key that the menu binds is the window's in front when that window binds it too (Ctrl+F
    // is 估價單 on the menu, 第一筆 on the pop-up of the data windows and on the till): first an
    // action of the window for its control in focus, then this, which does what the key means
    // for the control in focus and tells whether it took the key.
    std::function<bool(QWidget* focus, const QKeySequence& key)> OnFrontKey;

  protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void subWindowActivated(QMdiSubWindow* window);
    void fillWindowMenu();
    // An enabled shortcut of the menu (an action of this window) is `key`.
    bool menuBinds(const QKeySequence& key) const;
    // The window in front does what `key` means for its control in focus; false when it has no
    // use for the key.
    bool frontTakes(const QKeySequence& key);

    QMdiArea* area_;
    QToolBar* toolBar_;
    QMenu* windowMenu_ = nullptr;
    QList<QAction*> windowListActions_;
    QPointer<TForm> activeForm_;
};
