// The sales slip form: widgets, their layout and the handlers that call the slip's rules.
#include "sales/outdataform.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfac1form.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/querypform.h"
#include "core/sharedroutines.h"
#include "platform/db/abort.h"
#include "platform/db/database.h"
#include "platform/text/formatfloat.h"
#include "platform/ui/application.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "sales/qrygetmform.h"

namespace {

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

DBNavigator* OneButtonNavigator(QWidget* parent, const char* name, TDataSource* source,
                                TNavigateBtn button) {
    auto* nav = new DBNavigator(parent);
    nav->setObjectName(QString::fromUtf8(name));
    nav->SetDataSource(source);
    nav->SetVisibleButtons({button});
    nav->SetConfirmDelete(false);
    return nav;
}

// Enter in a combo box moves the focus to a fixed next control.
class EnterMovesTo : public QObject {
  public:
    EnterMovesTo(QWidget* from, QWidget* to) : QObject(from), to_(to) {
        from->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        to_->setFocus(Qt::TabFocusReason);
        return true;
    }

  private:
    QWidget* to_;
};

const QStringList kEditableLineColumns = {"STORENM", "GOODSNO",  "CFGOODSNO", "QTYU",
                                          "PRICEU",  "DISCOUNT", "NOTE"};

}  // namespace

TOUTDATAFORM::TOUTDATAFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("OUTDATAFORM"));
    SetCaption(QStringLiteral("銷貨單"));
    SetHelpContext(23);
    SetKeyPreview(true);
    rules_ = std::make_unique<TOutdataRules>(ProgramContext());
    rules_->view.setReadOnlyMode = [this](bool ro) { SetReadOnlyMode(ro); };
    rules_->view.focusSourceNo = [this] { DBEditW1->setFocus(); };
    rules_->view.focusNumber = [this] { DBEditW18->setFocus(); };
    rules_->view.focusPayWay = [this] { DBLookupComboBox2->setFocus(); };
    rules_->view.lineButtonsChanged = [this] {
        // A typed number stays open only until the slip's first line is saved.
        DBEditW18->SetReadOnly(true);
        updateLineButtons();
    };
    rules_->salesView.noTaxPriceChanged = [this](bool checked) {
        const QSignalBlocker block(CKBNoTaxPrice);
        CKBNoTaxPrice->setChecked(checked);
    };

    // The code lists of the boxes and the grid, read on the company connection.
    const QString dbName = ProgramContext().database->DatabaseName();
    salesList_.SetDatabaseName(dbName);
    salesList_.SQL().Add(QStringLiteral("SELECT SALESID, NAMEA FROM SALES ORDER BY SALESID"));
    payWayList_.SetDatabaseName(dbName);
    payWayList_.SQL().Add(QStringLiteral("SELECT WAYNO, WAYNAME FROM PAYWAYS ORDER BY WAYNO"));
    storeList_.SetDatabaseName(dbName);
    storeList_.SQL().Add(QStringLiteral("SELECT STOREID, STORENAME FROM STORE ORDER BY STOREID"));
    storeList_.Open();
    // The warehouse column shows the name; typing or picking a name writes its STOREID.
    TField* storeName = Table2().AddLookupField(
        QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"), &storeList_,
        QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    storeName->OnSetText = [this](TField*, const QString& text) {
        const QVariant id = storeList_.Lookup(QStringLiteral("STORENAME"), text.trimmed(),
                                              QStringLiteral("STOREID"));
        if (!id.isValid() || id.isNull()) return;
        Table2().SetFieldValue(QStringLiteral("STOREID"), id);
    };

    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator971 = new DBNavigator(this);
    DBNavigator971->setObjectName(QStringLiteral("DBNavigator971"));
    DBNavigator971->SetDataSource(&rules_->DataSource1);
    DBNavigator971->SetConfirmDelete(false);
    DBNavigator971->SetHints({"第一筆(Ctrl+F)", "上一筆(Ctrl+P)", "下一筆(Ctrl+N)", "尾筆(Ctrl+L)",
                              "新增(F8)", "刪除", "編輯", "確定(F12)", "取消", "更新"});
    bar->addWidget(DBNavigator971);
    ToolbarButton971 = Button(this, "ToolbarButton971", QStringLiteral("結束"));
    ToolbarButton971->setToolTip(QStringLiteral("結束"));
    bar->addWidget(ToolbarButton971);
    bar->addSpacing(24);
    // The price box and the key hint sit on the bar: the button row below is full.
    CKBNoTaxPrice = new QCheckBox(QStringLiteral("計算未含稅單價"), this);
    CKBNoTaxPrice->setObjectName(QStringLiteral("CKBNoTaxPrice"));
    bar->addWidget(CKBNoTaxPrice);
    bar->addSpacing(24);
    bar->addWidget(new QLabel(QStringLiteral("F8 新增  F12 確定"), this));
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* header = new QWidget(this);
    buildHeader(header);
    layout->addWidget(header);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("多功查詢"));
    BitBtn4 = Button(this, "BitBtn4", QStringLiteral("簡易查詢"));
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("代入訂購單"));
    BitBtn3 = Button(this, "BitBtn3", QStringLiteral("代入借出單"));
    bbtnOutFinish = Button(this, "bbtnOutFinish", QStringLiteral("還原"));
    bnCopyOut = Button(this, "bnCopyOut", QStringLiteral("銷單複製"));
    BitBtn5 = Button(this, "BitBtn5", QStringLiteral("列印"));
    BitBtn6 = Button(this, "BitBtn6", QStringLiteral("舊式列印格式"));
    bnQryGetM = Button(this, "bnQryGetM", QStringLiteral("應收已沖查詢"));
    bnCntOKM = Button(this, "bnCntOKM", QStringLiteral("已沖金額重算"));
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3, bbtnOutFinish, bnCopyOut, BitBtn5,
                           BitBtn6, bnQryGetM, bnCntOKM})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* linesRow = new QHBoxLayout;
    DBGRIDW1 = new TDBGRIDW(this);
    DBGRIDW1->setObjectName(QStringLiteral("DBGRIDW1"));
    DBGRIDW1->SetDataSource(&rules_->DataSource2);
    linesRow->addWidget(DBGRIDW1, 1);
    auto* lineBar = new QVBoxLayout;
    ToolbarButton972 = Button(this, "ToolbarButton972", QStringLiteral("新增明細"));
    DBNavigator978 = OneButtonNavigator(this, "DBNavigator978", &rules_->DataSource2, nbDelete);
    DBNavigator977 = OneButtonNavigator(this, "DBNavigator977", &rules_->DataSource2, nbPost);
    DBNavigator976 = OneButtonNavigator(this, "DBNavigator976", &rules_->DataSource2, nbCancel);
    lineBar->addWidget(ToolbarButton972);
    lineBar->addWidget(DBNavigator978);
    lineBar->addWidget(DBNavigator977);
    lineBar->addWidget(DBNavigator976);
    lineBar->addStretch(1);
    linesRow->addLayout(lineBar);
    layout->addLayout(linesRow, 1);

    auto* totals = new QHBoxLayout;
    auto addTotal = [&](const QString& caption, const char* name, const char* field, bool enabled) {
        totals->addWidget(new QLabel(caption, this));
        auto* e = new TDBEditW(this);
        e->setObjectName(QString::fromUtf8(name));
        e->SetDataSource(&rules_->DataSource1);
        e->SetDataField(QString::fromUtf8(field));
        e->setEnabled(enabled);
        if (enabled) headerEdits_.push_back(e);
        totals->addWidget(e);
        return e;
    };
    DBEditW13 = addTotal(QStringLiteral("稅率(&R) ％"), "DBEditW13", "TAX", true);
    addTotal(QStringLiteral("單據折讓金額(&D)"), "DBEditW14", "DISCOUNT", true);
    addTotal(QStringLiteral("明細金額"), "DBEditW15", "MONEYA", false);
    TDBEditW* total = addTotal(QStringLiteral("總金額"), "DBEditW16", "TOTALM", false);
    totals->addStretch(1);
    layout->addLayout(totals);

    buildGrid();

    // Disabled until their forms exist: the field-choice query, the copy-ins, the slip copying and
    // the two prints.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, bnCopyOut, BitBtn5, BitBtn6})
        b->setEnabled(false);

    connect(ToolbarButton971, &QPushButton::clicked, this, [this] { Close(); });
    // A refusal inside a handler ends the click, as it ends any event.
    const auto onClick = [this](QAbstractButton* button, void (TOUTDATAFORM::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                [this, handler] { Application::Guard([this, handler] { (this->*handler)(); }); });
    };
    onClick(ToolbarButton972, &TOUTDATAFORM::ToolbarButton972Click);
    onClick(SpeedButton1, &TOUTDATAFORM::SpeedButton1Click);
    onClick(SpeedButton2, &TOUTDATAFORM::SpeedButton2Click);
    onClick(bbtnOutFinish, &TOUTDATAFORM::bbtnOutFinishClick);
    onClick(BitBtn4, &TOUTDATAFORM::BitBtn4Click);
    onClick(bnQryGetM, &TOUTDATAFORM::bnQryGetMClick);
    onClick(bnCntOKM, &TOUTDATAFORM::bnCntOKMClick);
    onClick(CKBNoTaxPrice, &TOUTDATAFORM::CKBNoTaxPriceClick);
    DBEditW4->OnExit = [this] { DBEditW4Exit(); };
    DBEditW18->OnExit = [this] { DBEditW18Exit(); };
    rules_->Table1.AfterInsert = [this, before = rules_->Table1.AfterInsert](TDataSet* ds) {
        if (before) before(ds);
        if (rules_->DocNoKind == QStringLiteral("4")) {
            DBEditW18->SetReadOnly(false);
            DBEditW18->setFocus();
        } else {
            DBEditW1->setFocus();
        }
    };
    DBEditW13->OnEnter = [this] { DBEditW13Enter(); };
    DBEditW13->OnExit = [this] { DBEditW13Exit(); };
    DBEditW1->OnDblClick = [this] { DBEditW1DblClick(); };
    DBEditW17->OnExit = [this] {
        if (rules_->HeaderEditing()) DBEditW1->setFocus();
    };
    DBGRIDW1->OnColExit = [this] { DBGRIDW1ColExit(); };
    DBGRIDW1->OnEditButtonClick = [this] { DBGRIDW1EditButtonClick(); };
    DBGRIDW1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        DBGRIDW1MouseUp(x, y);
    };
    DBGRIDW1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers) { DBGRIDW1KeyUp(key); };

    pmPrice = new QMenu(this);
    pmPrice->setObjectName(QStringLiteral("pmPrice"));
    for (int slot = 0; slot < 4; ++slot) {
        QAction* item = pmPrice->addAction(QString());
        connect(item, &QAction::triggered, this,
                [this, slot] { Application::Guard([this, slot] { pmiHistoryClick(slot); }); });
    }
    connect(pmPrice, &QMenu::aboutToShow, this, [this] { pmPricePopup(); });

    rules_->DataSource1.OnDataChange = [this, total](TDataSource*, TField* field) {
        // The edit of a calculated field hears only of its own field: the total follows the
        // fields it is worked out from here.
        if (field && Table1().FindField(QStringLiteral("TOTALM")))
            total->setText(Table1().FieldByName(QStringLiteral("TOTALM"))->DisplayText());
        showPartnerName();
        updateLineButtons();
    };
    rules_->DataSource2.OnDataChange = [this](TDataSource*, TField*) { updateLineButtons(); };
    // The line fields are made anew at every opening of the lines: the unit handler goes on each.
    auto previousAfterOpen = Table2().AfterOpen;
    Table2().AfterOpen = [this, previousAfterOpen](TDataSet* ds) {
        if (previousAfterOpen) previousAfterOpen(ds);
        bindLineFields();
    };

    SetDefaultCloseAction(caFree);
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

TOUTDATAFORM::~TOUTDATAFORM() {
    if (MainForm && MainForm->UnitLines == &Table2()) MainForm->UnitLines = nullptr;
}

void TOUTDATAFORM::buildHeader(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0, col = 0;
    auto place = [&](const QString& caption, QWidget* w, int span = 1) {
        if (col + 1 + span > 8) {
            col = 0;
            ++row;
        }
        grid->addWidget(new QLabel(caption, panel), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
    };
    auto edit = [&](const char* name, const char* field, bool changeable = true) {
        auto* e = new TDBEditW(panel);
        e->setObjectName(QString::fromUtf8(name));
        e->SetDataSource(&rules_->DataSource1);
        e->SetDataField(QString::fromUtf8(field));
        if (changeable)
            headerEdits_.push_back(e);
        else
            e->setEnabled(false);
        return e;
    };
    auto lookup = [&](const char* name, const char* field, TDataSource* list, const char* key,
                      const char* shown) {
        auto* box = new DBLookupComboBox(panel);
        box->setObjectName(QString::fromUtf8(name));
        box->SetDataSource(&rules_->DataSource1);
        box->SetDataField(QString::fromUtf8(field));
        box->SetListSource(list);
        box->SetKeyField(QString::fromUtf8(key));
        box->SetListField(QString::fromUtf8(shown));
        headerEdits_.push_back(box);
        return box;
    };

    DBEditW18 = edit("DBEditW18", "OUTNO");
    place(QStringLiteral("銷貨單號"), DBEditW18);
    DBComboBox1 = new DBComboBox(panel);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->SetDataSource(&rules_->DataSource1);
    DBComboBox1->SetDataField(QStringLiteral("SALETYPE"));
    DBComboBox1->SetItems({"N", "O", "L"});
    DBComboBox1->setToolTip(QStringLiteral("'N'.直接銷貨，'O'.採購銷貨，'L'.借貨轉銷貨"));
    headerEdits_.push_back(DBComboBox1);
    place(QStringLiteral("銷貨種類"), DBComboBox1);
    DBEditW1 = edit("DBEditW1", "ORDERNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出訂購單"));
    place(QStringLiteral("訂購單/借出單號"), DBEditW1);
    DBEditW2 = edit("DBEditW2", "OUTDATE");
    place(QStringLiteral("銷貨日期"), DBEditW2);

    DBLookupComboBox1 = lookup("DBLookupComboBox1", "SALESID", &salesSource_, "SALESID", "NAMEA");
    auto* salesCell = new QWidget(panel);
    auto* salesRow = new QHBoxLayout(salesCell);
    salesRow->setContentsMargins(0, 0, 0, 0);
    salesRow->addWidget(DBLookupComboBox1, 1);
    // The sales kind again, for reading beside the salesperson.
    auto* kindShown = edit("DBEditW3", "SALETYPE", false);
    kindShown->setMaximumWidth(30);
    salesRow->addWidget(kindShown);
    place(QStringLiteral("業務員"), salesCell);

    DBEditW4 = edit("DBEditW4", "CUSFACNO");
    DBEditW4->setToolTip(QStringLiteral("可用Enter 鍵選擇"));
    // Customer numbers are upper case whatever is typed.
    connect(DBEditW4, &QLineEdit::textEdited, DBEditW4, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = DBEditW4->cursorPosition();
        DBEditW4->setText(upper);
        DBEditW4->setCursorPosition(at);
    });
    auto* partner = new QWidget(panel);
    auto* partnerRow = new QHBoxLayout(partner);
    partnerRow->setContentsMargins(0, 0, 0, 0);
    partnerRow->addWidget(DBEditW4);
    SpeedButton1 = Button(partner, "SpeedButton1", QStringLiteral("..."));
    SpeedButton1->setMaximumWidth(30);
    // Clicking "..." must not count as leaving the number edit, which would open a second picker.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    partnerRow->addWidget(SpeedButton1);
    PartnerName = new QLabel(partner);
    PartnerName->setObjectName(QStringLiteral("CUSFACNM"));
    PartnerName->setEnabled(false);
    partnerRow->addWidget(PartnerName, 1);
    SpeedButton2 = Button(partner, "SpeedButton2", QStringLiteral("記錄交易狀況"));
    SpeedButton2->setToolTip(QStringLiteral("記錄交易狀況"));
    partnerRow->addWidget(SpeedButton2);
    place(QStringLiteral("廠商/客戶編號"), partner, 5);

    auto* payCell = new QWidget(panel);
    auto* payRow = new QHBoxLayout(payCell);
    payRow->setContentsMargins(0, 0, 0, 0);
    auto* wayCode = edit("DBEditW19", "GETWAY", false);
    wayCode->setMaximumWidth(30);
    payRow->addWidget(wayCode);
    DBLookupComboBox2 = lookup("DBLookupComboBox2", "GETWAY", &payWaySource_, "WAYNO", "WAYNAME");
    payRow->addWidget(DBLookupComboBox2, 1);
    place(QStringLiteral("付款方式"), payCell);
    DBEditW17 = edit("DBEditW17", "GETDAY");
    place(QStringLiteral("到貨後日數 〔月結日〕"), DBEditW17);

    place(QStringLiteral("發票號碼"), edit("DBEditW6", "BILLNO"));
    place(QStringLiteral("統一編號"), edit("DBEditW7", "UNIFORM"));
    place(QStringLiteral("交貨地點"), edit("DBEditW5", "TRADDRESS"), 3);
    place(QStringLiteral("發票名稱"), edit("DBEditW8", "BILLCORP"), 3);
    place(QStringLiteral("發票地址"), edit("DBEditW9", "BIADDRESS"), 3);
    place(QStringLiteral("連絡人"), edit("DBEditW10", "NAME1"));
    place(QStringLiteral("已沖金額"), edit("DBEditW11", "OKMONEY", false));
    place(QStringLiteral("傳票號碼"), edit("DBEditW12", "VOUCHERNO", false));
    auto* note = new DBMemo(panel);
    note->setObjectName(QStringLiteral("DBMemo1"));
    note->SetDataSource(&rules_->DataSource1);
    note->SetDataField(QStringLiteral("NOTE"));
    note->setMaximumHeight(40);
    headerEdits_.push_back(note);
    place(QStringLiteral("備註"), note, 5);

    new EnterMovesTo(DBComboBox1, DBEditW1);
    new EnterMovesTo(DBLookupComboBox1, DBEditW4);
    new EnterMovesTo(DBLookupComboBox2, DBEditW17);
}

void TOUTDATAFORM::buildGrid() {
    std::vector<DBGridColumn> columns = {
        DBGridColumn(QStringLiteral("STORENM"), QStringLiteral("倉庫"), 70),
        DBGridColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 110),
        DBGridColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 160),
        DBGridColumn(QStringLiteral("UNIT"), QStringLiteral("單位"), 50),
        DBGridColumn(QStringLiteral("QTYU"), QStringLiteral("數量"), 70),
        DBGridColumn(QStringLiteral("PRICEU"), QStringLiteral("單價"), 80),
        DBGridColumn(QStringLiteral("TPRICE"), QStringLiteral("總計"), 90),
        DBGridColumn(QStringLiteral("Qtyt3"), QStringLiteral("退貨量(小單位)"), 100),
        DBGridColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 90),
        DBGridColumn(QStringLiteral("DISCOUNT"), QStringLiteral("明細折扣(%)"), 90),
        DBGridColumn(QStringLiteral("CFGOODSNO"), QStringLiteral("廠商產品編號"), 110),
        DBGridColumn(QStringLiteral("FORMATA"), QStringLiteral("產品規格"), 120),
    };
    QStringList storeNames;
    for (storeList_.First(); !storeList_.Eof(); storeList_.Next())
        storeNames << storeList_.FieldByName(QStringLiteral("STORENAME"))->AsString();
    for (DBGridColumn& c : columns) {
        c.ReadOnly = !kEditableLineColumns.contains(c.FieldName);
        if (c.FieldName == QStringLiteral("GOODSNO")) c.ButtonStyle = cbsEllipsis;
        if (c.FieldName == QStringLiteral("STORENM")) c.PickList = storeNames;
        if (c.FieldName == QStringLiteral("PRICEU") || c.FieldName == QStringLiteral("TPRICE"))
            c.DisplayFormat = MoneyFmt;
        if (c.FieldName == QStringLiteral("QTYU")) c.DisplayFormat = QtyFmt;
    }
    DBGRIDW1->SetColumns(columns);
    DBGRIDW1->ApplyColumns();
}

void TOUTDATAFORM::bindLineFields() {
    if (TField* unit = Table2().FindField(QStringLiteral("UNITID")))
        unit->OnChange = [this](TField*) { Table2UNITIDChange(); };
}

void TOUTDATAFORM::FormCreate() {
    rules_->CopyingIn = false;
    salesList_.Open();
    payWayList_.Open();
    rules_->Open(LoginUserID, LoginCompID);
    bindLineFields();
    const TDocRights& r = rules_->rights;
    DBNavigator971->SetButtonEnabled(nbInsert, r.insert);
    DBNavigator971->SetButtonEnabled(nbDelete, r.remove);
    DBNavigator971->SetButtonEnabled(nbEdit, r.edit);
    BitBtn2->setVisible(r.insert);
    BitBtn3->setVisible(r.insert);
    bbtnOutFinish->setVisible(r.finish);
    // The print screen is offered to those who may print slips.
    const auto printRight = OpenBound(
        *ProgramContext().database,
        QStringLiteral(
            "SELECT POWERA FROM POWERA WHERE USERID = :U AND COMPID = :C AND FORMID = :F"),
        {{"U", LoginUserID}, {"C", LoginCompID}, {"F", QStringLiteral("銷貨單列印(&G)")}});
    BitBtn5->setVisible(!printRight->IsEmpty());
    BitBtn4->setEnabled(true);
    if (TField* f = Table1().FindField(QStringLiteral("MONEYA")))
        f->SetDisplayFormat(QStringLiteral("#,##0.####"));
    if (TField* f = Table1().FindField(QStringLiteral("TOTALM")))
        f->SetDisplayFormat(QStringLiteral("#,##0"));
    LogFormUse(Caption());
    showPartnerName();
    updateLineButtons();
}

void TOUTDATAFORM::FormActivate() {
    // SYSTEMS.CHANGUNIT switches the unit menu; any other value leaves it as it was.
    const auto changUnit =
        OpenBound(*ProgramContext().database, QStringLiteral("SELECT CHANGUNIT FROM SYSTEMS"));
    if (!changUnit->IsEmpty()) {
        const QString v = changUnit->Fields()[0]->AsString();
        if (v == QStringLiteral("N")) unitMenuOn_ = false;
        if (v == QStringLiteral("Y")) unitMenuOn_ = true;
    }
    rules_->CopyMode = false;
    if (!Table1().Active()) Table1().Open();
    if (!Table2().Active()) Table2().Open();
    bindLineFields();
    if (MainForm) MainForm->UnitLines = &Table2();
}

void TOUTDATAFORM::SetReadOnlyMode(bool readOnly) {
    readOnly_ = readOnly;
    for (QWidget* w : headerEdits_) {
        if (auto* e = qobject_cast<DBEdit*>(w))
            e->SetReadOnly(readOnly || w == DBEditW18);
        else if (auto* m = qobject_cast<DBMemo*>(w))
            m->SetReadOnly(readOnly);
        else if (auto* c = qobject_cast<DBComboBox*>(w))
            c->SetReadOnly(readOnly);
        else if (auto* l = qobject_cast<DBLookupComboBox*>(w))
            l->SetReadOnly(readOnly);
    }
    // A typed number (kind 4) is the only number the user enters.
    if (!readOnly && rules_->DocNoKind == QStringLiteral("4")) DBEditW18->SetReadOnly(false);
    if (!readOnly && rules_->TaxEditReadOnly()) DBEditW13->SetReadOnly(true);
    QList<TNavigateBtn> visible = {nbFirst, nbPrior, nbNext,   nbLast,   nbInsert,
                                   nbEdit,  nbPost,  nbCancel, nbRefresh};
    if (!readOnly) visible.insert(5, nbDelete);
    DBNavigator971->SetVisibleButtons(visible);
    bbtnOutFinish->setEnabled(readOnly);
    SpeedButton1->setEnabled(!readOnly);
    SpeedButton2->setEnabled(!readOnly);
    CKBNoTaxPrice->setEnabled(!readOnly);
    updateLineButtons();
}

void TOUTDATAFORM::updateLineButtons() {
    const bool open = rules_->HeaderEditing() && rules_->rights.lines;
    const bool lineOpen = rules_->LineEditing();
    ToolbarButton972->setEnabled(open && !lineOpen);
    for (DBNavigator* n : {DBNavigator978, DBNavigator977, DBNavigator976}) n->setEnabled(open);
    DBGRIDW1->SetReadOnly(!rules_->HeaderEditing());
}

void TOUTDATAFORM::showPartnerName() {
    const QVariant id =
        Table1().Active() ? Table1().FieldValue(QStringLiteral("CUSFACID")) : QVariant();
    QString name;
    if (!id.isNull() && id.isValid()) {
        const auto q =
            OpenBound(*ProgramContext().database,
                      QStringLiteral("SELECT CORP FROM CUSFAC WHERE CUSFACID = :ID"), {{"ID", id}});
        if (!q->IsEmpty()) name = q->Fields()[0]->AsString();
    }
    PartnerName->setText(name);
}

void TOUTDATAFORM::FormClose(TCloseAction& action) {
    action = rules_->CanClose() ? caFree : caNone;
}

void TOUTDATAFORM::FormKeyDown(int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_F8) {
        key = 0;
        Table1().Append();
        Table2().Append();
        DBEditW4->setFocus();
    } else if (key == Qt::Key_F12) {
        key = 0;
        try {
            rules_->SaveAll();
        } catch (const EAbort&) {
        }
    }
}

void TOUTDATAFORM::DBEditW4Exit() {
    // The picker taking the focus is no leaving of the edit.
    if (!rules_->HeaderEditing() || pickingPartner_) return;
    Table1().UpdateRecord();
    if (!rules_->PartnerEntered(Table1().FieldValue(QStringLiteral("CUSFACNO")).toString()))
        SpeedButton1Click();
    showPartnerName();
}

void TOUTDATAFORM::DBEditW18Exit() {
    // Only a number typed by the user can collide; the numbering gives unused ones.
    if (Table1().State() != dsInsert) return;
    Table1().UpdateRecord();
    if (rules_->DocNoTaken(Table1().FieldValue(QStringLiteral("OUTNO")).toString())) {
        ShowMessage(QStringLiteral("單號重覆!!此單號已經被使用了!!"));
        Abort();
    }
}

void TOUTDATAFORM::SpeedButton1Click() {
    if (!rules_->HeaderEditing()) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        Abort();
    }
    auto* picker = CreateForm<TCHCUSFAC1FORM>();
    pickingPartner_ = true;
    try {
        picker->ShowModal();
    } catch (...) {
        pickingPartner_ = false;
        picker->Free();
        throw;
    }
    pickingPartner_ = false;
    const bool chosen = picker->Chosen;
    const QVariant id =
        chosen ? picker->Query1.FieldByName(QStringLiteral("CUSFACID"))->AsVariant() : QVariant();
    picker->Free();
    if (chosen) rules_->PartnerChosen(id);
    showPartnerName();
}

void TOUTDATAFORM::SpeedButton2Click() { rules_->RecordTradingTerms(); }

void TOUTDATAFORM::DBGRIDW1ColExit() {
    if (!rules_->HeaderEditing() || !rules_->LineEditing()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    const QString name = field->FieldName().toUpper();
    const int storeId = rules_->LineStoreId();
    if (name == QStringLiteral("GOODSNO")) {
        const int id = rules_->FindGoodsNo(field->AsString(), storeId);
        if (id >= 0)
            rules_->FillGoodsLine(id);
        else
            pickGoods(storeId);
    } else if (name == QStringLiteral("CFGOODSNO")) {
        const int id = rules_->FindGoodsByCfNo(field->AsString(), storeId);
        if (id >= 0) rules_->FillGoodsLine(id);
    }
}

void TOUTDATAFORM::DBGRIDW1EditButtonClick() {
    if (!rules_->HeaderEditing()) return;
    if (!rules_->LineEditing()) Table2().Edit();
    pickGoods(rules_->LineStoreId());
}

void TOUTDATAFORM::pickGoods(int storeId) {
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    auto* picker = CreateForm<TCHGOODSFORM>();
    picker->DataSource1.SetDataSet(&query);
    // Only goods stocked in the line's warehouse are offered.
    picker->StoreFilter = storeId;
    try {
        picker->ShowModal();
    } catch (...) {
        picker->Free();
        throw;
    }
    const bool chosen = picker->Chosen && query.Active() && !query.IsEmpty();
    const int goodsId = chosen ? query.FieldByName(QStringLiteral("GOODSID"))->AsInteger() : -1;
    picker->Free();
    if (chosen) rules_->FillGoodsLine(goodsId);
}

bool TOUTDATAFORM::lineHasGoods() {
    if (!Table2().Active()) return false;
    TField* goods = Table2().FieldByName(QStringLiteral("GOODSID"));
    return !goods->IsNull() && goods->AsInteger() != 0;
}

void TOUTDATAFORM::openLineMenu(const QString& column, const QPoint& at) {
    if (!rules_->LineEditing()) Table2().Edit();
    if (column == QStringLiteral("UNIT") && unitMenuOn_ && MainForm) {
        // The main window's unit menu reads the three unit names of this line's goods.
        MainForm->UnitLines = &Table2();
        MainForm->Lkupqty.Close();
        MainForm->Lkupqty.ParamByName(QStringLiteral("GOODSID"))
            ->SetValue(Table2().FieldValue(QStringLiteral("GOODSID")));
        MainForm->Lkupqty.Open();
        MainForm->pmUnit->popup(at);
    } else if (column == QStringLiteral("PRICEU")) {
        pmPrice->popup(at);
    }
}

void TOUTDATAFORM::DBGRIDW1MouseUp(int x, int y) {
    if (!rules_->HeaderEditing() || !unitMenuOn_ || !lineHasGoods()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    openLineMenu(field->FieldName().toUpper(), DBGRIDW1->viewport()->mapToGlobal(QPoint(x, y)));
}

void TOUTDATAFORM::DBGRIDW1KeyUp(int key) {
    if (key != Qt::Key_Space || !rules_->HeaderEditing() || !lineHasGoods()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    const QString column = field->FieldName().toUpper();
    // The menus open at fixed screen points, as the grid has no cell position to offer.
    if (unitMenuOn_ && (column == QStringLiteral("UNIT") || column == QStringLiteral("QTYU")))
        openLineMenu(QStringLiteral("UNIT"), QPoint(402, 290));
    else if (column == QStringLiteral("PRICEU"))
        openLineMenu(column, QPoint(467, 290));
}

void TOUTDATAFORM::pmPricePopup() {
    static const char* const captions[] = {"歷史價   ", "零售價   ", "會員價   ", "批發價   "};
    const QList<QAction*> items = pmPrice->actions();
    for (int slot = 0; slot < 4 && slot < items.size(); ++slot)
        items[slot]->setText(QString::fromUtf8(captions[slot]) +
                             FormatFloat(MoneyFmt, rules_->PriceSlots[static_cast<size_t>(slot)]));
}

void TOUTDATAFORM::pmiHistoryClick(int slot) {
    if (!rules_->LineEditing()) Table2().Edit();
    Table2().SetFieldValue(QStringLiteral("PRICEU"),
                           static_cast<double>(rules_->PriceSlots[static_cast<size_t>(slot)]));
}

void TOUTDATAFORM::Table2UNITIDChange() { rules_->UnitChanged(); }

void TOUTDATAFORM::CKBNoTaxPriceClick() {
    rules_->NoTaxPriceClick(CKBNoTaxPrice->isChecked());
    DBEditW13->SetReadOnly(readOnly_ || rules_->TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW13Enter() {
    if (rules_->HeaderEditing()) DBEditW13->SetReadOnly(rules_->TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW13Exit() {
    rules_->TaxEditExit();
    DBEditW13->SetReadOnly(readOnly_ || rules_->TaxEditReadOnly());
}

void TOUTDATAFORM::DBEditW1DblClick() {
    const QString kind = Table1().FieldValue(QStringLiteral("SALETYPE")).toString();
    QString formName, question;
    if (kind == QStringLiteral("O")) {
        formName = QStringLiteral("ORDERAFORM");
        question = QStringLiteral("確定要叫出訂購單畫面？");
    } else if (kind == QStringLiteral("L")) {
        formName = QStringLiteral("LENDFORM");
        question = QStringLiteral("確定要叫出借出單畫面？");
    } else {
        ShowMessage(QStringLiteral("請輸入銷貨種類,電腦才知道要叫出訂購單或者是借出單"));
        Abort();
    }
    // The sales order and lend note forms arrive with their own work; until then there is
    // nothing to call up.
    if (!TForm::FindForm(formName) && !FormRegistry::Registered(formName)) return;
    if (MessageBox(question, kProductName, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
        Abort();
    TForm* source = TForm::FindForm(formName);
    if (!source) source = FormRegistry::Create(formName);
    if (!source) return;
    source->SetWindowState(wsMaximized);
    source->Show();
}

void TOUTDATAFORM::bbtnOutFinishClick() { rules_->bbtnFinishClick(); }

void TOUTDATAFORM::BitBtn4Click() {
    auto* dialog = CreateForm<TQUERYPFORM>();
    dialog->NoCaption = QStringLiteral("銷貨單號");
    dialog->DateCaption = QStringLiteral("銷貨日期");
    dialog->NameCaption = QStringLiteral("客戶");
    dialog->KeyFieldName = QStringLiteral("OUTNO");
    dialog->DateFieldName = QStringLiteral("OUTDATE");
    dialog->NameFieldName = QStringLiteral("CORP");
    dialog->ResultKey = Table1().FieldValue(QStringLiteral("OUTNO")).toString();
    dialog->Query1->SQL().Clear();
    dialog->Query1->SQL().Add(
        QStringLiteral("SELECT Out.OUTNO,Out.OUTDATE,Cus.CORP,OUT.NOTE FROM OUTDATA Out,CUSFAC "
                       "Cus WHERE OUT.CUSFACID = CUS.CUSFACID "));
    try {
        dialog->ShowModal();
    } catch (...) {
        dialog->Free();
        throw;
    }
    const bool chosen = dialog->Chosen;
    const QString key = dialog->ResultKey;
    dialog->Free();
    // Slips saved meanwhile by others show up; a slip being entered is not dropped for it.
    if (!rules_->HeaderEditing()) Table1().Refresh();
    if (chosen) Table1().Locate(QStringLiteral("OUTNO"), key);
    DBEditW1->setFocus();
}

void TOUTDATAFORM::bnQryGetMClick() {
    auto* detail = new TQryGetMForm;
    detail->DocNo = DBEditW18->text();
    detail->IsReturn = 0;
    detail->ShowModal();
    detail->Free();
}

void TOUTDATAFORM::bnCntOKMClick() { rules_->RecountSettled(); }

void TOUTDATAFORM::ToolbarButton972Click() { Table2().Append(); }
