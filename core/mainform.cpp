// The main window: menu and tool bar from the menu map, sign-in and company switch, granted
// items, the start-up clean-up, the window and help commands, the shared popups and the close.
#include "core/mainform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QTabWidget>
#include <QToolBar>
#include <algorithm>

#include "core/aboutbox.h"
#include "core/bindtable.h"
#include "core/dbengineerrmsg.h"
#include "core/econverterror.h"
#include "core/helpviewer.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/sharedroutines.h"
#include "core/signin.h"
#include "core/stockupdates.h"
#include "core/tivhook.h"
#include "core/userlogin.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/actions.h"
#include "platform/ui/application.h"
#include "platform/ui/component.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/tform.h"
#include "platform/ui/waitcursor.h"

// Set by the constructor and cleared by the destructor only while it still points at that window.
TMainForm* MainForm = nullptr;

namespace {

const QString kProduct = QStringLiteral("Merivo");

// Tool buttons left to right: number, hint, the menu item whose handler and caption they share.
// 6, 10 and 13 are the separators.
struct ToolButtonDef {
    // Tool button number, 1..16; it is also the index plus one in toolButtons_.
    int number;
    // Shown as both the action's text and its tooltip.
    const char* hint;
    // Upper-cased it is the key into defs_; empty marks a separator.
    const char* item;
    // The one character drawn on the button; buttons 14 to 16 use standard icons instead.
    const char* glyph = "";
};
// The numbers cover 1..16 with none missing, so each slot of toolButtons_ is filled.
const ToolButtonDef kToolButtons[] = {
    {1, "客戶基本資料", "miCustomerMngr", "客"},
    {2, "廠商基本資料", "miFactoryMngr", "廠"},
    {3, "產品基本資料", "miGoodsMngr", "產"},
    {6, "", ""},
    {4, "報價單", "miReplyForm", "報"},
    {5, "銷貨單", "miSaleSiip", "銷"},
    {7, "進貨單", "miProductInForm", "進"},
    {8, "詢價單", "miQueryForm", "詢"},
    {9, "產品庫存查詢", "miStockQuery", "庫"},
    {10, "", ""},
    {11, "應收訂金", "miGetCash", "收"},
    {12, "應付訂金", "miPayCash", "付"},
    {13, "", ""},
    {14, "刪除所有子視窗", "N8"},
    {15, "視窗並列顯示", "WindowCascadeItem"},
    {16, "關閉目前作用視窗", "FileCloseItem"},
};
// The buttons a permission row may enable, in the order they are tried.
const int kGrantableButtons[] = {1, 2, 3, 4, 5, 7, 8, 9, 11, 12};

// Each statement replaces NULL tax, discount or starting quantity with 0; runCleanUp runs them in
// this order.
const char* const kCleanUp[] = {
    "Update Indata Set Tax=0 Where Tax is NULL",
    "Update Indata Set Discount=0 Where Discount is Null",
    "Update Indatab Set Tax=0 Where Tax is NULL",
    "Update Indatab Set Discount=0 Where Discount is Null",
    "Update Outdata Set Tax=0 Where Tax is NULL",
    "Update Outdata Set Discount=0 Where Discount is Null",
    "Update Outdatb Set Tax=0 Where Tax is NULL",
    "Update Outdatb Set Discount=0 Where Discount is Null",
    "Update STOCK Set STARTQTY=0 Where STARTQTY is Null",
};

// Names are matched without regard to case: items_ and defs_ are keyed by the upper-cased name.
QString key(const QString& name) { return name.toUpper(); }

// The buttons show no caption: one character of their function tells them apart.
QIcon glyphIcon(const QString& glyph) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 150));
    // A 30 by 30 rounded square inside the 32-pixel icon, with the character in white bold at 20
    // pixels.
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont f = QApplication::font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, glyph);
    return QIcon(pm);
}

}  // namespace

TMainForm::TMainForm(QWidget* parent) : MdiMainWindow(parent) {
    setObjectName(QStringLiteral("MainForm"));
    // FormCreate replaces this title before the window is in use.
    setWindowTitle(QStringLiteral("Merivo-vu-"));
    resize(1024, 720);

    Database1 = std::make_unique<TDatabase>(QStringLiteral("ZELVAR"), QStringLiteral("Zelvar"));
    Database1->SetParams({QStringLiteral("PASSWORD=PLOVK")});
    const QString shared = AliasConfig::SharedAlias();
    Query1.SetName(QStringLiteral("Query1"));
    Query1.SetDatabaseName(shared);
    Query2.SetName(QStringLiteral("Query2"));
    // Query2 and CHKQUERY are set on alias names given here rather than on the shared alias.
    Query2.SetDatabaseName(QStringLiteral("zelvar"));
    CHKQUERY.SetName(QStringLiteral("CHKQUERY"));
    CHKQUERY.SetDatabaseName(QStringLiteral("ZELVAR"));
    Table1.SetName(QStringLiteral("Table1"));
    BindTable(Table1, shared, QStringLiteral("LOGIN"));
    Table2.SetName(QStringLiteral("Table2"));
    BindTable(Table2, shared, QStringLiteral("LOGINUSE"));
    UNITTable.SetName(QStringLiteral("UNITTable"));
    BindTable(UNITTable, QStringLiteral("ZELVAR"), QStringLiteral("UNIT123.db"));
    Lkupqty.SetName(QStringLiteral("Lkupqty"));
    Lkupqty.SetDatabaseName(QStringLiteral("ZELVAR"));
    // Lkupqty reads the unit names of one good; PopupUnitsOf fills its GOODSID before opening it.
    Lkupqty.SQL().Add(QStringLiteral("Select Unit3,Unit2,Unit12,Unit23,Unit1,Goodsid From Goods"));
    Lkupqty.SQL().Add(QStringLiteral("WHERE GOODSID=:GOODSID"));
    Lkupqty.ParamByName(QStringLiteral("GOODSID"))->SetDataType(ftFloat);

    // Other code reaches Query1 and Table2 through SharedDataSets; the destructor clears them only
    // while they still point here.
    SharedDataSets() = {&Query1, &Table2};
    MainForm = this;

    buildMenu();
    buildPopups();
    buildToolBar();
    // The pop-up of the data windows keeps its 第一筆 from the menu's 估價單 (both Ctrl+F) while
    // the control in focus shows records: it goes to the first, as the pop-up's item does. A
    // control that shows none leaves the key to the menu.
    OnFrontKey = [this](QWidget* focus, const QKeySequence& pressed) {
        // Only the key of the pop-up's miFirst is handled here; any other key goes on its way.
        const QAction* first = MenuItem(QStringLiteral("miFirst"));
        if (!first || first->shortcut() != pressed) return false;
        // A dataset found through the focused DBEdit or grid moves to its first record.
        if (TDataSet* ds = focusedDataSet(); ds && ds->Active()) {
            Application::Guard([ds] { ds->First(); });
            return true;
        }
        // A grid of rows without a dataset of its own (a statistics table, a voucher's lines).
        for (QWidget* w = focus; w; w = w->parentWidget()) {
            // Walks up from the focused widget to the first item view; an empty view, or one
            // without a model, declines so the menu gets the key.
            auto* view = qobject_cast<QAbstractItemView*>(w);
            if (!view) continue;
            const QAbstractItemModel* rows = view->model();
            if (!rows || rows->rowCount() == 0) return false;
            // Keeps the current column, or column 0 when there is no current index and column()
            // gives -1.
            view->setCurrentIndex(rows->index(0, std::max(0, view->currentIndex().column())));
            return true;
        }
        return false;
    };
}

TMainForm::~TMainForm() {
    // Children still open go before the connection and tables they use.
    for (TForm* f : ChildForms()) f->Free();
    // FormDestroy releases the hook and the error recorder also on this path.
    FormDestroy();
    if (MainForm == this) MainForm = nullptr;
    // Shared sets that point at another window's query are left alone.
    if (SharedDataSets().query1 == &Query1) SharedDataSets() = {};
}

// --- construction of the menu, popups and tool bar

void TMainForm::buildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto& items = MainMenuItems();
    // First pass: every name used as a parent becomes a submenu; all other entries become plain
    // items.
    QSet<QString> headers;
    for (const MenuItemDef& item : items)
        if (*item.parent) headers.insert(key(item.Parent()));
    QHash<QString, QMenu*> menus;
    for (const MenuItemDef& item : items) {
        // A parent must be listed before its children, since menus holds only the headers already
        // built.
        QWidget* parentWidget = *item.parent
                                    ? static_cast<QWidget*>(menus.value(key(item.Parent())))
                                    : static_cast<QWidget*>(MainMenu1);
        QAction* action = nullptr;
        if (headers.contains(key(item.Name()))) {
            QMenu* menu = AddSubMenu(parentWidget, item.Name(), item.Caption(), item.tag);
            menus.insert(key(item.Name()), menu);
            action = menu->menuAction();
            // miWindows becomes the menu that lists the open child windows.
            if (item.Name() == QStringLiteral("miWindows")) SetWindowMenu(menu);
        } else {
            auto* menu = qobject_cast<QMenu*>(parentWidget);
            const QString name = item.Name();
            action = AddMenuItem(menu, name, item.Caption(),
                                 QKeySequence(QString::fromLatin1(item.shortcut)), item.tag,
                                 [this, name] { ItemClick(name); });
            // The shortcut reaches the item even while its header is closed.
            if (!action->shortcut().isEmpty()) addAction(action);
        }
        // Hidden items stay in items_ and defs_, so lookups and permissions still find them.
        if (item.flags & MenuItemDef::kHidden) action->setVisible(false);
        // A later entry with the same upper-cased name replaces the earlier one in both maps.
        items_.insert(key(item.Name()), action);
        defs_.insert(key(item.Name()), item);
    }
}

void TMainForm::buildPopups() {
    pmOptions = NewNamed<QMenu>("pmOptions", this);
    ActOptions = NewNamed<QObject>("ActOptions", this);
    // The actions enable their items again when the popup is used.
    connect(pmOptions, &QMenu::aboutToShow, this, [this] {
        // Each time the pop-up opens, all its items are enabled again, whatever disabled them
        // before.
        for (QAction* a : pmOptions->actions()) a->setEnabled(true);
    });
    for (const MenuItemDef& item : OptionsPopupItems()) {
        const QString name = item.Name();
        QAction* a = AddMenuItem(pmOptions, name, item.Caption(),
                                 QKeySequence(QString::fromLatin1(item.shortcut)), item.tag,
                                 [this, name] { onOptionAction(name); });
        if (item.flags & MenuItemDef::kHidden) a->setVisible(false);
        items_.insert(key(name), a);
        defs_.insert(key(name), item);
    }

    pmUnit = NewNamed<QMenu>("pmUnit", this);
    // The unit captions are filled just before the menu shows, under Guard so an error there does
    // not stop the popup.
    connect(pmUnit, &QMenu::aboutToShow, this,
            [this] { Application::Guard([this] { pmUnitPopup(); }); });
    int position = 0;
    for (const MenuItemDef& item : UnitPopupItems()) {
        // pos is the item's 0-based place in UnitPopupItems; MenuItem1Click stores pos + 1 as
        // UNITID.
        const int pos = position++;
        QAction* a = AddMenuItem(pmUnit, item.Name(), item.Caption(), {}, item.tag,
                                 [this, pos] { MenuItem1Click(pos); });
        items_.insert(key(item.Name()), a);
        defs_.insert(key(item.Name()), item);
    }
}

void TMainForm::buildToolBar() {
    QToolBar* bar = ToolBar();
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // One slot for each of the 16 numbers.
    toolButtons_.assign(16, nullptr);
    for (const ToolButtonDef& b : kToolButtons) {
        const QString name = QStringLiteral("ToolButton%1").arg(b.number);
        if (!*b.item) {
            QAction* sep = bar->addSeparator();
            sep->setObjectName(name);
            toolButtons_[b.number - 1] = sep;
            continue;
        }
        // The button runs ItemClick with the menu item's name, like the item does, but is enabled
        // and disabled on its own.
        const QString item = QString::fromLatin1(b.item);
        // A button of its own: its state is set apart from the menu item's.
        QAction* a = NewAction(this, name + QStringLiteral("Action"), QString::fromUtf8(b.hint), {},
                               QString::fromUtf8(b.hint), 0, [this, item] { ItemClick(item); });
        // Buttons 14, 15 and 16 take standard window icons; the rest get their drawn character.
        a->setIcon(b.number == 14   ? style()->standardIcon(QStyle::SP_DialogDiscardButton)
                   : b.number == 15 ? style()->standardIcon(QStyle::SP_TitleBarNormalButton)
                   : b.number == 16 ? style()->standardIcon(QStyle::SP_TitleBarCloseButton)
                                    : glyphIcon(QString::fromUtf8(b.glyph)));
        AddToolButton(bar, name, a);
        toolButtons_[b.number - 1] = a;
    }
}

QAction* TMainForm::MenuItem(const QString& name) const { return items_.value(key(name)); }

QAction* TMainForm::ToolButton(int number) const {
    // A number outside 1..16 gives null; a separator slot gives its separator action.
    if (number < 1 || number > static_cast<int>(toolButtons_.size())) return nullptr;
    return toolButtons_[number - 1];
}

// --- creation

void TMainForm::disableControlledItems() {
    // Every real tool button starts disabled; separators are left as they are.
    for (QAction* b : toolButtons_)
        if (b && !b->isSeparator()) b->setEnabled(false);
    // An item starts disabled when its tag is not -1 or its form is not available; sign-in
    // permissions may enable it again later.
    for (auto it = defs_.cbegin(); it != defs_.cend(); ++it)
        if (it->tag != -1 || !ItemAvailable(*it)) items_.value(it.key())->setEnabled(false);
}

bool TMainForm::FormCreate() {
    WaitCursor wait;
    // The recorder first: a database that cannot be opened is recorded with the server's own
    // reason, which the box leaves out.
    if (!frmDBEngineErrMsg) {
        // Made once and hooked before any database work, so the failures below can be recorded.
        frmDBEngineErrMsg = CreateForm<TfrmDBEngineErrMsg>();
        frmDBEngineErrMsg->HookException();
    }
    // The connection stands on the base alias from the start, so a cancelled sign-in still has
    // the company tables of the base alias.
    try {
        // A failed open is recorded, reported and returns false to the caller.
        if (!Database1->Connected()) Database1->Open();
        UNITTable.Open();
    } catch (const EDatabaseError& e) {
        frmDBEngineErrMsg->Record(this, e);
        MessageBox(QStringLiteral("無法開啟資料庫 %1，程式即將結束。\r\n%2")
                       .arg(Database1->AliasName(), e.Message()),
                   kProduct, MB_OK | MB_ICONERROR);
        return false;
    }
    // Built from all menu items before any of them is disabled.
    FunctionList = BuildFunctionList(AllMenuItems());
    disableControlledItems();
    setWindowTitle(kProduct);

    bool signedIn = false;
    {
        // Pending events run before and after the sign-in dialog is made, and the normal cursor is
        // shown while it waits for input.
        Application::ProcessMessages();
        std::unique_ptr<TUSERLOGIN> dialog(CreateForm<TUSERLOGIN>());
        Application::ProcessMessages();
        Application::SetScreenCursor(Application::crDefault);
        dialog->ShowModal();
        // Read before the block ends and the dialog is freed.
        signedIn = dialog->SignedIn();
    }
    // The hourglass comes back for the rest of the start-up.
    Application::SetScreenCursor(Application::crHourGlass);
    Application::ProcessMessages();

    if (signedIn) {
        bool companyNumberOk = true;
        // The company id is checked only to choose what follows; switchCompany runs either way and
        // reports a bad id itself.
        try {
            CompanyAlias(LoginCompID);
        } catch (const EConvertError&) {
            companyNumberOk = false;
        }
        // A company database that cannot be opened ends creation with false.
        if (!switchCompany()) return false;
        // A bad company number returns true with everything still disabled, skipping the window
        // buttons and the clean-up.
        if (companyNumberOk) {
            setWindowTitle(kProduct + QStringLiteral("─") + LoginUserName + QStringLiteral("(") +
                           LoginCompName + QStringLiteral(")"));
            const bool ok = Application::Guard([this] {
                // The ids were typed at the sign-in: bound, so no character of theirs can end
                // the statement.
                Query1.Close();
                Query1.SQL().Clear();
                Query1.SQL().Add(
                    QStringLiteral("SELECT * FROM POWERA WHERE COMPID=:COMPID AND USERID=:USERID"));
                Query1.ParamByName(QStringLiteral("COMPID"))->SetAsString(LoginCompID);
                Query1.ParamByName(QStringLiteral("USERID"))->SetAsString(LoginUserID);
                Query1.Open();
                std::vector<PowerRow> rows;
                for (Query1.First(); !Query1.Eof(); Query1.Next())
                    rows.push_back({Query1.FieldByName("FORMID")->AsString(),
                                    Query1.FieldByName("POWERA")->AsString()});
                Query1.Close();
                EnableGrantedItems(rows);
            });
            // A failed permission read also returns at once, skipping the window buttons and the
            // clean-up.
            if (!ok) return true;
        } else {
            return true;
        }
    }

    // The window buttons 14 to 16 are enabled for everyone, also after a cancelled sign-in.
    for (int n : {14, 15, 16}) ToolButton(n)->setEnabled(true);
    // Under Guard, so an error in the clean-up does not stop the start-up.
    Application::Guard([this] { runCleanUp(); });
    return true;
}

QString TMainForm::CompanyAlias(const QString& compId) {
    bool ok = false;
    // Trimmed, then read as an integer: " 007 " gives "ZELVAR7", and "abc" throws EConvertError.
    const int number = compId.trimmed().toInt(&ok);
    if (!ok) throw EConvertError(QStringLiteral("'%1' 不是有效的整數").arg(compId));
    return QStringLiteral("ZELVAR%1").arg(number);
}

bool TMainForm::switchCompany() {
    // The tables close before the connection they use.
    Table1.Close();
    Table2.Close();
    UNITTable.Close();
    Database1->Close();
    // Starts as the alias already set, so a bad company number reopens that one.
    QString alias = Database1->AliasName();
    try {
        alias = CompanyAlias(LoginCompID);
    } catch (const EConvertError& e) {
        // The connection and the tables come back on the base alias; the rest is skipped.
        Application::Instance()->ShowException(QString::fromStdString(e.what()));
    }
    Database1->SetAliasName(alias);
    try {
        Database1->Open();
        Table1.Open();
        Table2.Open();
        UNITTable.Open();
    } catch (const EDatabaseError& e) {
        // The recorder is checked because this can run before FormCreate has made it.
        if (frmDBEngineErrMsg) frmDBEngineErrMsg->Record(this, e);
        MessageBox(
            QStringLiteral("無法開啟公司資料庫 %1，程式即將結束。\r\n%2").arg(alias, e.Message()),
            kProduct, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TMainForm::runCleanUp() {
    // The statements run in order on the program's SQL path, then StopExpiredGoods runs with this
    // window's connection in the context.
    for (const char* sql : kCleanUp) ExecSQLText(QString::fromLatin1(sql));
    CoreContext ctx = ProgramContext();
    ctx.database = Database1.get();
    StopExpiredGoods(ctx);
}

bool TMainForm::ItemAvailable(const MenuItemDef& item) {
    // An item with no form, and the about box, which ItemClick makes itself, is always available;
    // N12 needs either retail form registered.
    if (!*item.form) return true;
    if (QString::fromLatin1(item.name) == QStringLiteral("miAbout")) return true;
    if (QString::fromLatin1(item.name) == QStringLiteral("N12"))
        return FormRegistry::Registered(QStringLiteral("SRETAIL")) ||
               FormRegistry::Registered(QStringLiteral("RTSSForm"));
    return FormRegistry::Registered(item.Form());
}

void TMainForm::EnableGrantedItems(const std::vector<PowerRow>& rows) {
    const std::vector<MenuItemDef> all = AllMenuItems();
    // GrantedItemNames decides which items the rows grant; this only enables them and never
    // disables.
    for (const QString& name : GrantedItemNames(all, rows, &TMainForm::ItemAvailable))
        if (QAction* a = MenuItem(name)) a->setEnabled(true);
    for (const PowerRow& row : rows) {
        // A row whose right is a single space grants no button.
        if (row.right == QStringLiteral(" ")) continue;
        // A row enables at most one button: the first grantable one whose menu item's caption
        // equals the row's FORMID, and only when that item's form is available.
        for (int number : kGrantableButtons) {
            const ToolButtonDef* def = nullptr;
            for (const ToolButtonDef& b : kToolButtons)
                if (b.number == number) def = &b;
            // def is never null here, since every grantable number is also in kToolButtons.
            const MenuItemDef item = defs_.value(key(QString::fromLatin1(def->item)));
            if (item.Caption() != row.formId) continue;
            if (ItemAvailable(item)) ToolButton(number)->setEnabled(true);
            break;
        }
    }
}

// --- menu handlers

void TMainForm::ItemClick(const QString& name) {
    // Names not in defs_ are ignored.
    if (!defs_.contains(key(name))) return;
    const MenuItemDef item = defs_.value(key(name));
    const QString n = item.Name();
    if (n == "miExitItem") {
        close();
    } else if (n == "miPrintSetup") {
        printSetup();
    } else if (n == "miContext") {
        // F1 on a form opens its own topic; otherwise the contents.
        TForm* active = ActiveChildForm();
        if (active && active->HelpContext() > 0)
            THelpViewer::ShowContext(active->HelpContext());
        else
            THelpViewer::ShowContents();
    } else if (n == "miIndex") {
        THelpViewer::ShowIndex();
    } else if (n == "IP1") {
        showLocalAddress();
    } else if (n == "WindowCascadeItem") {
        Cascade();
    } else if (n == "WindowTileItem") {
        Tile();
    } else if (n == "WindowArrangeItem") {
        ArrangeIcons();
    } else if (n == "WindowMinimizeItem") {
        MinimizeAll();
    } else if (n == "FileCloseItem") {
        CloseActive();
    } else if (n == "N8") {
        CloseAll();
    } else if (n == "miDataPack") {
        // Data packing keeps the shared data open; backup and restore close it while their dialog
        // runs.
        openModal(item, false);
    } else if (n == "miBackup" || n == "miRestore") {
        openModal(item, true);
    } else if (n == "miAbout") {
        // An open about box is used again, otherwise one is made; either way it is freed after
        // ShowModal returns.
        TForm* box = TForm::FindForm(item.Form());
        if (!box) box = CreateForm<TAboutBox>();
        const std::unique_ptr<TForm, void (*)(TForm*)> freed(box, [](TForm* f) { f->Free(); });
        box->ShowModal();
    } else if (*item.form) {
        // Any other item that has a form opens it.
        openItemForm(item);
    }
}

void TMainForm::openItemForm(const MenuItemDef& item) {
    const QString n = item.Name();
    if (n == "miSaleSilpPrn") {
        // The caption selects the document kind of the slip print dialog; an open one keeps its
        // own.
        if (TForm* open = TForm::FindForm(QStringLiteral("QPG4FORM"))) {
            AddChildForm(open);
            return;
        }
        TForm* form = FormRegistry::Create(QStringLiteral("QPG4FORM"));
        // No form registered under that name: nothing opens.
        if (!form) return;
        form->SetCaption(QStringLiteral("銷貨單列印條件"));
        AddChildForm(form);
        return;
    }
    if (n == "N12") {
        // An open RTSSForm or CHANGEAForm is passed to AddChildForm in place of opening SRETAIL.
        for (const char* name : {"RTSSForm", "CHANGEAForm"})
            if (TForm* open = TForm::FindForm(QString::fromLatin1(name))) {
                AddChildForm(open);
                return;
            }
        OpenChildForm(QStringLiteral("SRETAIL"));
        return;
    }
    // A normal-window form is found or made with false, marked by the property, maximised, shown
    // and brought to the front.
    if (item.flags & MenuItemDef::kNormalWindow) {
        TForm* form = TForm::FindForm(item.Form());
        if (!form) form = FormRegistry::Create(item.Form(), false);
        if (!form) return;
        form->setProperty("normalWindow", true);
        form->SetWindowState(wsMaximized);
        form->Show();
        form->BringToFront();
        return;
    }
    OpenChildForm(item.Form());
}

void TMainForm::openModal(const MenuItemDef& item, bool closeSharedData) {
    // An item whose form is not registered does nothing.
    if (!FormRegistry::Registered(item.Form())) return;
    // The open state of both log tables is noted, so restore reopens only the tables that were
    // open.
    const bool loginOpen = Table1.Active();
    const bool useOpen = Table2.Active();
    Table1.Close();
    Table2.Close();
    if (closeSharedData && NonShareData) NonShareData->CloseAll();
    auto restore = [&] {
        if (closeSharedData && NonShareData) NonShareData->OpenAll();
        Table1.SetActive(loginOpen);
        Table2.SetActive(useOpen);
    };
    try {
        TForm* found = TForm::FindForm(item.Form());
        // The dialog, found or made, is freed when the try block is left, before restore runs on
        // either path.
        const std::unique_ptr<TForm, void (*)(TForm*)> dialog(
            found ? found : FormRegistry::Create(item.Form(), false), [](TForm* f) {
                if (f) f->Free();
            });
        if (dialog) {
            if (closeSharedData) {
                // For backup and restore the page of the chosen task is selected when both widgets
                // exist.
                auto* pages = dialog->Component<QTabWidget>(QStringLiteral("pcBackupTask"));
                QWidget* tab = dialog->Component<QWidget>(item.Name() == "miBackup"
                                                              ? QStringLiteral("tbsBackup")
                                                              : QStringLiteral("tbsRestore"));
                if (pages && tab) pages->setCurrentWidget(tab);
            }
            dialog->ShowModal();
        }
    } catch (...) {
        // The tables come back even when the dialog throws, and the exception then goes on.
        restore();
        throw;
    }
    restore();
}

void TMainForm::printSetup() {
    try {
        QPrinter printer;
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
    } catch (...) {
        // Any exception while setting up the printer only shows this message.
        MessageBox(QStringLiteral("列表機未啟動或設定出現問題 !!"), kProduct,
                   MB_OK | MB_ICONINFORMATION);
    }
}

void TMainForm::showLocalAddress() {
    try {
        // The first eight characters of GetMyIP's text are turned into the address by HexToIPStr.
        const QString address = HexToIPStr(GetMyIP().left(8));
        MessageBox(QStringLiteral("取得本機之IP位址為： [ %1 ]").arg(address), kProduct,
                   MB_OK | MB_ICONINFORMATION);
    } catch (...) {
        // The address is a convenience: a host without one just shows nothing.
    }
}

TDataSet* TMainForm::focusedDataSet() const {
    QWidget* focused = QApplication::focusWidget();
    TDataSource* source = nullptr;
    // A focused DBEdit's own source comes first; otherwise the nearest DBGrid among the focused
    // widget and its parents.
    if (auto* e = qobject_cast<DBEdit*>(focused)) source = e->DataSource();
    for (QWidget* w = focused; w && !source; w = w->parentWidget())
        if (auto* g = qobject_cast<DBGrid*>(w)) source = g->DataSource();
    return source ? source->DataSet() : nullptr;
}

void TMainForm::onOptionAction(const QString& name) {
    QWidget* focused = QApplication::focusWidget();
    if (name == "miCopy" || name == "miCut" || name == "miPaste") {
        // The clipboard items act only on a QLineEdit in focus.
        auto* edit = qobject_cast<QLineEdit*>(focused);
        if (!edit) return;
        if (name == "miCopy") edit->copy();
        if (name == "miCut") edit->cut();
        if (name == "miPaste") edit->paste();
        return;
    }
    TDataSet* ds = focusedDataSet();
    // Without an active dataset in focus the navigation and edit items do nothing.
    if (!ds || !ds->Active()) return;
    if (name == "miFirst") ds->First();
    if (name == "miPrior") ds->Prior();
    if (name == "miNext") ds->Next();
    if (name == "miLast") ds->Last();
    if (name == "miInsert") ds->Insert();
    if (name == "miDelete") ds->Delete();
    if (name == "miEdit") ds->Edit();
    if (name == "miPost") ds->Post();
    if (name == "miCancel") ds->Cancel();
    if (name == "miRefresh") ds->Refresh();
}

void TMainForm::PopupUnitsOf(TDataSet& lines, const QPoint& at) {
    // UnitLines is remembered for MenuItem1Click, and Lkupqty is reopened for the good on the
    // current line before the popup opens.
    UnitLines = &lines;
    Lkupqty.Close();
    Lkupqty.ParamByName(QStringLiteral("GOODSID"))
        ->SetValue(lines.FieldValue(QStringLiteral("GOODSID")));
    Lkupqty.Open();
    pmUnit->popup(at);
}

void TMainForm::pmUnitPopup() {
    // With no row for the good the captions hold only the size suffixes.
    const bool has = Lkupqty.Active() && !Lkupqty.IsEmpty();
    auto unit = [&](const char* field) {
        return has ? Lkupqty.FieldByName(QString::fromLatin1(field))->AsString() : QString();
    };
    MenuItem(QStringLiteral("MenuItem1"))->setText(unit("UNIT1") + QStringLiteral(" (大)"));
    MenuItem(QStringLiteral("MenuItem2"))->setText(unit("UNIT2") + QStringLiteral(" (中)"));
    MenuItem(QStringLiteral("MenuItem3"))->setText(unit("UNIT3") + QStringLiteral(" (小)"));
    // The three unit items are enabled each time the popup opens.
    for (const char* n : {"MenuItem1", "MenuItem2", "MenuItem3"})
        MenuItem(QString::fromLatin1(n))->setEnabled(true);
}

void TMainForm::MenuItem1Click(int position) {
    if (!UnitLines) return;
    // Puts the lines into edit mode unless they are already being edited or inserted; the value is
    // not posted here.
    if (UnitLines->State() != dsEdit && UnitLines->State() != dsInsert) UnitLines->Edit();
    // The first unit item writes 1, the second 2 and the third 3.
    UnitLines->FieldByName(QStringLiteral("UNITID"))->SetAsInteger(position + 1);
}

// --- closing

bool TMainForm::FormClose() {
    // No is the default button; any answer but Yes keeps the program running.
    if (MessageBox(QStringLiteral("確定要離開？"), kProduct,
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION) != IDYES)
        return false;
    // Only when LoginID is not -1 is a sign-in row stamped.
    if (LoginID != -1) {
        Table1.Close();
        // Reopened so the search sees the current rows of LOGIN.
        Table1.Open();
        if (Table1.Locate(QStringLiteral("LOGINID"), LoginID)) {
            Table1.Edit();
            // The sign-out time goes into the row of this sign-in; if no row is found, nothing is
            // written.
            Table1.FieldByName(QStringLiteral("LOGOUTDATE"))->SetAsString(LogTimeText());
            Table1.Post();
        }
    }
    return true;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // The children first: a document still being typed refuses, and then the program goes on
    // with nothing stamped. They go while the connection they use still stands.
    bool accept = CloseChildren();
    // The exit question and the sign-out stamp come only after every child has closed.
    if (accept) Application::Guard([&] { accept = FormClose(); });
    if (!accept) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::FormDestroy() {
    // The hook is released before the error recorder is deleted.
    ReleaseHookDll();
    // Its destruction puts the previous database-error hook back.
    delete frmDBEngineErrMsg;
    frmDBEngineErrMsg = nullptr;
}
