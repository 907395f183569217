// The borrow and lend return queries: conditions, and the list the rules' statement selects.
#include "stock/borrowlend/qborrowform.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "core/sharedroutines.h"
#include "platform/db/database.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"
#include "platform/ui/waitcursor.h"
#include "stock/borrowlend/lendrules.h"

// `lend` picks the form name, the captions and the field prefix, so column keys come out as
// LENDDATE and LENDNO, or BORROWDATE and BORROWNO. It is also passed to ReturnQuerySql on every
// query.
TQBORROWFORM::TQBORROWFORM(bool lend, QWidget* parent) : TForm(parent), lend_(lend) {
    SetName(lend ? QStringLiteral("QLENDFORM") : QStringLiteral("QBORROWFORM"));
    SetCaption(lend ? QStringLiteral("借出還貨查詢") : QStringLiteral("借入還貨查詢"));
    SetDefaultCloseAction(caFree);
    Query1.SetDatabaseName(ProgramContext().database->DatabaseName());
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(
        new QLabel(lend ? QStringLiteral("借出單號") : QStringLiteral("借入單號"), this));
    NoEdit = NewNamed<QLineEdit>("NoEdit", this);
    bar->addWidget(NoEdit);
    bar->addWidget(new QLabel(QStringLiteral("還貨日期"), this));
    FromEdit = NewNamed<QLineEdit>("FromEdit", this);
    FromEdit->setInputMask(QStringLiteral("999/99/99"));
    bar->addWidget(FromEdit);
    bar->addWidget(new QLabel(QStringLiteral("～"), this));
    ToEdit = NewNamed<QLineEdit>("ToEdit", this);
    ToEdit->setInputMask(QStringLiteral("999/99/99"));
    bar->addWidget(ToEdit);
    // The list starts filtered to lines with a quantity still out.
    OpenOnly = NewNamed<QCheckBox>("OpenOnly", QStringLiteral("未還數量大於零"), this);
    OpenOnly->setChecked(true);
    bar->addWidget(OpenOnly);
    QueryButton = NewNamed<QPushButton>("QueryButton", QStringLiteral("執行查詢"), this);
    bar->addWidget(QueryButton);
    ExitButton = NewNamed<QPushButton>("ExitButton", QStringLiteral("離開"), this);
    bar->addWidget(ExitButton);
    bar->addStretch(1);
    layout->addLayout(bar);
    DBGrid1 = NewNamed<TDBGRIDW>("DBGrid1", this);
    // The grid is read-only as a whole, and each column is also set read-only below.
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(&DataSource1);
    layout->addWidget(DBGrid1, 1);
    const QString h = lend ? QStringLiteral("LEND") : QStringLiteral("BORROW");
    const QList<QPair<QString, QString>> columns = {
        {h + QStringLiteral("DATE"),
         lend ? QStringLiteral("借出日期") : QStringLiteral("借入日期")},
        {h + QStringLiteral("NO"), lend ? QStringLiteral("借出單號") : QStringLiteral("借入單號")},
        {QStringLiteral("RETURNDATE"), QStringLiteral("應還貨日")},
        {QStringLiteral("CUSFACNO"), QStringLiteral("廠商編號")},
        {QStringLiteral("NAMEA"), QStringLiteral("廠商名稱")},
        {QStringLiteral("GOODSNO"), QStringLiteral("產品編號")},
        {QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱")},
        {QStringLiteral("QTY"), QStringLiteral("借出數量")},
        {QStringLiteral("RETURNED"), QStringLiteral("已還數量")},
        {QStringLiteral("RETURNQTY"), QStringLiteral("未還數量")}};
    for (const auto& [field, caption] : columns)
        DBGrid1->AddColumn(field, caption, 90).ReadOnly = true;
    DBGrid1->ApplyColumns();
    connect(QueryButton, &QPushButton::clicked, this,
            [this] { Application::Guard([this] { QueryButtonClick(); }); });
    connect(ExitButton, &QPushButton::clicked, this, [this] { Close(); });
    // Each time the form is activated, the query runs again, so the list reflects data changed in
    // other forms.
    OnActivate = [this] { QueryButtonClick(); };
    LogFormUse(Caption());
    resize(900, 500);
}

// ReturnQuerySql builds the statement from the conditions and fills `params`; each parameter is
// bound by name before the open.
void TQBORROWFORM::QueryButtonClick() {
    WaitCursor wait;
    // An empty date box reads "//" through its mask: no bound.
    auto dateText = [](QLineEdit* e) {
        const QString t = e->text();
        return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? t : QString();
    };
    BoundParams params;
    const QString sql = ReturnQuerySql(lend_, NoEdit->text(), dateText(FromEdit), dateText(ToEdit),
                                       OpenOnly->isChecked(), params);
    Query1.Close();
    Query1.SQL().Clear();
    Query1.SQL().Add(sql);
    for (const auto& [name, value] : params) Query1.ParamByName(name)->SetValue(value);
    Query1.Open();
}

// Lists the given slip number. The date boxes and the outstanding filter still narrow the result.
void TQBORROWFORM::ShowSlip(const QString& no) {
    NoEdit->setText(no);
    QueryButtonClick();
}
