// The warehouse form.
#include "basicdata/storeform.h"

#include <QFormLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/rocdatefield.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/newnamed.h"

TSTOREFORM::TSTOREFORM(QWidget* parent)
    : TCodeTableForm(QStringLiteral("STOREFORM"), QStringLiteral("倉庫資料"), 10,
                     QStringLiteral("STORE"), parent) {
    addEdit(QStringLiteral("STORENO"), QStringLiteral("倉庫編號"));
    addEdit(QStringLiteral("STORENAME"), QStringLiteral("倉庫名稱"));
    addEdit(QStringLiteral("WHEREA"), QStringLiteral("倉庫位置"));
    // The memo is added by hand and not through addEdit, so EditStateChanged sets its read-only
    // state itself.
    NoteMemo = NewNamed<DBMemo>("DBMemo1", Panel1);
    NoteMemo->SetDataSource(&DataSource1);
    NoteMemo->SetDataField(QStringLiteral("NOTE"));
    NoteMemo->setMaximumHeight(70);
    fields_->addRow(QStringLiteral("備註"), NoteMemo);
    DBGrid1->SetColumns({{"STORENO", QStringLiteral("倉庫編號"), 90},
                         {"STORENAME", QStringLiteral("倉庫名稱"), 160},
                         {"WHEREA", QStringLiteral("存放位置"), 260}});

    // The grid of all rows goes on the tab "查詢"; "庫存" shows the warehouse's stock rows.
    PageControl1 = NewNamed<QTabWidget>("PageControl1", this);
    // The grid built by the base form is taken out of body_ and placed on the "查詢" tab. The tab
    // widget then takes the grid's old place in body_.
    body_->removeWidget(DBGrid1);
    PageControl1->addTab(DBGrid1, QStringLiteral("查詢"));
    auto* stockTab = new QWidget;
    auto* stockLayout = new QVBoxLayout(stockTab);
    auto* nav = NewNamed<DBNavigator>("DBNavigator2", stockTab);
    nav->SetDataSource(&DataSource2);
    nav->SetVisibleButtons({nbFirst, nbPrior, nbNext, nbLast});
    stockLayout->addWidget(nav, 0, Qt::AlignLeft);
    // The three tables are bound to ZELVAR here, while their table names are set separately below.
    for (TTable* t : {&Table2, &GoodsLookup, &BuyerLookup})
        t->SetDatabaseName(QStringLiteral("ZELVAR"));
    Table2.SetName(QStringLiteral("Table2"));
    Table2.SetTableName(QStringLiteral("STOCK"));
    // STOCK is indexed on STOREID so that the master link can follow DataSource1. Table2 then
    // holds only the stock rows whose STOREID matches the warehouse currently selected in Table1.
    Table2.SetIndexFieldNames(QStringLiteral("STOREID"));
    Table2.SetMasterSource(&DataSource1);
    Table2.SetMasterFields(QStringLiteral("STOREID"));
    // The stock tab is view-only: both the table and the grid are read-only, and its navigator
    // shows only the four moving buttons.
    Table2.SetReadOnly(true);
    GoodsLookup.SetTableName(QStringLiteral("GOODS"));
    BuyerLookup.SetTableName(QStringLiteral("BUYER"));
    // The next three lookups resolve the stock row's GOODSID against GOODS.GOODSID. They show the
    // goods number (13 characters), name (30) and UNIT3 (8) as calculated columns.
    Table2.AddLookupField(QStringLiteral("GoodsNo"), ftString, 13, QStringLiteral("GOODSID"),
                          &GoodsLookup, QStringLiteral("GOODSID"), QStringLiteral("GOODSNO"));
    Table2.AddLookupField(QStringLiteral("GoodsName"), ftString, 30, QStringLiteral("GOODSID"),
                          &GoodsLookup, QStringLiteral("GOODSID"), QStringLiteral("GOODSNAME"));
    Table2.AddLookupField(QStringLiteral("Unit"), ftString, 8, QStringLiteral("GOODSID"),
                          &GoodsLookup, QStringLiteral("GOODSID"), QStringLiteral("UNIT3"));
    // BuyerName takes the stock row's BUYER value and looks it up as BUYERID in BUYER, showing
    // that buyer's NAMEA.
    Table2.AddLookupField(QStringLiteral("BuyerName"), ftString, 8, QStringLiteral("BUYER"),
                          &BuyerLookup, QStringLiteral("BUYERID"), QStringLiteral("NAMEA"));
    DBGRIDW3 = NewNamed<TDBGRIDW>("DBGRIDW3", stockTab);
    DBGRIDW3->SetReadOnly(true);
    DBGRIDW3->SetColumns({{"GoodsNo", QStringLiteral("產品編號"), 100},
                          {"GoodsName", QStringLiteral("產品名稱"), 160},
                          {"WHEREA", QStringLiteral("存放位置"), 90},
                          {"BuyerName", QStringLiteral("倉管採購"), 80},
                          {"STOCKSAFE", QStringLiteral("安全存量"), 70},
                          {"STOCKQTY", QStringLiteral("帳面存量"), 70},
                          {"Unit", QStringLiteral("單位"), 50},
                          {"STOCKMAX", QStringLiteral("最高存量"), 70},
                          {"STARTDATE", QStringLiteral("期初日期"), 80},
                          {"STARTQTY", QStringLiteral("期初存量"), 70},
                          {"STOCKDATE", QStringLiteral("上次盤點日期"), 90},
                          {"STOCKRENUM", QStringLiteral("上次盤點數量"), 90},
                          {"OUTDATE", QStringLiteral("最後銷貨日"), 80},
                          {"INDATE", QStringLiteral("最後進貨日"), 80},
                          {"STARTBILLQTY", QStringLiteral("發票期初存量"), 90},
                          {"NOWBILLQTY", QStringLiteral("發票帳面存量"), 90},
                          {"NOTE", QStringLiteral("備註"), 120},
                          {"FREEZEMARK", QStringLiteral("凍結標記"), 60}});
    DBGRIDW3->SetDataSource(&DataSource2);
    stockLayout->addWidget(DBGRIDW3, 1);
    PageControl1->addTab(stockTab, QStringLiteral("庫存"));
    body_->addWidget(PageControl1, 1);

    // Only inserts draw a STOREID when saved; edits keep their id. Each draw is settled by
    // IdPosted after a successful post or by IdPostFailed after a failed one.
    Table1.BeforePost = [this](TDataSet* ds) {
        if (ds->State() == dsInsert)
            rules_.DrawId(*ds, QStringLiteral("STORE"), QStringLiteral("STOREID"));
    };
    Table1.AfterPost = [this](TDataSet*) { rules_.IdPosted(); };
    Table1.OnPostError = [this](TDataSet*, EDatabaseError&, TDataAction&) {
        rules_.IdPostFailed();
    };
    // The base form's FormCreate runs first. The goods and buyer tables are opened before Table2,
    // so the lookup columns have their source tables open when the stock rows load.
    OnCreate = [this] {
        FormCreate();
        GoodsLookup.Open();
        BuyerLookup.Open();
        Table2.Open();
        // Called after Table2.Open, so the field it is handed belongs to the open table.
        UseRocDateEntry(Table2.FieldByName(QStringLiteral("STARTDATE")));
    };
}

// The base form updates its own controls first. The memo is then writable only while Table1 is in
// dsEdit or dsInsert, and is read-only in browse or any other state.
void TSTOREFORM::EditStateChanged() {
    TCodeTableForm::EditStateChanged();
    const bool editing = Table1.State() == dsEdit || Table1.State() == dsInsert;
    NoteMemo->SetReadOnly(!editing);
}
