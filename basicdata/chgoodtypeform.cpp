// The goods-category picker.
#include "basicdata/chgoodtypeform.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "platform/ui/application.h"

TCHGoodTypeForm* CHGoodTypeForm = nullptr;

TCHGoodTypeForm::TCHGoodTypeForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CHGoodTypeForm"));
    SetCaption(QStringLiteral("產品類別選擇"));
    Table1.SetDatabaseName(QStringLiteral("ZELVAR"));
    Table1.SetTableName(QStringLiteral("PHRASE01"));
    Table1.SetIndexFieldNames(QStringLiteral("TypeID"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new TDBGRIDW(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns(
        {{"TypeID", QStringLiteral("類別編號"), 90}, {"TYPEA", QStringLiteral("類別名稱"), 180}});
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
        if (CHGoodTypeForm == this) CHGoodTypeForm = nullptr;
    };
    CHGoodTypeForm = this;
}

void TCHGoodTypeForm::OkBtnClick() {
    if (!Table1.Active() || Table1.IsEmpty()) return;
    Chosen = true;
    ChosenTypeName = Table1.FieldByName(QStringLiteral("TYPEA"))->AsString();
    ChosenTypeID = Table1.FieldByName(QStringLiteral("TypeID"))->AsString();
    SetModalResult(mrOk);
    if (!Modal()) Close();
}

void TCHGoodTypeForm::ClearBtnClick() {
    Chosen = true;
    ChosenTypeName.clear();
    ChosenTypeID.clear();
    SetModalResult(mrCancel);
    if (!Modal()) Close();
}
