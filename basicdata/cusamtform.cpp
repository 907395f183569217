// The credit-use detail window.
#include "basicdata/cusamtform.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

#include "basicdata/creditusedetail.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/ui/newnamed.h"

// Builds the grid and the summary label. Query1 is tied to the program's database when there is
// one. The query itself is built each time the form is shown.
TCusAmtForm::TCusAmtForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("CusAmtForm"));
    SetCaption(QStringLiteral("查詢客戶使用額度的計算明細"));
    resize(520, 400);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1, 1);
    Label1 = NewNamed<QLabel>("Label1", this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    layout->addWidget(Label1);
    if (ProgramContext().database)
        Query1.SetDatabaseName(ProgramContext().database->DatabaseName());
    OnShow = [this] { FormShow(); };
}

// Detaches the source from Query1 before the members are destroyed.
TCusAmtForm::~TCusAmtForm() { DataSource1.SetDataSet(nullptr); }

void TCusAmtForm::FormShow() {
    // The id comes from the caller as text; anything but a number shows nobody's documents.
    bool ok = false;
    // Leading and trailing blanks are dropped before the number is read.
    const int id = AmtCusfacID.trimmed().toInt(&ok);
    const int cusfacId = ok ? id : -1;
    // The statement is replaced on every show, so a reused form lists the current kind and
    // partner.
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(CreditUseDetail::ListSql(AmtKind, cusfacId));
    Query1.Open();
    // Columns are set after the query is open, and they name the three columns that every part of
    // ListSql gives.
    DBGrid1->SetColumns({{"KIND", QStringLiteral("單據種類"), 110},
                         {"SLIPNO", QStringLiteral("單據號碼"), 120},
                         {"MONEYA", QStringLiteral("單據金額"), 120}});
    DBGrid1->SetDataSource(&DataSource1);
    // The summary runs its own sum statements on the program's database, apart from the list
    // query.
    Label1->setText(CreditUseDetail::Summary(
        AmtKind, CreditUseDetail::Compute(*ProgramContext().database, AmtKind, cusfacId)));
}
