// The salesperson picker.
#include "basicdata/chsalesform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "basicdata/goodssearch.h"
#include "basicdata/pickersearch.h"
#include "core/dbgridw.h"
#include "core/editw.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"

// The constructor sets this, and OnDestroy clears it only while it still points at the form being
// destroyed.
TCHSalesFORM* CHSalesFORM = nullptr;

TCHSalesFORM::TCHSalesFORM(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CHSalesFORM"));
    SetCaption(QStringLiteral("業務員選擇"));
    Query1.SetName(QStringLiteral("Query1"));
    Query1.SetDatabaseName(QStringLiteral("ZELVAR"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("名稱"), this));
    EditW2 = NewNamed<TEditW>("EditW2", this);
    row->addWidget(EditW2, 1);
    BitBtn1 = NewNamed<QPushButton>("BitBtn1", QStringLiteral("查詢"), this);
    BitBtn1->setAutoDefault(false);
    row->addWidget(BitBtn1);
    layout->addLayout(row);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColumns(
        {{"SALESID", QStringLiteral("編號"), 80}, {"NAMEA", QStringLiteral("名稱"), 160}});
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    resize(340, 400);
    connect(BitBtn1, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { BitBtn1Click(); }); });
    DBGrid1->ChooseWith([this] { DBGrid1Choose(); });
    // Enter in the name box searches; a search that finds one salesperson chooses him.
    EditW2->OnKeyDown = [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
        key = 0;
        // The search runs on Query1, and the single-result choice checks that same query.
        SearchThenChooseSingle([this] { BitBtn1Click(); }, &Query1, [this] { DBGrid1Choose(); });
    };
    OnCreate = [this] { Chosen = false; };
    // The search reruns on every activation and on show, so the list is read from SALES afresh
    // each time the picker comes forward. Show also puts focus in the name box.
    OnActivate = [this] { BitBtn1Click(); };
    OnShow = [this] {
        BitBtn1Click();
        EditW2->setFocus();
    };
    OnDestroy = [this] {
        if (CHSalesFORM == this) CHSalesFORM = nullptr;
    };
    CHSalesFORM = this;
}

void TCHSalesFORM::BitBtn1Click() {
    // The wait cursor stays up while the SQL is rebuilt and the query is reopened.
    WaitCursor wait;
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(QStringLiteral("SELECT SALESID, NAMEA FROM SALES "));
    const QString name = EditW2->text();
    // The WHERE line is added only for a typed name; an empty box lists every salesperson, ordered
    // by SALESID. The name passes through LikeLiteral and is matched with backslash as the escape
    // character, and % is appended so it works as a prefix: typing 王 lists every NAMEA that starts
    // with 王.
    if (!name.isEmpty()) Query1.SQL().Add(QStringLiteral("WHERE NAMEA LIKE :NAMEA ESCAPE '\\'"));
    Query1.SQL().Add(QStringLiteral(" ORDER BY SALESID"));
    if (!name.isEmpty())
        Query1.ParamByName(QStringLiteral("NAMEA"))->SetAsString(LikeLiteral(name) + u'%');
    Query1.Open();
}

void TCHSalesFORM::DBGrid1Choose() {
    // Enter or a double-click does nothing unless Query1 is open and has rows.
    if (!Query1.Active() || Query1.IsEmpty()) return;
    Chosen = true;
    SetModalResult(mrOk);
    if (!Modal()) Close();
}
