// TMainForm: the multiple-document frame of the program. It owns the company connection, the
// shared-alias query of the statement runners, the sign-in and usage-log tables, the menu and tool
// bar built from the menu map, and the shared popups; its creation signs the user in, switches the
// connection to the user's company, enables the granted items and runs the start-up clean-up.
#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "core/menumap.h"
#include "core/permissions.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/db/dataset/table.h"
#include "platform/ui/mdimainwindow.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class TForm;
class TfrmDBEngineErrMsg;

class TMainForm : public MdiMainWindow {
    Q_OBJECT
  public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The creation steps: sign-in, company switch, caption, granted items, clean-up statements and
    // the expiry pass. False when the company's database cannot be opened: the program ends.
    bool FormCreate();
    // The close question and the sign-out stamp; false keeps the program running.
    bool FormClose();
    void FormDestroy();

    // Enables the items the rows grant (and the first tool button of each caption).
    void EnableGrantedItems(const std::vector<PowerRow>& rows);
    // An item can do its work: it opens no form, or its form exists in this build.
    static bool ItemAvailable(const MenuItemDef& item);

    QAction* MenuItem(const QString& name) const;  // main menu and popup items by name
    QAction* ToolButton(int number) const;         // ToolButton1..ToolButton16
    // Runs the click handler of a menu item as the user's click does.
    void ItemClick(const QString& name);

    // The company alias of a company number: "ZELVAR" + its integer value ("012" -> ZELVAR12).
    // Raises EConvertError for a number that is not one.
    static QString CompanyAlias(const QString& compId);

    // --- components other forms use
    std::unique_ptr<TDatabase> Database1;
    TQuery Query1;     // shared alias: the runners' query
    TQuery Query2;     // company: the expiry pass
    TQuery CHKQUERY;   // company: document numbering
    TTable Table1;     // LOGIN
    TTable Table2;     // LOGINUSE
    TTable UNITTable;  // UNIT123
    TQuery Lkupqty;    // the three unit names of one goods row
    // The lines dataset a document form bound Lkupqty to; the unit popup writes its UNITID.
    TDataSet* UnitLines = nullptr;
    QMenuBar* MainMenu1 = nullptr;
    QMenu* pmUnit = nullptr;
    QMenu* pmOptions = nullptr;
    QObject* ActOptions = nullptr;
    // The hidden form that records database errors; lives until the main window goes.
    TfrmDBEngineErrMsg* frmDBEngineErrMsg = nullptr;

    void pmUnitPopup();
    // Offers the units of the goods on the current line of `lines` at `at`; the one picked goes
    // into that line.
    void PopupUnitsOf(TDataSet& lines, const QPoint& at);
    void MenuItem1Click(int position);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void buildPopups();
    void buildToolBar();
    void disableControlledItems();
    bool switchCompany();
    void runCleanUp();
    void openItemForm(const MenuItemDef& item);
    void openModal(const MenuItemDef& item, bool closeSharedData);
    void printSetup();
    void showLocalAddress();
    void onOptionAction(const QString& name);
    // The dataset of the control in focus (a bound edit, or a data grid holding the focus).
    TDataSet* focusedDataSet() const;

    QHash<QString, QAction*> items_;     // by component name, upper case
    QHash<QString, MenuItemDef> defs_;   // by component name, upper case
    std::vector<QAction*> toolButtons_;  // index 0 = ToolButton1
};

// The main window of the running program; nullptr before it is made.
extern TMainForm* MainForm;
