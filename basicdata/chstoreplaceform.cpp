// The storage-place picker.
#include "basicdata/chstoreplaceform.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "platform/ui/application.h"

TChstoreplaceForm* ChstoreplaceForm = nullptr;

TChstoreplaceForm::TChstoreplaceForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("ChstoreplaceForm"));
    SetCaption(QStringLiteral("倉庫選擇"));
    Table1.SetDatabaseName(QStringLiteral("ZELVAR"));
    Table1.SetTableName(QStringLiteral("STOREPLACE"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new TDBGRIDW(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns({{"PlaceID", QStringLiteral("位置編號"), 90},
                         {"PlaceName", QStringLiteral("存放位置"), 180}});
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    OkBtn = new QPushButton(QStringLiteral("確定"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    ClearBtn = new QPushButton(QStringLiteral("清除"), this);
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(ClearBtn);
    layout->addLayout(buttons);
    resize(360, 400);
    connect(OkBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { OkBtnClick(); }); });
    connect(ClearBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { ClearBtnClick(); }); });
    DBGrid1->OnDblClick = [this] { OkBtnClick(); };
    OnShow = [this] {
        if (!Table1.Active()) Table1.Open();
    };
    OnClose = [this](TCloseAction&) { Table1.Close(); };
    OnDestroy = [this] {
        if (ChstoreplaceForm == this) ChstoreplaceForm = nullptr;
    };
    ChstoreplaceForm = this;
}

void TChstoreplaceForm::OkBtnClick() {
    if (!Table1.Active() || Table1.IsEmpty()) return;
    ChosenPlaceID = Table1.FieldByName(QStringLiteral("PlaceID"))->AsString();
    ChosenPlaceName = Table1.FieldByName(QStringLiteral("PlaceName"))->AsString();
    SetModalResult(mrOk);
    if (!Modal()) Close();
}

void TChstoreplaceForm::ClearBtnClick() {
    ChosenPlaceID.clear();
    ChosenPlaceName.clear();
    SetModalResult(mrCancel);
    if (!Modal()) Close();
}
