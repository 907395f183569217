// The code-table picker shared by the goods-category and storage-place pickers.
#include "basicdata/codepickerform.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "core/bindtable.h"
#include "core/dbgridw.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"

TCodePickerForm::TCodePickerForm(QWidget* parent, TCodePickerNames names)
    : TForm(parent), names_(std::move(names)) {
    SetName(names_.formName);
    SetCaption(names_.caption);
    BindTable(Table1, QStringLiteral("ZELVAR"), names_.table);
    // An empty indexFields sets no index order; the storage-place picker passes it empty.
    if (!names_.indexFields.isEmpty()) Table1.SetIndexFieldNames(names_.indexFields);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns(
        {{names_.idField, names_.idTitle, 90}, {names_.nameField, names_.nameTitle, 180}});
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    OkBtn = NewNamed<QPushButton>("OkBtn", QStringLiteral("確定"), this);
    ClearBtn = NewNamed<QPushButton>("ClearBtn", QStringLiteral("清除"), this);
    buttons->addStretch(1);
    buttons->addWidget(OkBtn);
    buttons->addWidget(ClearBtn);
    layout->addLayout(buttons);
    resize(360, 400);
    connect(OkBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { OkBtnClick(); }); });
    connect(ClearBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { ClearBtnClick(); }); });
    // A double-click or Enter in the grid acts like 確定.
    DBGrid1->ChooseWith([this] { OkBtnClick(); });
    // The table is opened on show and closed in OnClose, so each showing reads it afresh.
    OnShow = [this] {
        if (!Table1.Active()) Table1.Open();
    };
    OnClose = [this](TCloseAction&) { Table1.Close(); };
}

void TCodePickerForm::OkBtnClick() {
    // With the table closed or empty, 確定 does nothing: Picked is not called and the form stays
    // open.
    if (!Table1.Active() || Table1.IsEmpty()) return;
    // Picked runs before the modal result is set, so the subclass's fields are filled by the time
    // the caller sees mrOk.
    Picked(Table1.FieldByName(names_.idField)->AsString(),
           Table1.FieldByName(names_.nameField)->AsString());
    SetModalResult(mrOk);
    if (!Modal()) Close();
}

void TCodePickerForm::ClearBtnClick() {
    Picked(QString(), QString());
    // A clear returns mrCancel even though Picked has just emptied the subclass's fields.
    SetModalResult(mrCancel);
    if (!Modal()) Close();
}
