// Menu items, actions and tool buttons: captions with accelerators, shortcuts, hints, tags, shared
// state between a menu item and its tool button, popups, the window list, cursors and the font.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "platform/ui/mdimainwindow.h"
#include "platform/ui/tform.h"
#include "platform/ui/waitcursor.h"

namespace {

TEST(Menus, ItemsCarryTagShortcutHintAndShareStateWithTheirToolButton) {
    MdiMainWindow main;
    QMenu* sales = AddSubMenu(main.menuBar(), "miProductOut", "銷貨(&O)", 1);
    int clicks = 0;
    // The handler counts every trigger, whichever control fires it, so the action and its tool
    // button can be checked against one counter.
    QAction* slip = AddMenuItem(sales, "miSaleSiip", "銷貨單(&S)", QKeySequence("Ctrl+O"), 3,
                                [&] { ++clicks; });
    // A caption of "-" gives a separator rather than a clickable item, as checked below.
    QAction* sep = AddMenuItem(sales, "miLin41", "-", {}, 0);
    slip->setStatusTip("銷貨單");
    // The button is built on the action itself, so the action's enabled and visible states carry
    // over to it.
    QToolButton* button = AddToolButton(main.ToolBar(), "ToolButton5", slip);

    EXPECT_EQ(Tag(sales->menuAction()), 1);
    EXPECT_EQ(Tag(slip), 3);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(Tag(sep), 0);
    EXPECT_EQ(slip->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // The lookup goes by the object name given at creation and ignores letter case: "MISALESIIP"
    // finds "miSaleSiip" and "toolbutton5" finds "ToolButton5".
    EXPECT_EQ(FindComponent(&main, "MISALESIIP"), slip);
    EXPECT_EQ(FindComponent(&main, "toolbutton5"), button);

    slip->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    slip->setEnabled(true);
    button->click();
    slip->trigger();
    // One click on the button plus one trigger of the action make 2, so both paths reach the same
    // handler.
    EXPECT_EQ(clicks, 2);
    SetOnClick(slip, [&] { clicks += 10; });  // the handler is replaced, not added
    slip->trigger();
    // The total is 2 + 10 = 12, not 2 + 1 + 10, because the first handler no longer runs.
    EXPECT_EQ(clicks, 12);
    slip->setVisible(false);
    EXPECT_FALSE(button->isVisible());
}

TEST(Menus, PopupOpensAtThePointGiven) {
    QMenu popup;
    AddMenuItem(&popup, "MenuItem1", "大");
    PopupAt(&popup, QPoint(402, 290));
    EXPECT_TRUE(popup.isVisible());
    // The menu's top-left corner lands exactly on the point given, with no offset.
    EXPECT_EQ(popup.pos(), QPoint(402, 290));
    popup.close();
}

TEST(Menus, WindowMenuListsTheOpenChildren) {
    MdiMainWindow main;
    QMenu* windows = AddSubMenu(main.menuBar(), "miWindows", "視窗(&W)", -1);
    AddMenuItem(windows, "WindowCascadeItem", "重疊顯示(&C)", {}, -1);
    // Once set as the window menu, it rebuilds its list of open children each time it is about to
    // show.
    main.SetWindowMenu(windows);
    main.show();
    for (const char* caption : {"銷貨單", "進貨單"}) {
        auto* form = new TForm;
        form->SetCaption(caption);
        main.AddChildForm(form);
    }
    // Emitting the signal by hand rebuilds the list without opening the menu on screen.
    emit windows->aboutToShow();
    QStringList texts;
    for (QAction* a : windows->actions())
        if (!a->isSeparator()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"重疊顯示(&C)", "&1 銷貨單", "&2 進貨單"}));
    EXPECT_TRUE(windows->actions().last()->isChecked());  // the active one
    // The four actions are the cascade item, one separator and the two windows, so index 2 is "&1
    // 銷貨單", the first child added.
    windows->actions()[2]->trigger();
    EXPECT_EQ(main.ActiveChildForm()->Caption(), "銷貨單");
    emit windows->aboutToShow();  // listed again, not twice
    // A second rebuild replaces the window entries instead of appending another set, so the count
    // stays at 4.
    EXPECT_EQ(windows->actions().size(), 4);
}

TEST(ApplicationObject, CursorIsOneSettingAndWaitCursorRestoresIt) {
    EXPECT_EQ(Application::ScreenCursor(), Application::crDefault);
    {
        WaitCursor wait;
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor sql(Application::crSQLWait);
            // A nested cursor of another kind shows on top, and the outer one comes back when the
            // inner guard leaves scope.
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
        }
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Application::SetScreenCursor(Application::crHourGlass);
    Application::SetScreenCursor(Application::crHourGlass);
    Application::SetScreenCursor(Application::crDefault);
    // Two hourglass settings are undone by a single default one, so the screen cursor is one value
    // and not a stack.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ApplicationObject, TraditionalChineseFontIsChosenWhenInstalled) {
    // The check only makes sense where this font is installed, so the test is skipped on other
    // machines.
    if (!QFontDatabase::families().contains("Noto Sans CJK TC")) GTEST_SKIP();
    EXPECT_EQ(Application::ChooseUiFont(), "Noto Sans CJK TC");
    EXPECT_EQ(QApplication::font().family(), "Noto Sans CJK TC");
    const QFontMetrics metrics(QApplication::font());
    // Each character used by the program's screens must have a glyph in the chosen font, and a
    // failure reports which one.
    for (QChar c : QString("銷貨單進貨確定要離開"))
        EXPECT_TRUE(metrics.inFont(c)) << QString(c).toStdString();
}

}  // namespace
