// The sign-in log window.
#include "core/loginform.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/bindtable.h"
#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "core/twopages.h"
#include "platform/db/aliasconfig.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

TLOGINFORM::TLOGINFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("LOGINFORM"));
    SetCaption(QStringLiteral("簽入記錄查詢"));
    SetHelpContext(3);
    const QString shared = AliasConfig::SharedAlias();
    Table1.SetName(QStringLiteral("Table1"));
    // Table1 lists every sign-in kept under the shared alias.
    BindTable(Table1, shared, QStringLiteral("LOGIN"));
    Table2.SetName(QStringLiteral("Table2"));
    // Table2 is tied to DataSource1 through LOGINID, so it shows only the functions used in the
    // sign-in that is current in the first grid.
    BindTable(Table2, shared, QStringLiteral("LOGINUSE"), QStringLiteral("LOGINID"), &DataSource1,
              QStringLiteral("LOGINID"));

    auto* layout = new QVBoxLayout(this);
    PageControl1 = NewTwoPages(this, TabSheet1, QStringLiteral("簽入記錄"), TabSheet2,
                               QStringLiteral("使用功能"));
    DBGRIDW1 = NewNamed<DBGrid>("DBGRIDW1", TabSheet1);
    DBGRIDW1->SetColumns({{"LOGINID", "簽入ID"},
                          {"COMPID", "公司編號"},
                          {"USERID", "使用者"},
                          {"LOGINDATE", "簽入時間", 160},
                          {"LOGOUTDATE", "簽出時間", 160}});
    // Both grids only show the logs; the one way to change them is the clearing button.
    DBGRIDW1->SetReadOnly(true);
    DBGRIDW1->SetDataSource(&DataSource1);
    (new QVBoxLayout(TabSheet1))->addWidget(DBGRIDW1);
    DBGRIDW2 = NewNamed<DBGrid>("DBGRIDW2", TabSheet2);
    DBGRIDW2->SetColumns({{"FORMID", "使用功能", 240}, {"RUNTIME", "使用時間", 160}});
    DBGRIDW2->SetReadOnly(true);
    DBGRIDW2->SetDataSource(&DataSource2);
    (new QVBoxLayout(TabSheet2))->addWidget(DBGRIDW2);
    Button1 = NewNamed<QPushButton>("Button1", QStringLiteral("清除所有記錄"), this);
    layout->addWidget(PageControl1);
    layout->addWidget(Button1, 0, Qt::AlignLeft);

    // A double-click on a sign-in switches to the page of the functions it used.
    DBGRIDW1->OnDblClick = [this] { DBGRIDW1DblClick(); };
    connect(Button1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { Button1Click(); }); });
    OnCreate = [this] { FormCreate(); };
    // caFree: closing the window frees the form and its tables.
    OnClose = [](TCloseAction& action) { action = caFree; };
}

void TLOGINFORM::FormCreate() {
    // The log of form use gets an entry under this form's caption.
    LogFormUse(Caption());
    Table1.Open();
    Table2.Open();
}

void TLOGINFORM::DBGRIDW1DblClick() { PageControl1->setCurrentWidget(TabSheet2); }

void TLOGINFORM::Button1Click() {
    // No is the default button; any answer but Yes leaves both logs as they are.
    if (MessageBox(QStringLiteral("確定要清除資料?"), kProductName,
                   MB_YESNO | MB_DEFBUTTON2 | MB_ICONINFORMATION) != IDYES)
        return;
    // The wait cursor lasts until the tables are open again.
    WaitCursor wait;
    // The detail table closes before its master, and both before the deletes; LOGINUSE is emptied
    // before LOGIN, the rows of the detail before those they refer to.
    Table2.Close();
    Table1.Close();
    ExecSQLText(QStringLiteral("DELETE FROM LOGINUSE"));
    ExecSQLText(QStringLiteral("DELETE FROM LOGIN"));
    // The master opens again first, so the detail link has a current row to follow.
    Table1.Open();
    Table2.Open();
}
