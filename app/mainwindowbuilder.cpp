// The main window as the program starts it: title, a file and a window menu, the tool bar with
// the window commands, and the status bar.
#include "mainwindowbuilder.h"

#include <QMenuBar>
#include <QToolBar>

#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/mdimainwindow.h"

// Returns the new window without showing it; each menu and tool-bar handler captures the window
// pointer w.
MdiMainWindow* BuildMainWindow() {
    auto* w = new MdiMainWindow;
    w->setObjectName(QStringLiteral("MainForm"));
    w->setWindowTitle(QStringLiteral("Merivo"));
    w->resize(1024, 768);

    // The file menu holds only the exit item here.
    QMenu* file =
        AddSubMenu(w->menuBar(), QStringLiteral("miBaseData"), QStringLiteral("基本檔案(&F)"), -1);
    // Ctrl+Q closes the whole main window, unlike Ctrl+Alt+Q below, which closes only the active
    // child window.
    AddMenuItem(file, QStringLiteral("miExitItem"), QStringLiteral("離開(&X)"),
                QKeySequence(Qt::CTRL | Qt::Key_Q), -1, [w] { w->close(); });

    QMenu* windows =
        AddSubMenu(w->menuBar(), QStringLiteral("miWindows"), QStringLiteral("視窗(&W)"), -1);
    AddMenuItem(windows, QStringLiteral("WindowCascadeItem"), QStringLiteral("重疊顯示(&C)"), {},
                -1, [w] { w->Cascade(); });
    AddMenuItem(windows, QStringLiteral("WindowTileItem"), QStringLiteral("非重疊顯示(&T)"), {}, -1,
                [w] { w->Tile(); });
    AddMenuItem(windows, QStringLiteral("WindowArrangeItem"), QStringLiteral("排列圖示(&A)"), {},
                -1, [w] { w->ArrangeIcons(); });
    AddMenuItem(windows, QStringLiteral("WindowMinimizeItem"),
                QStringLiteral("所有視窗縮到最小(&I)"), {}, -1, [w] { w->MinimizeAll(); });
    // This action and the next are kept so that the same actions go on the tool bar, sharing their
    // handlers and the status tips set below.
    QAction* closeActive =
        AddMenuItem(windows, QStringLiteral("FileCloseItem"), QStringLiteral("關閉視窗(&L)"),
                    QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q), -1, [w] { w->CloseActive(); });
    QAction* closeAll = AddMenuItem(windows, QStringLiteral("N8"), QStringLiteral("關閉所有子視窗"),
                                    {}, -1, [w] { w->CloseAll(); });
    w->SetWindowMenu(windows);

    // Cascade gets a second action for the tool bar, with its own status tip; the menu's cascade
    // item is not reused.
    QAction* cascade = NewAction(w, QStringLiteral("actCascade"), QStringLiteral("重疊顯示"), {},
                                 QStringLiteral("視窗並列顯示"), -1, [w] { w->Cascade(); });
    closeAll->setStatusTip(QStringLiteral("刪除所有子視窗"));
    closeActive->setStatusTip(QStringLiteral("關閉目前作用視窗"));
    // The buttons are added in the order close all, cascade, close active.
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton14"), closeAll);
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton15"), cascade);
    AddToolButton(w->ToolBar(), QStringLiteral("ToolButton16"), closeActive);
    return w;
}
