// The company form: navigator per company, read-only until an edit starts, passwords stored in
// their encoded form, users deleted with their permissions, and the close refused mid-edit.
#include "core/companyform.h"

#include <QAction>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/cpassform.h"
#include "core/dbchoice.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
#include "core/sharedroutines.h"
#include "core/twopages.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/newnamed.h"

namespace {

// Each pair is an action's object name and its caption; the caption becomes the text, tooltip and
// status tip. showNavigator and Navigate match on the object name, so renaming one here also means
// changing the comparisons there.
const char* const kNavButtons[][2] = {
    {"nbFirst", "第一筆"}, {"nbPrior", "上一筆"}, {"nbNext", "下一筆"}, {"nbLast", "尾筆"},
    {"nbInsert", "新增"},  {"nbDelete", "刪除"},  {"nbEdit", "編輯"},   {"nbPost", "確定"},
    {"nbCancel", "取消"},  {"nbRefresh", "更新"},
};

// True only while the source has a dataset that is in edit or insert state. A source with no
// dataset counts as not editing.
bool editing(const TDataSource& s) {
    return s.DataSet() && (s.DataSet()->State() == dsEdit || s.DataSet()->State() == dsInsert);
}

}  // namespace

TCOMPANYFORM::TCOMPANYFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("COMPANYFORM"));
    SetCaption(QStringLiteral("公司資料"));
    SetHelpContext(2);
    // Auto-edit is off on both sources, so an edit can start only through the navigator's Edit or
    // Insert. Until then DataSource1DataChange keeps the bound controls read-only.
    DataSource1.SetAutoEdit(false);
    DataSource2.SetAutoEdit(false);
    if (NonShareData) DataSource1.SetDataSet(&NonShareData->COMPANY);
    Table1.SetName(QStringLiteral("Table1"));
    // Table1 is USERA on the shared alias, keyed by COMPID against DataSource1's COMPID field. Its
    // user rows follow the company the first page shows.
    BindTable(Table1, AliasConfig::SharedAlias(), QStringLiteral("USERA"), QStringLiteral("COMPID"),
              &DataSource1, QStringLiteral("COMPID"));
    Table1.OnNewRecord = [this](TDataSet* ds) { Table1NewRecord(ds); };
    // Both hooks run Table1BeforeEdit after the state has changed. Its dsInsert test only holds
    // once the insert has begun, which gives an empty password box for a new user and the decoded
    // password for an edited one.
    Table1.AfterInsert = [this](TDataSet*) { Table1BeforeEdit(); };
    Table1.AfterEdit = [this](TDataSet*) { Table1BeforeEdit(); };
    Table1.BeforePost = [this](TDataSet* ds) { Table1BeforePost(ds); };
    Table1.BeforeDelete = [this](TDataSet* ds) { Table1BeforeDelete(ds); };
    Table1.AfterDelete = [this](TDataSet* ds) { Table1AfterDelete(ds); };

    auto* layout = new QVBoxLayout(this);
    DBNavigator971 = NewNamed<QToolBar>("DBNavigator971", this);
    for (const auto& b : kNavButtons) {
        const QString name = QString::fromLatin1(b[0]);
        QAction* a = DBNavigator971->addAction(QString::fromUtf8(b[1]));
        a->setObjectName(name);
        a->setToolTip(QString::fromUtf8(b[1]));
        a->setStatusTip(QString::fromUtf8(b[1]));
        // The name is captured by value, so each action keeps its own button name after the loop
        // variable is gone.
        connect(a, &QAction::triggered, this,
                [this, name] { Application::Guard([&] { Navigate(name); }); });
        // navButtons_ holds the ten navigator actions in table order. The exit action below is
        // kept out of it, so showNavigator never hides exit and Navigate can never run it.
        navButtons_ << a;
    }
    DBNavigator971->addSeparator();
    QAction* exit = DBNavigator971->addAction(QStringLiteral("結束"));
    exit->setObjectName(QStringLiteral("ToolbarButton971"));
    connect(exit, &QAction::triggered, this, [this] { ToolbarButton971Click(); });
    layout->addWidget(DBNavigator971);

    PageControl1 = NewTwoPages(this, TabSheet1, QStringLiteral("公司資料 →"), TabSheet2,
                               QStringLiteral("公司使用者 "));
    layout->addWidget(PageControl1);

    // Builds a DBEdit named "DBEdit" plus the field, binds it to the given source and field, and
    // adds it as a labelled form row. It also registers the edit in edits_ so that
    // DataSource1DataChange locks and unlocks it with the others.
    auto edit = [this](QWidget* parent, QFormLayout* form, TDataSource* source, const char* field,
                       const QString& caption) {
        auto* e = new DBEdit(parent);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        e->SetDataSource(source);
        e->SetDataField(QString::fromLatin1(field));
        form->addRow(caption, e);
        edits_ << e;
        return e;
    };
    // Two short fields to a row, the long addresses and titles across the whole width, so the
    // company fits on one screen.
    auto* companyGrid = new QGridLayout(TabSheet1);
    // A wide field takes a row of its own and spans the three grid columns to the right of its
    // label.
    struct CompanyField {
        const char* field;
        const char* caption;
        bool wide;
    };
    const CompanyField companyFields[] = {
        {"COMPID", "公司編號", false},
        {"COMPNAME", "公司名稱", false},
        {"NAME1", "連絡人一", false},
        {"NAME2", "連絡人二", false},
        {"TELNUM1", "電話一", false},
        {"TELNUM2", "電話二", false},
        {"FAX1", "傳真一", false},
        {"FAX2", "傳真二", false},
        {"AREA", "所屬區域", false},
        {"UNIFORM", "統一編號", false},
        {"ADDRESS1", "公司地址", true},
        {"ADDRESS2", "倉庫地址（送貨地址）", true},
        {"BILLCORP", "發票公司抬頭", true},
        {"BIADDRESS", "發票地址", true},
        {"PREACCNO", "預付帳款會計科目", false},
        {"ADJUSTACCNO", "調整單之會計科目", false},
        {"GETACCNO1", "應收帳款會計科目編號", false},
        {"PAYACCNO1", "應付帳款會計科目編號", false},
        {"GETACCNO2", "應收票據會計科目編號", false},
        {"PAYACCNO2", "應付票據會計科目編號", false},
        {"GOODSIOACCNO", "收發單之會計科目", false},
    };
    // Worked through the list: COMPID takes label column 0 and edit column 1 of row 0, and
    // COMPNAME takes columns 2 and 3 of the same row. The ten short fields fill rows 0 to 4. Each
    // address or title then fills one of rows 5 to 8. The account fields fill rows 9 to 12, and
    // GOODSIOACCNO ends alone at row 12, column 0.
    int row = 0, column = 0;
    for (const CompanyField& f : companyFields) {
        // A wide field that arrives while column 2 is still free first closes the half-filled row.
        // With this list it never happens, because ten short fields come before ADDRESS1.
        if (f.wide && column != 0) ++row, column = 0;
        auto* e = new DBEdit(TabSheet1);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(f.field));
        e->SetDataSource(&DataSource1);
        e->SetDataField(QString::fromLatin1(f.field));
        edits_ << e;
        companyGrid->addWidget(new QLabel(QString::fromUtf8(f.caption), TabSheet1), row, column);
        companyGrid->addWidget(e, row, column + 1, 1, f.wide ? 3 : 1);
        if (f.wide || column == 2)
            ++row, column = 0;
        else
            column = 2;
        // The company id is shown but can never be typed over here.
        if (QString::fromLatin1(f.field) == "COMPID") e->setEnabled(false);
        // Kept so that DataSource1DataChange can test the shown company name.
        if (QString::fromLatin1(f.field) == "COMPNAME") CompanyNameEdit = e;
    }
    // Only the edit columns 1 and 3 take extra width, so the labels keep their natural size. The
    // stretch row below the last field row (row 13 in the trace above) soaks up the spare height
    // and keeps the fields at the top.
    companyGrid->setColumnStretch(1, 1);
    companyGrid->setColumnStretch(3, 1);
    companyGrid->setRowStretch(row + 1, 1);

    auto* users = new QHBoxLayout(TabSheet2);
    auto* userForm = new QFormLayout;
    users->addLayout(userForm, 1);
    // The users page repeats the company name, disabled. It gets its own object name so that it
    // does not share DBEditCOMPNAME with the first page's edit.
    auto* shownName =
        edit(TabSheet2, userForm, &DataSource1, "COMPNAME", QStringLiteral("公司名稱"));
    shownName->setObjectName(QStringLiteral("DBEditCOMPNAME2"));
    shownName->setEnabled(false);
    edit(TabSheet2, userForm, &DataSource2, "USERID", QStringLiteral("使用者名稱"));
    // Not bound to a field. It shows plain text, while PASSWD keeps the stored form.
    // Table1BeforePost is what copies it back into the row.
    PasswordEdit = NewNamed<QLineEdit>("DBEditPASSWD", TabSheet2);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    // "a" + the password fills the field's ten characters: nine is the most a password can keep.
    PasswordEdit->setMaxLength(9);
    PasswordEdit->setReadOnly(true);
    userForm->addRow(QStringLiteral("密碼"), PasswordEdit);
    edit(TabSheet2, userForm, &DataSource2, "NAMEA", QStringLiteral("實際姓名"));
    NoteMemo = NewNamed<DBMemo>("DBMemo1", TabSheet2);
    NoteMemo->SetDataSource(&DataSource2);
    NoteMemo->SetDataField(QStringLiteral("NOTE"));
    NoteMemo->setMaximumHeight(80);
    userForm->addRow(QStringLiteral("備註"), NoteMemo);
    // The check box writes the strings "False" and "True", which fit CANAGREE's five characters.
    // New rows start at "False".
    CANAGREE = new DBChoice(DBChoice::CheckBox, QStringLiteral("零售店長"),
                            {{"False", "False"}, {"True", "True"}}, TabSheet2);
    CANAGREE->setObjectName(QStringLiteral("DBCheckBox1"));
    CANAGREE->SetDataSource(&DataSource2);
    CANAGREE->SetDataField(QStringLiteral("CANAGREE"));
    userForm->addRow(CANAGREE);
    BitBtn1 = NewNamed<QPushButton>("BitBtn1", QStringLiteral("使用權限"), TabSheet2);
    userForm->addRow(BitBtn1);
    // A read-only list of the users, shown through DataSource2, which feeds on Table1.
    DBGRIDW1 = NewNamed<TDBGRIDW>("DBGRIDW1", TabSheet2);
    DBGRIDW1->SetColumns({{"USERID", QStringLiteral("使用者名稱"), 100},
                          {"NAMEA", QStringLiteral("實際姓名"), 100}});
    DBGRIDW1->SetReadOnly(true);
    DBGRIDW1->SetDataSource(&DataSource2);
    users->addWidget(DBGRIDW1, 1);

    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { Application::Guard([this] { PageControl1Change(); }); });
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { BitBtn1Click(); }); });
    // A state change only re-locks the controls. A scroll or a data change also reloads the
    // password box, which loadPassword leaves alone while a user row is being edited.
    for (TDataSource* s : {&DataSource1, &DataSource2})
        s->Subscribe([this](TDataEvent e, TField*, int) {
            if (e == deUpdateState || e == deDataSetScroll || e == deDataSetChange) {
                DataSource1DataChange();
                if (e != deUpdateState) loadPassword();
            }
        });
    OnCreate = [this] { FormCreate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

// The company is located before Table1 opens, so the user rows it opens on belong to the signed-in
// company. The navigator starts on the company page with the reduced button set, and the lock
// state and password box are set once before any event arrives.
void TCOMPANYFORM::FormCreate() {
    LogFormUse(Caption());
    if (NonShareData) NonShareData->COMPANY.Locate(QStringLiteral("COMPID"), LoginCompID);
    Table1.Open();
    navSource_ = &DataSource1;
    showNavigator(false);
    DataSource1DataChange();
    loadPassword();
}

// Example: on the company page for company "001", the buttons first, prior, next, last, insert and
// delete are hidden, leaving edit, post, cancel and refresh. Company "000" also sees the four
// moves. The users page shows all ten.
void TCOMPANYFORM::showNavigator(bool allButtons) {
    // Only the shared management company "000" browses every company; no company adds or
    // deletes one (the data module refuses both).
    const bool browse = allButtons || LoginCompID == QStringLiteral("000");
    for (QAction* a : navButtons_) {
        const QString n = a->objectName();
        bool visible = true;
        if (n == "nbInsert" || n == "nbDelete") visible = allButtons;
        if (n == "nbFirst" || n == "nbPrior" || n == "nbNext" || n == "nbLast") visible = browse;
        a->setVisible(visible);
    }
}

// Reads each action's own visible flag, so the answer holds even before the toolbar is shown.
QStringList TCOMPANYFORM::VisibleNavigatorButtons() const {
    QStringList names;
    for (QAction* a : navButtons_)
        if (a->isVisible()) names << a->objectName();
    return names;
}

// Switching tabs moves the navigator to the other dataset and to that page's button set.
void TCOMPANYFORM::PageControl1Change() {
    const bool users = PageControl1->currentWidget() == TabSheet2;
    navSource_ = users ? &DataSource2 : &DataSource1;
    showNavigator(users);
}

void TCOMPANYFORM::Navigate(const QString& button) {
    // A call by name can do no more than a click on a shown button could. For example, nbInsert is
    // refused on the company page.
    if (!VisibleNavigatorButtons().contains(button)) return;
    TDataSet* ds = navSource_ ? navSource_->DataSet() : nullptr;
    if (!ds) return;
    if (button == "nbFirst") ds->First();
    if (button == "nbPrior") ds->Prior();
    if (button == "nbNext") ds->Next();
    if (button == "nbLast") ds->Last();
    if (button == "nbInsert") ds->Insert();
    // Delete goes through deleteRow so that a user and their rights are removed together.
    if (button == "nbDelete") deleteRow(ds);
    if (button == "nbEdit") ds->Edit();
    if (button == "nbPost") ds->Post();
    if (button == "nbCancel") ds->Cancel();
    if (button == "nbRefresh") ds->Refresh();
}

// Datasets other than Table1 are deleted directly, with no question asked here and no transaction.
void TCOMPANYFORM::deleteRow(TDataSet* ds) {
    if (ds != &Table1) return ds->Delete();
    // Asked wherever the delete would ask, but before its write begins: no question stands while
    // the shared tables are locked.
    if (ds->State() != dsInsert && ds->State() != dsSetKey && !ds->IsEmpty()) ConfirmDelete();
    // The user and the rights stored under their id go together or not at all.
    try {
        // Delete runs BeforeDelete and AfterDelete inside this transaction. The POWERA rows
        // removed by AfterDelete therefore commit or roll back with the USERA row.
        WithTransaction(*TDatabase::ForName(AliasConfig::SharedAlias()), [ds] { ds->Delete(); });
    } catch (const EAbort&) {
        // A silent abort passes through untouched, without a refresh.
        throw;
    } catch (...) {
        // The rolled-back row is back in the table: show it again.
        if (ds->Active()) ds->Refresh();
        throw;
    }
}

void TCOMPANYFORM::DataSource1DataChange() {
    // Every bound control becomes writable while either page edits. The password box is unlocked
    // only for a user row being edited.
    const bool writable = editing(DataSource1) || editing(DataSource2);
    for (DBEdit* e : edits_) e->SetReadOnly(!writable);
    NoteMemo->SetReadOnly(!writable);
    CANAGREE->SetReadOnly(!writable);
    PasswordEdit->setReadOnly(!editing(DataSource2));
    // The company name box is disabled while it shows the text 共用公司管理 and is enabled for any other
    // name.
    CompanyNameEdit->setEnabled(CompanyNameEdit->Text() != QStringLiteral("共用公司管理"));
}

void TCOMPANYFORM::loadPassword() {
    // Skipped while a user row is edited, so text being typed is never overwritten. A closed or
    // empty Table1 clears the box.
    if (editing(DataSource2)) return;
    const bool has = Table1.Active() && !Table1.IsEmpty();
    PasswordEdit->setText(has ? DecodePassword(Table1.FieldByName("PASSWD")->AsString())
                              : QString());
}

void TCOMPANYFORM::Table1NewRecord(TDataSet* ds) {
    // Matches the check box's unchecked value, so a new user starts unmarked.
    ds->FieldByName(QStringLiteral("CANAGREE"))->SetAsString(QStringLiteral("False"));
}

void TCOMPANYFORM::Table1BeforeEdit() {
    // The user sees and types the plain password; the row keeps the stored form throughout.
    PasswordEdit->setText(Table1.State() == dsInsert
                              ? QString()
                              : DecodePassword(Table1.FieldByName("PASSWD")->AsString()));
    PasswordEdit->setReadOnly(false);
}

void TCOMPANYFORM::Table1BeforePost(TDataSet* ds) {
    // Encoded from the plain text at every post, so a failed post followed by another one can
    // never store it twice encoded.
    ds->FieldByName(QStringLiteral("PASSWD"))->SetAsString(EncodePassword(PasswordEdit->text()));
}

void TCOMPANYFORM::Table1BeforeDelete(TDataSet* ds) {
    // Both keys are copied before the row goes, because AfterDelete can no longer read them from
    // it.
    deletingCompany_ = ds->FieldByName(QStringLiteral("COMPID"))->AsString();
    deletingUser_ = ds->FieldByName(QStringLiteral("USERID"))->AsString();
}

void TCOMPANYFORM::Table1AfterDelete(TDataSet*) {
    // A new user of the same id must start without the rights of the one deleted.
    ExecBound(*TDatabase::ForName(AliasConfig::SharedAlias()),
              QStringLiteral("DELETE FROM POWERA WHERE COMPID=:COMPID AND USERID=:USERID"),
              {{"COMPID", deletingCompany_}, {"USERID", deletingUser_}});
}

void TCOMPANYFORM::BitBtn1Click() {
    // With no user row there is nothing to open the dialog for. Otherwise the dialog gets the
    // current row's company, user id and name, is shown modally, and is freed once it closes.
    if (!Table1.Active() || Table1.IsEmpty()) return;
    TCPASSFORM* dialog = CreateForm<TCPASSFORM>(Table1.FieldByName("COMPID")->AsString(),
                                                Table1.FieldByName("USERID")->AsString(),
                                                Table1.FieldByName("NAMEA")->AsString());
    dialog->ShowModal();
    delete dialog;
}

void TCOMPANYFORM::FormClose(TCloseAction& action) {
    if (editing(DataSource1) || editing(DataSource2)) {
        ShowMsg(QStringLiteral("抱歉，請完成資料儲存程序 !"), kProductName, 1);
        // Abort leaves the method here, so action is never set to caFree and the form stays open.
        Abort();
    }
    action = caFree;
}
