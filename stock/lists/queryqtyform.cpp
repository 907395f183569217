// The stock quantity query form.
#include "stock/lists/queryqtyform.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "basicdata/chgoodtypeform.h"
#include "basicdata/chstoreplaceform.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/gridrows.h"
#include "platform/ui/layouttable.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "stock/lists/queryqtyrules.h"

// Builds the filter row and a read-only grid bound to DataSource1. Query1 gets the database name
// here so QueryButtonClick can reopen it, and the form's use is logged under its caption.
TQUERYQTYFORM::TQUERYQTYFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("QUERYQTYFORM"));
    SetCaption(QStringLiteral("產品查詢"));
    SetHelpContext(27);
    SetDefaultCloseAction(caFree);
    TDatabase& db = *ProgramContext().database;
    Query1.SetDatabaseName(db.DatabaseName());

    auto* layout = new QVBoxLayout(this);
    auto* conditions = new QGridLayout;
    StoreBox = NewNamed<QComboBox>("StoreBox", this);
    // The empty first entry lets the box hold no warehouse; the query conditions receive the store
    // name, not its id.
    StoreBox->addItems(
        QStringList{QString()} +
        LookupList(db, QStringLiteral("SELECT STORENAME FROM STORE ORDER BY STOREID")));
    GoodsNoEdit = NewNamed<QLineEdit>("GoodsNoEdit", this);
    GoodsNameEdit = NewNamed<QLineEdit>("GoodsNameEdit", this);
    TypeName = new QLabel(this);
    PlaceName = new QLabel(this);
    TypeButton = NewPlainButton(this, "TypeButton", QStringLiteral("..."));
    PlaceButton = NewPlainButton(this, "PlaceButton", QStringLiteral("..."));
    QueryButton = NewPlainButton(this, "QueryButton", QStringLiteral("執行查詢"));
    AddCaptioned(conditions, 0, 0, QStringLiteral("倉庫"), StoreBox);
    AddCaptioned(conditions, 0, 2, QStringLiteral("產品編號"), GoodsNoEdit);
    AddCaptioned(conditions, 0, 4, QStringLiteral("產品名稱"), GoodsNameEdit);
    AddCaptioned(conditions, 1, 0, QStringLiteral("產品類別"), TypeName);
    conditions->addWidget(TypeButton, 1, 2);
    AddCaptioned(conditions, 1, 3, QStringLiteral("存放位置"), PlaceName);
    conditions->addWidget(PlaceButton, 1, 5);
    conditions->addWidget(QueryButton, 1, 6);
    layout->addLayout(conditions);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    const char* columns[][2] = {
        {"STORENAME", "倉庫"},
        {"GOODSNO", "產品編號"},
        {"GOODSNAME", "產品名稱"},
        {"WHEREA", "存放位置"},
        {"BUYERNAME", "倉管採購"},
        {"STOCKSAFE", "安全存量"},
        {"STOCKQTY", "帳面存量"},
        {"STOCKMAX", "最高存量"},
        {"STARTDATE", "期初日期"},
        {"STARTQTY", "期初存量"},
        {"STOCKDATE", "上次盤點日期"},
        {"STOCKRENUM", "上次盤點數量"},
        {"OUTDATE", "最後銷貨日"},
        {"INDATE", "最後進貨日"},
        {"STARTBILLQTY", "發票期初存量"},
        {"NOWBILLQTY", "發票帳面存量"},
        {"NOTE", "備註"},
        {"FREEZEMARK", "凍結標記"},
    };
    // Each column is read-only and 90 px wide; ApplyColumns runs once, after all columns are
    // added.
    for (const auto& c : columns)
        DBGrid1->AddColumn(QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), 90).ReadOnly = true;
    DBGrid1->ApplyColumns();
    layout->addWidget(DBGrid1, 1);
    resize(900, 560);

    connect(QueryButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { QueryButtonClick(); }); });
    connect(TypeButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { TypeButtonClick(); }); });
    connect(PlaceButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { PlaceButtonClick(); }); });
    LogFormUse(Caption());
}

// QueryQtySql builds the text and its named parameters from the filters. Query1 is closed before
// its SQL is swapped, and each parameter is bound by name after the new text is in place; the grid
// shows the result through DataSource1.
void TQUERYQTYFORM::QueryButtonClick() {
    WaitCursor wait;
    TQtyConditions c;
    c.storeName = StoreBox->currentText();
    c.goodsNo = GoodsNoEdit->text();
    c.goodsName = GoodsNameEdit->text();
    c.typeId = TypeId;
    c.placeId = PlaceId;
    BoundParams params;
    const QString sql = QueryQtySql(*ProgramContext().database, c, params);
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(sql);
    for (const auto& [name, value] : params) Query1.ParamByName(name)->SetValue(value);
    Query1.Open();
}

// Only a confirmed pick changes the label and TypeId, and an empty id becomes a null QVariant. The
// picker is freed whether or not anything was chosen.
void TQUERYQTYFORM::TypeButtonClick() {
    auto* picker = CreateForm<TCHGoodTypeForm>();
    picker->ShowModal();
    if (picker->Chosen) {
        TypeName->setText(picker->ChosenTypeName);
        TypeId = picker->ChosenTypeID.isEmpty() ? QVariant() : QVariant(picker->ChosenTypeID);
    }
    picker->Free();
}

void TQUERYQTYFORM::PlaceButtonClick() {
    // A marker is put into ChosenPlaceID before the picker shows. If it is still there afterwards,
    // no choice was made and the label and PlaceId stay as they were; otherwise they take the
    // choice, with an empty id becoming a null QVariant.
    const QString untouched = QStringLiteral("\x01");
    auto* picker = CreateForm<TChstoreplaceForm>();
    picker->ChosenPlaceID = untouched;
    picker->ShowModal();
    if (picker->ChosenPlaceID != untouched) {
        PlaceName->setText(picker->ChosenPlaceName);
        PlaceId = picker->ChosenPlaceID.isEmpty() ? QVariant() : QVariant(picker->ChosenPlaceID);
    }
    picker->Free();
}
