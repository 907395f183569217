// The phrase picker.
#include "basicdata/chphraseform.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "basicdata/phraseform.h"
#include "core/dbgridw.h"
#include "platform/db/dataset/dataset.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"

TCHPHRASEFORM::TCHPHRASEFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CHPHRASEFORM"));
    SetCaption(QStringLiteral("片語選擇"));
    auto* layout = new QVBoxLayout(this);
    ManageBtn = NewNamed<QPushButton>("ManageBtn", QStringLiteral("片語管理＝＞"), this);
    ManageBtn->setAutoDefault(false);
    layout->addWidget(ManageBtn, 0, Qt::AlignLeft);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    resize(420, 360);
    DBGrid1->ChooseWith([this] { DBGrid1Choose(); });
    connect(ManageBtn, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { ManageBtnClick(); }); });
}

// Choosing needs the caller's list to be open and non-empty. Then Chosen is set; a modal picker
// ends with mrOk and a modeless one closes.
void TCHPHRASEFORM::DBGrid1Choose() {
    TDataSet* ds = DataSource1.DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    Chosen = true;
    SetModalResult(mrOk);
    if (!Modal()) Close();
}

// The maintenance form works on the shared table in DataSource2, not on the list. After it is
// closed and freed, the list in DataSource1 is closed and reopened so the picker shows the phrases
// as they now stand.
void TCHPHRASEFORM::ManageBtnClick() {
    auto* form = CreateForm<TPHRASEForm>();
    form->DataSource1.SetDataSet(DataSource2.DataSet());
    form->ShowModal();
    form->Free();
    if (TDataSet* list = DataSource1.DataSet()) {
        list->Close();
        list->Open();
    }
}
