// The receiving form: widgets, their layout and the handlers that call the receiving's rules.
#include "purchasing/indataform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "basicdata/tchcusfacform.h"
#include "core/boundstatement.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/displayformats.h"
#include "core/mainform.h"
#include "core/mainglobals.h"
#include "core/nonsharedata.h"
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
#include "purchasing/qrypaymform.h"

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

}  // namespace

TINDATAFORM::TINDATAFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("INDATAFORM"));
    SetCaption(QStringLiteral("進貨單"));
    SetKeyPreview(true);
    rules_ = std::make_unique<TIndataRules>(ProgramContext());
    rules_->view.setReadOnlyMode = [this](bool ro) { SetReadOnlyMode(ro); };
    rules_->view.focusSourceNo = [this] { DBEditW1->setFocus(); };
    rules_->view.focusNumber = [this] { DBEditW18->setFocus(); };
    rules_->view.lineButtonsChanged = [this] {
        DBEditW18->SetReadOnly(true);
        updateLineButtons();
    };
    rules_->view.focusPayWay = [this] { DBLookupComboBox2->setFocus(); };
    setUpLookups();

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
    bar->addWidget(new QLabel(QStringLiteral("F8 新增  F12 確定"), this));
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* header = new QWidget(this);
    buildHeader(header);
    layout->addWidget(header);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = Button(this, "BitBtn1", QStringLiteral("多功查詢"));
    BitBtn4 = Button(this, "BitBtn4", QStringLiteral(" 簡易查詢"));
    BitBtn2 = Button(this, "BitBtn2", QStringLiteral("代入採購單"));
    BitBtn3 = Button(this, "BitBtn3", QStringLiteral("代入借入單"));
    bbtnInFinish = Button(this, "bbtnInFinish", QStringLiteral("還原"));
    BitBtn5 = Button(this, "BitBtn5", QStringLiteral("列印 (&P)"));
    BitBtn6 = Button(this, "BitBtn6", QStringLiteral("舊式列印格式"));
    bnQryGetM = Button(this, "bnQryGetM", QStringLiteral("應付已沖查詢"));
    bnCntOKM = Button(this, "bnCntOKM", QStringLiteral("已沖金額重算"));
    for (QPushButton* b :
         {BitBtn1, BitBtn4, BitBtn2, BitBtn3, bbtnInFinish, BitBtn5, BitBtn6, bnQryGetM, bnCntOKM})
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
    auto addTotal = [&](const QString& caption, const char* field, bool readOnly, bool enabled) {
        totals->addWidget(new QLabel(caption, this));
        auto* e = new TDBEditW(this);
        e->SetDataSource(&rules_->DataSource1);
        e->SetDataField(QString::fromUtf8(field));
        e->SetReadOnly(readOnly);
        e->setEnabled(enabled);
        totals->addWidget(e);
        if (!readOnly && enabled) headerEdits_.push_back(e);
    };
    addTotal(QStringLiteral("稅率(&R)"), "TAX", false, true);
    addTotal(QStringLiteral("單據折讓金額(&D)"), "DISCOUNT", false, true);
    addTotal(QStringLiteral("明細金額"), "MONEYA", true, false);
    // The total follows every header change (tax, discount, the lines' sum), so it is drawn from
    // the rules on each change rather than from the calculated field's own notifications.
    totals->addWidget(new QLabel(QStringLiteral("總金額"), this));
    TotalM = new QLineEdit(this);
    TotalM->setObjectName(QStringLiteral("TotalM"));
    TotalM->setReadOnly(true);
    TotalM->setAlignment(Qt::AlignRight);
    totals->addWidget(TotalM);
    layout->addLayout(totals);

    DBGRIDW1->SetColumns({
        DBGridColumn(QStringLiteral("STORENM"), QStringLiteral("倉庫"), 80),
        DBGridColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 110),
        DBGridColumn(QStringLiteral("CFGOODSNO"), QStringLiteral("廠商產品編號"), 110),
        DBGridColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 160),
        DBGridColumn(QStringLiteral("UNIT"), QStringLiteral("單位"), 50),
        DBGridColumn(QStringLiteral("QTYU"), QStringLiteral("數量"), 70),
        DBGridColumn(QStringLiteral("PRICEU"), QStringLiteral("單價"), 80),
        DBGridColumn(QStringLiteral("TPRICE"), QStringLiteral("總計"), 90),
        DBGridColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 90),
        DBGridColumn(QStringLiteral("Qtyt3"), QStringLiteral("退貨量(小單位)"), 100),
        DBGridColumn(QStringLiteral("DISCOUNT"), QStringLiteral("明細折扣(%)"), 90),
        DBGridColumn(QStringLiteral("FORMATA"), QStringLiteral("產品規格"), 120),
    });
    for (DBGridColumn& c : DBGRIDW1->Columns()) {
        static const QStringList editable = {"STORENM", "GOODSNO",  "CFGOODSNO", "QTYU",
                                             "PRICEU",  "DISCOUNT", "NOTE"};
        c.ReadOnly = !editable.contains(c.FieldName);
        if (c.FieldName == QStringLiteral("STORENM")) {
            for (stores_->First(); !stores_->Eof(); stores_->Next())
                c.PickList << stores_->FieldValue(QStringLiteral("STORENAME")).toString();
        }
        if (c.FieldName == QStringLiteral("GOODSNO")) c.ButtonStyle = cbsEllipsis;
        if (c.FieldName == QStringLiteral("PRICEU") || c.FieldName == QStringLiteral("TPRICE"))
            c.DisplayFormat = MoneyFmt;
        if (c.FieldName == QStringLiteral("QTYU")) c.DisplayFormat = QtyFmt;
    }
    DBGRIDW1->ApplyColumns();

    // Disabled until their forms exist: the copy-ins, the field-choice query and the prints.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn5, BitBtn6}) b->setEnabled(false);

    connect(ToolbarButton971, &QPushButton::clicked, this, [this] { Close(); });
    connect(ToolbarButton972, &QPushButton::clicked, this, [this] { ToolbarButton972Click(); });
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(bbtnInFinish, &QPushButton::clicked, this, [this] { bbtnInFinishClick(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(bnQryGetM, &QPushButton::clicked, this, [this] { bnQryGetMClick(); });
    connect(bnCntOKM, &QPushButton::clicked, this, [this] { bnCntOKMClick(); });
    DBEditW4->OnExit = [this] { DBEditW4Exit(); };
    DBEditW18->OnExit = [this] { DBEditW18Exit(); };
    DBEditW17->OnExit = [this] { DBEditW1->setFocus(); };
    DBLookupComboBox2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) DBEditW17->setFocus();
    };
    rules_->Table1.AfterInsert = [this, before = rules_->Table1.AfterInsert](TDataSet* ds) {
        if (before) before(ds);
        // A number the user types (kind 4) is the only one the number edit takes, and only on a
        // new document until its first line.
        if (rules_->DocNoKind == QStringLiteral("4")) {
            DBEditW18->SetReadOnly(false);
            DBEditW18->setFocus();
        } else
            DBEditW1->setFocus();
    };
    DBGRIDW1->OnColExit = [this] { DBGRIDW1ColExit(); };
    DBGRIDW1->OnEditButtonClick = [this] { DBGRIDW1EditButtonClick(); };
    DBGRIDW1->OnMouseUp = [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
        DBGRIDW1MouseUp(x, y);
    };
    DBGRIDW1->OnKeyUp = [this](int& key, Qt::KeyboardModifiers) { DBGRIDW1KeyUp(key); };

    pmPrice1 = new QMenu(this);
    pmPrice1->setObjectName(QStringLiteral("pmPrice1"));
    for (int slot = 0; slot < 3; ++slot) {
        QAction* item = pmPrice1->addAction(QString());
        connect(item, &QAction::triggered, this,
                [this, slot] { Application::Guard([this, slot] { pmiHistoryClick(slot); }); });
    }
    connect(pmPrice1, &QMenu::aboutToShow, this, [this] { pmPrice1Popup(); });
    // The header is changed only after 新增 or 編輯, never by typing into it.
    rules_->DataSource1.SetAutoEdit(false);
    // A line being entered or changed holds back the new-line button.
    rules_->DataSource2.OnStateChange = [this](TDataSource*) { updateLineButtons(); };
    rules_->DataSource1.OnDataChange = [this](TDataSource*, TField*) {
        showPartnerName();
        const bool any = Table1().Active() && (!Table1().IsEmpty() || rules_->HeaderEditing());
        TotalM->setText(any ? FormatFloat(QStringLiteral("#,##0"), rules_->TotalM()) : QString());
        DBGRIDW1->SetReadOnly(!rules_->HeaderEditing());
        updateLineButtons();
    };

    SetDefaultCloseAction(caFree);
    OnCreate = [this] { FormCreate(); };
    OnActivate = [this] { FormActivate(); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
    OnKeyDown = [this](int& key, Qt::KeyboardModifiers shift) { FormKeyDown(key, shift); };
}

TINDATAFORM::~TINDATAFORM() = default;

void TINDATAFORM::setUpLookups() {
    const QString dbName = ProgramContext().database->DatabaseName();
    if (NonShareData) {
        payWaysSource_ = &NonShareData->PAYWAYSRC;
        stores_ = &NonShareData->STORE;
    } else {
        ownPayWays_.SetDatabaseName(dbName);
        ownPayWays_.SetTableName(QStringLiteral("PAYWAYS"));
        ownPayWays_.Open();
        ownStores_.SetDatabaseName(dbName);
        ownStores_.SetTableName(QStringLiteral("STORE"));
        ownStores_.Open();
        payWaysSource_ = &ownPayWaysSource_;
        stores_ = &ownStores_;
    }
    TTable& lines = rules_->Table2;
    TField* store =
        lines.AddLookupField(QStringLiteral("STORENM"), ftString, 20, QStringLiteral("STOREID"),
                             stores_, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    // The warehouse is chosen by its name; the line keeps its id.
    store->OnChange = [this](TField* f) {
        const QVariant id =
            stores_->Lookup(QStringLiteral("STORENAME"), f->AsString(), QStringLiteral("STOREID"));
        if (id.isValid() && id != Table2().FieldValue(QStringLiteral("STOREID")))
            Table2().SetFieldValue(QStringLiteral("STOREID"), id);
    };
}

void TINDATAFORM::buildHeader(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    int row = 0, col = 0;
    auto place = [&](const QString& caption, QWidget* w, int span = 1) {
        grid->addWidget(new QLabel(caption, panel), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
        col += 1 + span;
        if (col >= 8) {
            col = 0;
            ++row;
        }
    };
    auto edit = [&](const char* name, const char* field) {
        auto* e = new TDBEditW(panel);
        e->setObjectName(QString::fromUtf8(name));
        e->SetDataSource(&rules_->DataSource1);
        e->SetDataField(QString::fromUtf8(field));
        headerEdits_.push_back(e);
        return e;
    };
    DBEditW18 = edit("DBEditW18", "INNO");
    place(QStringLiteral("進貨單號"), DBEditW18);
    place(QStringLiteral("進貨日期"), edit("DBEditW2", "INDATE"));
    SaleTypeBox = new DBComboBox(panel);
    SaleTypeBox->setObjectName(QStringLiteral("DBComboBox1"));
    SaleTypeBox->SetDataSource(&rules_->DataSource1);
    SaleTypeBox->SetDataField(QStringLiteral("SALETYPE"));
    SaleTypeBox->SetItems({"O", "N", "L"});
    SaleTypeBox->setToolTip(QStringLiteral("'N'.直接進貨，'O'.採購進貨，'L'.借貨轉進貨"));
    headerEdits_.push_back(SaleTypeBox);
    place(QStringLiteral("進貨種類"), SaleTypeBox);
    DBEditW1 = edit("DBEditW1", "BUYNO");
    DBEditW1->setToolTip(QStringLiteral("按兩下可叫出採購單"));
    place(QStringLiteral("採購單/借貨單號"), DBEditW1);

    DBEditW4 = edit("DBEditW4", "CUSFACNO");
    auto* partner = new QWidget(panel);
    auto* partnerRow = new QHBoxLayout(partner);
    partnerRow->setContentsMargins(0, 0, 0, 0);
    partnerRow->addWidget(DBEditW4);
    SpeedButton1 = Button(partner, "SpeedButton1", QStringLiteral("..."));
    SpeedButton1->setMaximumWidth(30);
    partnerRow->addWidget(SpeedButton1);
    PartnerName = new QLabel(partner);
    partnerRow->addWidget(PartnerName, 1);
    SpeedButton2 = Button(partner, "SpeedButton2", QStringLiteral("紀錄交易狀況"));
    partnerRow->addWidget(SpeedButton2);
    place(QStringLiteral("廠商/客戶編號"), partner, 3);
    DBLookupComboBox2 = new DBLookupComboBox(panel);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    DBLookupComboBox2->SetDataSource(&rules_->DataSource1);
    DBLookupComboBox2->SetDataField(QStringLiteral("PAYWAY"));
    DBLookupComboBox2->SetListSource(payWaysSource_);
    DBLookupComboBox2->SetKeyField(QStringLiteral("WAYNO"));
    DBLookupComboBox2->SetListField(QStringLiteral("WAYNAME"));
    headerEdits_.push_back(DBLookupComboBox2);
    place(QStringLiteral("付款方式"), DBLookupComboBox2);
    DBEditW17 = edit("DBEditW17", "PAYDAY");
    place(QStringLiteral("到貨後日數"), DBEditW17);
    place(QStringLiteral("交貨地點"), edit("DBEditW5", "ADDRESS2"), 3);
    place(QStringLiteral("發票號碼"), edit("DBEditW6", "BILLNO"));
    place(QStringLiteral("統一編號"), edit("DBEditW7", "UNIFORM"));
    place(QStringLiteral("發票名稱"), edit("DBEditW8", "BILLCORP"), 3);
    place(QStringLiteral("發票地址"), edit("DBEditW9", "BIADDRESS"), 3);
    place(QStringLiteral("連絡人"), edit("DBEditW10", "NAME1"));
    place(QStringLiteral("採購人"), edit("DBEditW11", "BUYNAME1"));
    place(QStringLiteral("收料人"), edit("DBEditW12", "GETNAME1"));
    auto* ok = new TDBEditW(panel);
    ok->SetDataSource(&rules_->DataSource1);
    ok->SetDataField(QStringLiteral("OKMONEY"));
    ok->setEnabled(false);
    place(QStringLiteral("已沖金額"), ok);
    auto* voucher = new TDBEditW(panel);
    voucher->SetDataSource(&rules_->DataSource1);
    voucher->SetDataField(QStringLiteral("VOUCHERNO"));
    voucher->setEnabled(false);
    place(QStringLiteral("傳票號碼"), voucher);
    auto* note = new DBMemo(panel);
    note->SetDataSource(&rules_->DataSource1);
    note->SetDataField(QStringLiteral("NOTE"));
    note->setMaximumHeight(48);
    headerEdits_.push_back(note);
    place(QStringLiteral("備註"), note, 5);
}

void TINDATAFORM::FormCreate() {
    rules_->CopyingIn = false;
    LogFormUse(Caption());
    rules_->Open(LoginUserID, LoginCompID);
    const TDocRights& r = rules_->rights;
    DBNavigator971->SetButtonEnabled(nbInsert, r.insert);
    DBNavigator971->SetButtonEnabled(nbDelete, r.remove);
    DBNavigator971->SetButtonEnabled(nbEdit, r.edit);
    bbtnInFinish->setVisible(r.finish);
    BitBtn4->setEnabled(true);
    showPartnerName();
}

void TINDATAFORM::SetReadOnlyMode(bool readOnly) {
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
    QList<TNavigateBtn> visible = {nbFirst, nbPrior, nbNext,   nbLast,   nbInsert,
                                   nbEdit,  nbPost,  nbCancel, nbRefresh};
    if (!readOnly) visible.insert(5, nbDelete);
    DBNavigator971->SetVisibleButtons(visible);
    bbtnInFinish->setEnabled(readOnly);
    SpeedButton1->setEnabled(!readOnly);
    SpeedButton2->setEnabled(!readOnly);
    updateLineButtons();
}

void TINDATAFORM::updateLineButtons() {
    const bool open = rules_->HeaderEditing() && rules_->rights.lines;
    const bool lineOpen = rules_->LineEditing();
    ToolbarButton972->setEnabled(open && !lineOpen);
    for (DBNavigator* n : {DBNavigator978, DBNavigator977, DBNavigator976}) n->setEnabled(open);
    DBGRIDW1->SetReadOnly(!rules_->HeaderEditing());
}

void TINDATAFORM::showPartnerName() {
    const QVariant id =
        Table1().Active() ? Table1().FieldValue(QStringLiteral("CUSFACID")) : QVariant();
    QString name;
    if (!id.isNull()) {
        TQuery q;
        q.SetDatabaseName(ProgramContext().database->DatabaseName());
        q.SQL().Add(QStringLiteral("SELECT CORP FROM CUSFAC WHERE CUSFACID = :ID"));
        q.ParamByName(QStringLiteral("ID"))->SetValue(id);
        q.Open();
        if (!q.IsEmpty()) name = q.Fields()[0]->AsString();
    }
    PartnerName->setText(name);
}

void TINDATAFORM::FormClose(TCloseAction& action) {
    if (!rules_->CanClose()) {
        action = caNone;
        return;
    }
    action = caFree;
}

void TINDATAFORM::FormKeyDown(int& key, Qt::KeyboardModifiers) {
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

void TINDATAFORM::DBEditW4Exit() {
    // The picker taking the focus is no leaving of the edit.
    if (!rules_->HeaderEditing() || pickingPartner_) return;
    Table1().UpdateRecord();
    if (!rules_->PartnerEntered(Table1().FieldValue(QStringLiteral("CUSFACNO")).toString()))
        SpeedButton1Click();
    showPartnerName();
}

void TINDATAFORM::DBEditW18Exit() {
    // Only a number typed by the user can collide; the numbering gives unused ones.
    if (Table1().State() != dsInsert) return;
    Table1().UpdateRecord();
    if (rules_->DocNoTaken(Table1().FieldValue(QStringLiteral("INNO")).toString())) {
        ShowMessage(QStringLiteral("單號重覆!!此單號已經被使用了!!"));
        throw EAbort();
    }
}

void TINDATAFORM::SpeedButton1Click() {
    if (!rules_->HeaderEditing()) {
        ShowMsg(QStringLiteral("請先進入編輯模式方可修改!"), kProductName, 1);
        Abort();
    }
    auto* picker = CreateForm<TCHCUSFACFORM>(PartnerKind::Vendor());
    pickingPartner_ = true;
    try {
        picker->ShowModal();
    } catch (...) {
        pickingPartner_ = false;
        picker->Free();
        throw;
    }
    pickingPartner_ = false;
    if (picker->Chosen) {
        TQuery& q = picker->Query1;
        rules_->PartnerChosen(q.FieldByName(QStringLiteral("CUSFACID"))->AsVariant(),
                              q.FieldByName(QStringLiteral("CUSFACNO"))->AsString(),
                              q.FieldByName(QStringLiteral("NAME1"))->AsString(),
                              q.FieldByName(QStringLiteral("GETWAY"))->AsString(),
                              q.FieldByName(QStringLiteral("GETDAY"))->AsVariant());
    }
    picker->Free();
    showPartnerName();
}

void TINDATAFORM::SpeedButton2Click() { rules_->RecordTradingTerms(); }

void TINDATAFORM::DBGRIDW1ColExit() {
    if (!rules_->HeaderEditing() || !rules_->LineEditing()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    if (field->FieldName().compare(QStringLiteral("GOODSNO"), Qt::CaseInsensitive) == 0) {
        const int id = rules_->FindGoodsNo(field->AsString());
        if (id >= 0)
            rules_->FillGoodsLine(id);
        else
            pickGoods();
    } else if (field->FieldName().compare(QStringLiteral("CFGOODSNO"), Qt::CaseInsensitive) == 0) {
        // The vendor's own code: an unknown one leaves the line as it is.
        const int id = rules_->FindGoodsByVendorCode(field->AsString());
        if (id >= 0) rules_->FillGoodsLine(id);
    }
}

void TINDATAFORM::DBGRIDW1EditButtonClick() {
    if (!rules_->HeaderEditing()) return;
    if (!rules_->LineEditing()) Table2().Edit();
    pickGoods();
}

void TINDATAFORM::pickGoods() {
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    auto* picker = CreateForm<TCHGOODSFORM>();
    picker->DataSource1.SetDataSet(&query);
    picker->ShowModal();
    const bool chosen = picker->Chosen && query.Active() && !query.IsEmpty();
    const int goodsId = chosen ? query.FieldByName(QStringLiteral("GOODSID"))->AsInteger() : -1;
    picker->Free();
    if (chosen) rules_->FillGoodsLine(goodsId);
}

void TINDATAFORM::bbtnInFinishClick() {
    if (Table1().IsEmpty() && !rules_->HeaderEditing()) return;  // no document to finish
    rules_->bbtnFinishClick();
    // A restored document stands open on its current line.
    if (rules_->HeaderEditing() && rules_->rights.lines && !rules_->LineEditing()) {
        try {
            Table2().Edit();
        } catch (const EAbort&) {
        }
    }
}

void TINDATAFORM::BitBtn4Click() {
    auto* dialog = CreateForm<TQUERYPFORM>();
    dialog->NoCaption = QStringLiteral("進貨單號");
    dialog->DateCaption = QStringLiteral("進貨日期");
    dialog->NameCaption = QStringLiteral("廠商");
    dialog->KeyFieldName = QStringLiteral("INNO");
    dialog->DateFieldName = QStringLiteral("INDATE");
    dialog->NameFieldName = QStringLiteral("CORP");
    dialog->ResultKey = Table1().FieldValue(QStringLiteral("INNO")).toString();
    dialog->Query1->SQL().Clear();
    dialog->Query1->SQL().Add(
        QStringLiteral("SELECT INNO,INDATE,CORP,INDATA.NOTE FROM INDATA,CUSFAC WHERE "
                       "INDATA.CUSFACID=CUSFAC.CUSFACID "));
    dialog->ShowModal();
    if (dialog->Chosen) Table1().Locate(QStringLiteral("INNO"), dialog->ResultKey);
    dialog->Free();
}

void TINDATAFORM::bnQryGetMClick() {
    auto* detail = new TQryPayMForm;
    detail->DocNo = Table1().FieldValue(QStringLiteral("INNO")).toString();
    detail->IsReturn = 0;
    detail->ShowModal();
    detail->Free();
}

void TINDATAFORM::bnCntOKMClick() {
    if (Table1().IsEmpty() && !rules_->HeaderEditing()) return;
    rules_->RecountOkMoney(QStringLiteral("PMONEYI"), QStringLiteral("INNO"));
}

void TINDATAFORM::ToolbarButton972Click() { Table2().Append(); }

void TINDATAFORM::FormActivate() {
    // SYSTEMS.CHANGUNIT switches the unit menu; any other value leaves it as it was.
    const auto changUnit =
        OpenBound(*ProgramContext().database, QStringLiteral("SELECT CHANGUNIT FROM SYSTEMS"));
    if (!changUnit->IsEmpty()) {
        const QString v = changUnit->Fields()[0]->AsString();
        if (v == QStringLiteral("N")) unitMenuOn_ = false;
        if (v == QStringLiteral("Y")) unitMenuOn_ = true;
    }
    if (!Table1().Active()) Table1().Open();
    if (!Table2().Active()) Table2().Open();
    // The fields are made when the lines open: the unit handler goes on each time.
    if (TField* unit = Table2().FindField(QStringLiteral("UNITID")))
        unit->OnChange = [this](TField*) { Table2UNITIDChange(); };
    if (MainForm) MainForm->UnitLines = &Table2();
}

bool TINDATAFORM::lineHasGoods() {
    return Table2().Active() && !Table2().FieldByName(QStringLiteral("GOODSID"))->IsNull() &&
           Table2().FieldByName(QStringLiteral("GOODSID"))->AsInteger() != 0;
}

void TINDATAFORM::openLineMenu(const QString& column, const QPoint& at) {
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
        pmPrice1->popup(at);
    }
}

void TINDATAFORM::DBGRIDW1MouseUp(int x, int y) {
    if (!rules_->HeaderEditing() || !unitMenuOn_ || !lineHasGoods()) return;
    TField* field = DBGRIDW1->SelectedField();
    if (!field) return;
    openLineMenu(field->FieldName().toUpper(), DBGRIDW1->viewport()->mapToGlobal(QPoint(x, y)));
}

void TINDATAFORM::DBGRIDW1KeyUp(int key) {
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

void TINDATAFORM::pmPrice1Popup() {
    static const char* const captions[] = {"歷史價   ", "批發價   ", "最新價   "};
    const QList<QAction*> items = pmPrice1->actions();
    for (int slot = 0; slot < 3 && slot < items.size(); ++slot)
        items[slot]->setText(QString::fromUtf8(captions[slot]) +
                             FormatFloat(MoneyFmt, rules_->PriceSlots[slot]));
}

void TINDATAFORM::pmiHistoryClick(int slot) {
    if (!rules_->LineEditing()) Table2().Edit();
    Table2().SetFieldValue(QStringLiteral("PRICEU"), static_cast<double>(rules_->PriceSlots[slot]));
}

void TINDATAFORM::Table2UNITIDChange() {
    if (!lineHasGoods()) return;
    const int id = rules_->FindGoodsNo(Table2().FieldValue(QStringLiteral("GOODSNO")).toString());
    if (id < 0) {
        ShowMessage(QStringLiteral("找不到此產品編號或者已經停用!!"));
        throw EAbort();
    }
    // The unit name and the price suggestions follow the new unit.
    rules_->FillGoodsLine(id);
}

void RegisterPurchasingForms() {
    FormRegistry::Register(QStringLiteral("INDATAFORM"), [] { return new TINDATAFORM; });
}
