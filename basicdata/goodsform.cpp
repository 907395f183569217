// The goods form: goods list and edits, the bill of materials and stock tabs, the picture, the
// picker calls and the goods list; every rule goes through GoodsRules.
#include "basicdata/goodsform.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include "basicdata/chgoodsform.h"
#include "basicdata/closeguard.h"
#include "basicdata/goodsrptform.h"
#include "basicdata/listsplitter.h"
#include "basicdata/picturefile.h"
#include "core/bindtable.h"
#include "core/boundstatement.h"
#include "core/corecontext.h"
#include "core/dbchoice.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "core/nonsharedata.h"
#include "core/rocdatefield.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/db/dataset/abort.h"
#include "platform/ui/application.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

namespace {

// Builds the goods maintenance window. Table1 (goods) drives three detail tables (bill of
// materials, stock rows, picture) through DataSource1 as their master source, and lookup tables
// fill the name columns of the tab grids. Every rule for new records, posting, deletion, BOM cost,
// stock start quantity and member price is handed to rules_. The form itself wires the dataset
// events, switches the edits between read-only and writable from Table1's state, and reloads the
// shared goods tables after changes. FormCreate, run through OnCreate after construction, reads
// the unit setting and opens the tables, and the goods picker fills Query1 for both the BOM
// material column and the find button.
bool editing(const TDataSet& ds) { return ds.State() == dsEdit || ds.State() == dsInsert; }

// Names a table, binds it to the ZELVAR database under that name and optionally sets its index;
// Table1–Table4 and GoodsLookup are renamed right after, so for example GoodsLookup is bound to
// GOODS but named "GoodsLookup".
void company(TTable& t, const char* name, const char* index = nullptr) {
    t.SetName(QString::fromLatin1(name));
    BindTable(t, QStringLiteral("ZELVAR"), QString::fromLatin1(name));
    if (index) t.SetIndexFieldNames(QString::fromLatin1(index));
}

}  // namespace

TGOODSFORM::TGOODSFORM(QWidget* parent) : TMDIChild(parent) {
    SetName(QStringLiteral("GOODSFORM"));
    SetCaption(QStringLiteral("產品管理"));
    SetHelpContext(7);
    setFont(QApplication::font());
    company(Table1, "GOODS", "GOODSNO");
    Table1.SetName(QStringLiteral("Table1"));
    company(Table2, "BOM", "MAKEGOODSID");
    Table2.SetName(QStringLiteral("Table2"));
    // The current goods' GOODSID is matched against each detail's index field: MAKEGOODSID for
    // BOM, GOODSID for STOCK and PICID for PIC1, which is why ClearPictureClick deletes by PICID =
    // GOODSID.
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(QStringLiteral("GOODSID"));
    company(Table3, "STOCK", "GOODSID");
    Table3.SetName(QStringLiteral("Table3"));
    Table3.SetMasterSource(&DataSource1);
    Table3.SetMasterFields(QStringLiteral("GOODSID"));
    company(Table4, "PIC1", "PICID");
    Table4.SetName(QStringLiteral("Table4"));
    Table4.SetMasterSource(&DataSource1);
    Table4.SetMasterFields(QStringLiteral("GOODSID"));
    company(PHRASE01, "PHRASE01", "TypeID");
    company(STOREPLACE, "STOREPLACE");
    company(STORE, "STORE");
    company(BUYER, "BUYER");
    company(GoodsLookup, "GOODS");
    GoodsLookup.SetName(QStringLiteral("GoodsLookup"));
    Query1.SetName(QStringLiteral("Query1"));
    Query1.SetDatabaseName(QStringLiteral("ZELVAR"));
    // With auto-edit off, typing into a bound control does not start an edit; the dataset has to
    // enter edit or insert first, through a navigator or code.
    for (TDataSource* s : {&DataSource1, &DataSource2, &DataSource3, &DataSource4})
        s->SetAutoEdit(false);

    // Names shown in the tab grids; a material or warehouse that no longer exists shows blank.
    Table2.AddLookupField(QStringLiteral("MaterialName"), ftString, 30,
                          QStringLiteral("USESTOCKID"), &GoodsLookup, QStringLiteral("GOODSID"),
                          QStringLiteral("GOODSNAME"));
    Table3.AddLookupField(QStringLiteral("StoreName"), ftString, 20, QStringLiteral("STOREID"),
                          &STORE, QStringLiteral("STOREID"), QStringLiteral("STORENAME"));
    Table3.AddLookupField(QStringLiteral("PlaceName"), ftString, 20, QStringLiteral("PlaceID"),
                          &STOREPLACE, QStringLiteral("PlaceID"), QStringLiteral("PlaceName"));
    Table3.AddLookupField(QStringLiteral("BuyerName"), ftString, 8, QStringLiteral("BUYER"), &BUYER,
                          QStringLiteral("BUYERID"), QStringLiteral("NAMEA"));
    // Unit keys on the stock row's own GOODSID, so every stock row of one goods shows the same
    // UNIT3 from GoodsLookup, which Table1AfterPost refreshes.
    Table3.AddLookupField(QStringLiteral("Unit"), ftString, 8, QStringLiteral("GOODSID"),
                          &GoodsLookup, QStringLiteral("GOODSID"), QStringLiteral("UNIT3"));

    // Goods events go to form methods that call rules_ and then bring the UI in line; a failed
    // post only informs rules_, and a cancel goes through refreshShared, which makes the edits
    // read-only again.
    Table1.OnNewRecord = [this](TDataSet*) { Table1NewRecord(); };
    Table1.BeforePost = [this](TDataSet*) { Table1BeforePost(); };
    Table1.AfterPost = [this](TDataSet*) { Table1AfterPost(); };
    Table1.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) { rules_.PostFailed(); };
    Table1.AfterCancel = [this](TDataSet*) { refreshShared(); };
    Table1.AfterScroll = [this](TDataSet*) { Table1AfterScroll(); };
    // Starting an insert or edit in BOM or STOCK first posts any pending goods edit, so a new
    // goods is stored with its GOODSID before detail rows are linked to it.
    Table2.BeforeInsert = [this](TDataSet*) { postGoodsFirst(); };
    Table2.BeforeEdit = [this](TDataSet*) { postGoodsFirst(); };
    Table2.OnNewRecord = [this](TDataSet* ds) { rules_.BomNewRecord(*ds); };
    Table2.BeforePost = [this](TDataSet* ds) { rules_.BomBeforePost(*ds); };
    // Both posting and deleting a BOM row let rules_ recompute the goods cost and then refresh the
    // cost label.
    Table2.AfterPost = [this](TDataSet*) { Table2AfterChange(); };
    Table2.AfterDelete = [this](TDataSet*) { Table2AfterChange(); };
    Table3.BeforeInsert = [this](TDataSet*) { postGoodsFirst(); };
    Table3.BeforeEdit = [this](TDataSet*) { postGoodsFirst(); };
    Table3.OnNewRecord = [this](TDataSet* ds) { rules_.StockNewRecord(*ds); };
    Table3.BeforePost = [this](TDataSet* ds) { rules_.StockBeforePost(*ds); };

    // --- tool bar
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    DBNavigator1 = NewNamed<DBNavigator>("DBNavigator1", this);
    DBNavigator1->SetDataSource(&DataSource1);
    DBNavigator1->SetVisibleButtons(
        {nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbEdit, nbPost, nbCancel, nbRefresh});
    bar->addWidget(DBNavigator1);
    auto button = [this](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    DeleteBtn = button(QStringLiteral("DeleteBtn"), QStringLiteral("刪除"));
    ListBtn = button(QStringLiteral("ListBtn"), QStringLiteral("列表"));
    ListBtn->setToolTip(QStringLiteral("產品資料報表"));
    ExitBtn = button(QStringLiteral("ExitBtn"), QStringLiteral("結束"));
    bar->addWidget(DeleteBtn);
    bar->addWidget(ListBtn);
    bar->addStretch(1);
    bar->addWidget(ExitBtn);
    layout->addLayout(bar);

    auto* split = new QSplitter(this);
    // The list's share is set each time the form is shown, when the splitter has its real width;
    // the 3:2 stretch factors set further down only govern later resizing.
    OnShow = [split] { GiveListTwoFifths(split); };
    layout->addWidget(split, 1);
    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    FindBtn = button(QStringLiteral("FindBtn"), QStringLiteral("產品查詢"));
    leftLayout->addWidget(FindBtn, 0, Qt::AlignLeft);
    PageControl1 = NewNamed<QTabWidget>("PageControl1", left);
    leftLayout->addWidget(PageControl1, 1);

    // --- tab "產品"
    auto* goodsTab = new QWidget;
    // The three tabs are kept so Table1AfterScroll can disable them together for goods types other
    // than N and B.
    panels_[0] = goodsTab;
    PageControl1->addTab(goodsTab, QStringLiteral("產品"));
    auto* grid = new QGridLayout(goodsTab);
    int row = 0, col = 0;
    // Lays out label and edit pairs two to a row: col 0 uses grid columns 0–1 and col 1 uses 2–3,
    // then the row advances; for example GOODSNO lands in row 0 columns 0–1, GOODSNAME in row 0
    // columns 2–3 and BARCODE in row 1 columns 0–1. Every edit joins edits_, which
    // setEditsWritable toggles.
    auto edit = [&](const char* field, const QString& caption) {
        auto* e = new DBEdit(goodsTab);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(field));
        e->SetDataSource(&DataSource1);
        e->SetDataField(QString::fromLatin1(field));
        e->SetEnterAsTab(true);
        e->SetCaption(caption);
        grid->addWidget(new QLabel(caption, goodsTab), row, col * 2);
        grid->addWidget(e, row, col * 2 + 1);
        if (++col == 2) {
            col = 0;
            ++row;
        }
        edits_ << e;
        return e;
    };
    GoodsNoEdit = edit("GOODSNO", QStringLiteral("產品編號"));
    edit("GOODSNAME", QStringLiteral("產品名稱"));
    edit("BARCODE", QStringLiteral("產品條碼"));
    edit("FORMATA", QStringLiteral("產品規格"));
    unit1_ = edit("UNIT1", QStringLiteral("大單位"));
    unit2_ = edit("UNIT2", QStringLiteral("中單位"));
    edit("UNIT3", QStringLiteral("小單位"));
    unit12_ = edit("UNIT12", QStringLiteral("大變中數值"));
    unit23_ = edit("UNIT23", QStringLiteral("中變小數值"));
    edit("PRICE2", QStringLiteral("批發價"));
    edit("NEWCOST", QStringLiteral("期初成本(小單位)"));
    edit("PRICE3", QStringLiteral("零售價"));
    // "計算" sits beside the member price it computes, in the same cell.
    const int memberRow = row, memberColumn = col * 2 + 1;
    DBEdit* memberPrice = edit("PRICE3A", QStringLiteral("會員價"));
    CalcBtn = button(QStringLiteral("CalcBtn"), QStringLiteral("計算"));
    // memberRow and memberColumn were taken before edit() advanced col; after twelve edits they
    // are row 6, column 1. The member price edit is taken out of that cell and put back inside a
    // horizontal layout with the button, while its label stays in column 0.
    grid->removeWidget(memberPrice);
    auto* memberCell = new QHBoxLayout;
    memberCell->addWidget(memberPrice, 1);
    memberCell->addWidget(CalcBtn);
    grid->addLayout(memberCell, memberRow, memberColumn);
    edit("GOODSCOST", QStringLiteral("中單位成本"));
    edit("SUREDAY", QStringLiteral("保固期限(月)"));
    edit("NOTE", QStringLiteral("備註"));
    edit("OTHER1", QStringLiteral("預留欄位"));
    // Eighteen edits would fill nine rows evenly, but the member price edit's cell also took a
    // grid column, so OTHER1 leaves col at 1; the half-full row is closed so the check box starts
    // a row of its own.
    if (col) {
        col = 0;
        ++row;
    }
    // Writes the text values False and True into STOPMARK, not a boolean.
    StopCheck = new DBChoice(DBChoice::CheckBox, QStringLiteral("停用"),
                             {{QStringLiteral("False"), QStringLiteral("False")},
                              {QStringLiteral("True"), QStringLiteral("True")}},
                             goodsTab);
    StopCheck->setObjectName(QStringLiteral("DBCheckBox1"));
    StopCheck->SetDataSource(&DataSource1);
    StopCheck->SetDataField(QStringLiteral("STOPMARK"));
    grid->addWidget(StopCheck, row, 1);
    // Filled from GOODSTYPE in Table1AfterScroll and cleared in FormCreate.
    TypeLabel = NewNamed<QLabel>("TypeLabel", goodsTab);
    grid->addWidget(TypeLabel, row, 3);
    ++row;
    // Stores TypeID from PHRASE01 and shows that row's TYPEA.
    TypeCombo = NewNamed<DBLookupComboBox>("DBLookupComboBox1", goodsTab);
    TypeCombo->SetDataSource(&DataSource1);
    TypeCombo->SetDataField(QStringLiteral("TypeID"));
    TypeCombo->SetListSource(&PhraseSource);
    TypeCombo->SetKeyField(QStringLiteral("TypeID"));
    TypeCombo->SetListField(QStringLiteral("TYPEA"));
    AddCaptioned(grid, row, 0, QStringLiteral("產品類別"), TypeCombo);
    ++row;
    Picture = NewNamed<DBImage>("DBImage1", goodsTab);
    // Bound to DataSource4, so it shows the PIC field of the PIC1 row linked to the current goods.
    Picture->SetDataSource(&DataSource4);
    Picture->SetDataField(QStringLiteral("PIC"));
    Picture->setMinimumSize(200, 150);
    Picture->setFrameShape(QFrame::Box);
    // The picture spans grid columns 0–2 with its buttons in column 3, and the row stretch gives
    // this row any spare height.
    grid->addWidget(Picture, row, 0, 1, 3);
    auto* pictureButtons = new QVBoxLayout;
    LoadPictureBtn = button(QStringLiteral("LoadPictureBtn"), QStringLiteral("修改圖片"));
    ClearPictureBtn = button(QStringLiteral("ClearPictureBtn"), QStringLiteral("清除圖片"));
    pictureButtons->addWidget(LoadPictureBtn);
    pictureButtons->addWidget(ClearPictureBtn);
    pictureButtons->addStretch(1);
    grid->addLayout(pictureButtons, row, 3);
    grid->setRowStretch(row, 1);

    // --- tab "庫存"
    auto* stockTab = new QWidget;
    panels_[1] = stockTab;
    PageControl1->addTab(stockTab, QStringLiteral("庫存"));
    auto* stockLayout = new QVBoxLayout(stockTab);
    DBNavigator3 = NewNamed<DBNavigator>("DBNavigator3", stockTab);
    DBNavigator3->SetDataSource(&DataSource3);
    stockLayout->addWidget(DBNavigator3, 0, Qt::AlignLeft);
    DBGrid3 = NewNamed<TDBGRIDW>("DBGrid3", stockTab);
    std::vector<DBGridColumn> stockColumns = {{"StoreName", QStringLiteral("倉庫"), 90},
                                              {"PlaceName", QStringLiteral("存放位置"), 90},
                                              {"BuyerName", QStringLiteral("倉管採購"), 80},
                                              {"STOCKSAFE", QStringLiteral("安全存量"), 70},
                                              {"STOCKQTY", QStringLiteral("帳面存量"), 70},
                                              {"Unit", QStringLiteral("單位"), 50},
                                              {"STOCKMAX", QStringLiteral("最高存量"), 70},
                                              {"STARTDATE", QStringLiteral("期初日期"), 80},
                                              {"STARTQTY", QStringLiteral("期初數量"), 70},
                                              {"STOCKDATE", QStringLiteral("上次盤點日期"), 90},
                                              {"STOCKRENUM", QStringLiteral("上次盤點數量"), 90},
                                              {"OUTDATE", QStringLiteral("最後銷貨日"), 80},
                                              {"INDATE", QStringLiteral("最後進貨日"), 80},
                                              {"NOTE", QStringLiteral("備註"), 150}};
    // Lookup names, the unit, the stocktake columns and the last in and out dates are display
    // only, so a user can type just the safety, book and maximum quantities, the start date, the
    // start quantity and the note.
    for (auto& c : stockColumns)
        c.ReadOnly = c.FieldName == "StoreName" || c.FieldName == "PlaceName" ||
                     c.FieldName == "BuyerName" || c.FieldName == "Unit" ||
                     c.FieldName == "STOCKDATE" || c.FieldName == "STOCKRENUM" ||
                     c.FieldName == "OUTDATE" || c.FieldName == "INDATE";
    DBGrid3->SetColumns(stockColumns);
    DBGrid3->SetDataSource(&DataSource3);
    stockLayout->addWidget(DBGrid3, 1);

    // --- tab "BOM"
    auto* bomTab = new QWidget;
    panels_[2] = bomTab;
    PageControl1->addTab(bomTab, QStringLiteral("BOM"));
    auto* bomLayout = new QVBoxLayout(bomTab);
    auto* bomBar = new QHBoxLayout;
    DBNavigator2 = NewNamed<DBNavigator>("DBNavigator2", bomTab);
    DBNavigator2->SetDataSource(&DataSource2);
    bomBar->addWidget(DBNavigator2);
    CostLabel = NewNamed<QLabel>("CostLabel", bomTab);
    bomBar->addWidget(CostLabel);
    bomBar->addStretch(1);
    bomLayout->addLayout(bomBar);
    DBGrid2 = NewNamed<TDBGRIDW>("DBGrid2", bomTab);
    std::vector<DBGridColumn> bomColumns = {{"MaterialName", QStringLiteral("原料名稱"), 200},
                                            {"USEQTY", QStringLiteral("原料使用量"), 90},
                                            {"EXPENDABLE", QStringLiteral("是否為耗品"), 90},
                                            {"ItemCost", QStringLiteral("單位成本"), 90}};
    // The ellipsis on the material column calls DBGrid2EditButtonClick, the consumable column
    // offers Y and N, and the item cost is display only.
    bomColumns[0].ButtonStyle = cbsEllipsis;
    bomColumns[2].PickList = {QStringLiteral("Y"), QStringLiteral("N")};
    bomColumns[3].ReadOnly = true;
    DBGrid2->SetColumns(bomColumns);
    DBGrid2->SetDataSource(&DataSource2);
    bomLayout->addWidget(DBGrid2, 1);

    // --- all goods
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", split);
    // The read-only list shares DataSource1, so picking a row in it scrolls Table1 and the three
    // detail tables follow.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns({{"GOODSNO", QStringLiteral("產品編號"), 110},
                         {"GOODSNAME", QStringLiteral("產品名稱"), 160},
                         {"FORMATA", QStringLiteral("產品規格"), 100},
                         {"BARCODE", QStringLiteral("產品條碼"), 110},
                         {"UNIT1", QStringLiteral("大單位"), 50},
                         {"UNIT2", QStringLiteral("中單位"), 50},
                         {"UNIT3", QStringLiteral("小單位"), 50},
                         {"PRICE2", QStringLiteral("批發價"), 70},
                         {"PRICE3", QStringLiteral("零售價"), 70},
                         {"PRICE3A", QStringLiteral("會員價"), 70},
                         {"GOODSCOST", QStringLiteral("中單位成本"), 80},
                         {"SUREDAY", QStringLiteral("保固期限"), 60},
                         {"NOTE", QStringLiteral("備註"), 120}});
    DBGrid1->SetDataSource(&DataSource1);
    split->addWidget(left);
    split->addWidget(DBGrid1);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    // Wraps each button handler in Application::Guard; it takes only methods without parameters.
    auto click = [this](QPushButton* b, void (TGOODSFORM::*handler)()) {
        connect(b, &QPushButton::clicked, this,
                [this, handler] { Application::Guard([this, handler] { (this->*handler)(); }); });
    };
    click(DeleteBtn, &TGOODSFORM::DeleteBtnClick);
    click(ListBtn, &TGOODSFORM::ListBtnClick);
    click(FindBtn, &TGOODSFORM::FindBtnClick);
    click(CalcBtn, &TGOODSFORM::CalcBtnClick);
    click(ClearPictureBtn, &TGOODSFORM::ClearPictureClick);
    // LoadPictureClick has a QString parameter with a default, so its type does not match the
    // helper's member pointer and it is connected by hand.
    connect(LoadPictureBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { LoadPictureClick(); }); });
    // Exit is not wrapped; Close is checked by the RefuseCloseWhileEditing rule set at the end of
    // the constructor.
    connect(ExitBtn, &QPushButton::clicked, this, [this] { Close(); });
    Picture->installEventFilter(this);
    DBGrid2->OnEditButtonClick = [this] { DBGrid2EditButtonClick(); };
    // Leaving the material column (index 0) of a BOM row being edited while USESTOCKID is still 0
    // opens the picker, so a new row does not move on without a material.
    DBGrid2->OnColExit = [this] {
        if (DBGrid2->SelectedIndex() == 0 && Table2.Active() && editing(Table2) &&
            Table2.FieldByName(QStringLiteral("USESTOCKID"))->AsInteger() == 0)
            DBGrid2EditButtonClick();
    };
    DBGrid2->OnDblClick = [this] { DBGrid2DblClick(); };
    // State changes switch the edits between read-only and writable, and any scroll or data change
    // of the goods refreshes the cost label.
    DataSource1.Subscribe([this](TDataEvent e, TField*, int) {
        if (e == deUpdateState) DataSource1StateChange();
        if (e == deDataSetScroll || e == deDataSetChange || e == deRecordChange) showCost();
    });
    // Only a change to STARTQTY, matched without regard to case, is passed to rules_.
    DataSource3.Subscribe([this](TDataEvent e, TField* f, int) {
        if (e == deFieldChange && f && f->FieldName().compare("STARTQTY", Qt::CaseInsensitive) == 0)
            Table3STARTQTYChange();
    });
    OnCreate = [this] { FormCreate(); };
    // Closing is refused while goods, BOM or stock is in edit or insert; the picture table is not
    // checked.
    RefuseCloseWhileEditing(*this, [this] { return AnyEditing({&Table1, &Table2, &Table3}); });
}

void TGOODSFORM::FormCreate() {
    TypeLabel->clear();
    PageControl1->setCurrentIndex(0);
    setEditsWritable(false);
    LogFormUse(Caption());
    // Cleared first, so if ZELVAR is not registered or the read throws, ChangeUnit stays empty and
    // the unit edits stay enabled.
    ChangeUnit.clear();
    try {
        if (TDatabase* db = TDatabase::ForName(QStringLiteral("ZELVAR")))
            ChangeUnit = GoodsRules::ReadSettings(*db).changeUnit;
        // Lookup sources open before the tables whose lookup fields read them, and Table1 before
        // the details linked to it.
        for (TTable* t : {&GoodsLookup, &STORE, &BUYER, &STOREPLACE, &PHRASE01, &Table1, &Table2,
                          &Table3, &Table4})
            t->Open();
        // Done after Open, once the STARTDATE field of the open stock table can be looked up.
        UseRocDateEntry(Table3.FieldByName(QStringLiteral("STARTDATE")));
    } catch (const EDatabaseError&) {
        MessageBox(
            QStringLiteral("資料庫內部錯誤 !\r請重新更新資料庫 !\r或與Korvel科技工程人員聯繫。"),
            kProductName, MB_OK | MB_ICONERROR);
        // After a database error the form stays up with whichever tables opened; the unit lock and
        // the first scroll update are skipped.
        return;
    }
    if (ChangeUnit == QStringLiteral("N")) {
        // Only the small unit is used: the other two follow it and stay grey.
        unit1_->setEnabled(false);
        unit2_->setEnabled(false);
    }
    // Called directly so the type label, tab state and cost match the first goods row once the
    // tables are open.
    Table1AfterScroll();
}

void TGOODSFORM::setEditsWritable(bool writable) {
    const bool inserting = Table1.State() == dsInsert;
    for (DBEdit* e : edits_) e->SetReadOnly(!writable);
    // The goods number is writable only while inserting, so an existing goods keeps its number
    // even in edit mode.
    GoodsNoEdit->SetReadOnly(!(writable && inserting));
    StopCheck->SetReadOnly(!writable);
    TypeCombo->SetReadOnly(!writable);
    if (ChangeUnit == QStringLiteral("N") && !writable) {
        unit12_->SetReadOnly(true);
        unit23_->SetReadOnly(true);
    }
}

void TGOODSFORM::DataSource1StateChange() { setEditsWritable(editing(Table1)); }

void TGOODSFORM::refreshShared() {
    setEditsWritable(false);
    // Without NonShareData only the read-only reset happens.
    if (!NonShareData) return;
    WaitCursor wait;
    // Closing and reopening GOODS and GOODS_N makes the shared copies read the changed goods table
    // again.
    for (TTable* t : {&NonShareData->GOODS, &NonShareData->GOODS_N}) {
        t->Close();
        t->Open();
    }
}

void TGOODSFORM::Table1NewRecord() {
    rules_.NewRecord(Table1);
    PageControl1->setCurrentIndex(0);
    GoodsNoEdit->setFocus();
}

void TGOODSFORM::Table1BeforePost() { rules_.BeforePost(Table1, ChangeUnit); }

void TGOODSFORM::Table1AfterPost() {
    // The stock table and GoodsLookup are refreshed after rules_.AfterPost, so the stock grid and
    // the lookup columns show the posted goods' current name and unit and anything rules_ wrote.
    refreshShared();
    rules_.AfterPost(Table1);
    if (Table3.Active()) Table3.Refresh();
    GoodsLookup.Refresh();
}

void TGOODSFORM::Table1AfterScroll() {
    if (!Table1.Active()) return;
    showCost();
    const QString type = Table1.FieldByName(QStringLiteral("GOODSTYPE"))->AsString();
    static const QHash<QString, QString> names = {
        {QStringLiteral("N"), QStringLiteral("一般產品")},
        {QStringLiteral("B"), QStringLiteral("組合產品")},
        {QStringLiteral("G"), QStringLiteral("贈品")},
        {QStringLiteral("S"), QStringLiteral("特價產品")}};
    // A GOODSTYPE outside N, B, G and S leaves the label and tab state from the previous row
    // unchanged.
    if (!names.contains(type)) return;
    TypeLabel->setText(names.value(type));
    // Packages are kept by the special-sale and gift form.
    const bool own = type == QStringLiteral("N") || type == QStringLiteral("B");
    // For example type G shows the gift label and disables all three tabs, while B enables them.
    for (QWidget* p : panels_) p->setEnabled(own);
}

void TGOODSFORM::postGoodsFirst() {
    if (editing(Table1)) Table1.Post();
}

void TGOODSFORM::Table2AfterChange() {
    rules_.BomChanged(Table1, Table2);
    showCost();
}

// Shows the current goods' GOODSCOST with the total-cost caption, and only the caption while
// Table1 is closed.
void TGOODSFORM::showCost() {
    CostLabel->setText(QStringLiteral("合計成本：") +
                       (Table1.Active() ? Table1.FieldByName("GOODSCOST")->AsString() : QString()));
}

// Presets the two type filters, locks them against change when lock is true, and clears Edit1 so
// an earlier search does not carry over; callers read the chosen goods from Query1 only when it
// returns true.
bool TGOODSFORM::pickGoods(const QString& type1, const QString& type2, bool lock) {
    return PickGoods(Query1, [&](TCHGOODSFORM& picker) {
        picker.Edit1->clear();
        picker.EditW3->setText(type1);
        picker.EditW5->setText(type2);
        picker.EditW3->setEnabled(!lock);
        picker.EditW5->setEnabled(!lock);
    });
}

void TGOODSFORM::DBGrid2EditButtonClick() {
    TDatabase* db = Table2.databaseObject();
    // With no goods of type N in the database there is nothing to pick, so the picker is not
    // opened.
    if (!db ||
        ScalarBound(*db, QStringLiteral("SELECT Count(*) FROM GOODS WHERE GOODSTYPE ='N'")) == 0)
        return;
    if (!pickGoods(QStringLiteral("N"), QString(), false)) return;
    // Refreshed before rules_ writes the chosen material, so the MaterialName lookup can show a
    // goods added from inside the picker.
    GoodsLookup.Refresh();
    rules_.BomMaterialChosen(Table2, Query1);
}

void TGOODSFORM::DBGrid2DblClick() {
    // Acts only while the BOM row is being edited and the consumable column (index 2) is selected.
    if (!editing(Table2) || DBGrid2->SelectedIndex() != 2) return;
    TField* f = Table2.FieldByName(QStringLiteral("EXPENDABLE"));
    // Y becomes N; anything else, empty included, becomes Y.
    f->SetAsString(f->AsString() == QStringLiteral("Y") ? QStringLiteral("N")
                                                        : QStringLiteral("Y"));
}

void TGOODSFORM::Table3STARTQTYChange() { rules_.StockStartQtyChanged(Table3); }

void TGOODSFORM::DeleteBtnClick() {
    // The shared reload and scroll update run only when rules_ reports a deletion.
    if (rules_.Delete(Table1)) {
        refreshShared();
        Table1AfterScroll();
    }
}

void TGOODSFORM::ListBtnClick() {
    // Reuses an existing report form found by its name and creates one only the first time.
    auto* report = qobject_cast<TGoodsRptForm*>(TForm::FindForm(QStringLiteral("GoodsRptForm")));
    if (!report) report = CreateForm<TGoodsRptForm>();
    report->Preview();
}

void TGOODSFORM::FindBtnClick() {
    // The search is limited to types N and B and the filters are locked.
    if (!pickGoods(QStringLiteral("N"), QStringLiteral("B"), true)) return;
    // If the chosen GOODSID is not in Table1, Locate leaves the current row as it is.
    Table1.Locate(QStringLiteral("GOODSID"),
                  Query1.FieldByName(QStringLiteral("GOODSID"))->AsVariant());
}

void TGOODSFORM::CalcBtnClick() { rules_.ComputeMemberPrice(Table1); }

void TGOODSFORM::LoadPictureClick(const QString& fileName) {
    if (!Table1.Active() || Table1.IsEmpty()) return;
    // A pending goods edit is posted first, so the picture is stored against a saved GOODSID.
    postGoodsFirst();
    LoadPictureFile(this, Table4, Table1.FieldByName(QStringLiteral("GOODSID"))->AsInteger(),
                    fileName);
}

void TGOODSFORM::ClearPictureClick() {
    if (!Table1.Active() || Table1.IsEmpty()) return;
    // The default button is No, so pressing Enter keeps the picture.
    if (MessageBox(QStringLiteral("確定要清除?"), kProductName,
                   MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    // Deletes in SQL rather than through Table4, so Table4 is refreshed afterwards to drop the row
    // it still holds.
    ExecBound(*Table4.databaseObject(), QStringLiteral("DELETE FROM PIC1 WHERE PICID = :ID"),
              {{"ID", Table1.FieldByName(QStringLiteral("GOODSID"))->AsInteger()}});
    Table4.Refresh();
}

bool TGOODSFORM::eventFilter(QObject* watched, QEvent* event) {
    // Double-clicking the picture loads one just as "修改圖片" does; the event still goes on to the
    // base filter.
    if (watched == Picture && event->type() == QEvent::MouseButtonDblClick)
        Application::Guard([this] { LoadPictureClick(); });
    return TMDIChild::eventFilter(watched, event);
}
