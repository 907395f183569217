// The settlement detail: the settlement lines of one document, read only.
#include "documents/qrypaymform.h"

#include <QVBoxLayout>

#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"

namespace {

// The payable case of the settlement detail: index 0 holds the line table and number column read
// for a receiving, index 1 those for a purchase return, and the read error is shown ahead of the
// engine's message.
TSettlementDetail PayableDetail() {
    TSettlementDetail d;
    d.formName = QStringLiteral("QryPayMForm");
    d.caption = QStringLiteral("應付沖帳明細");
    d.voucherField = QStringLiteral("PayMoneyNo");
    d.voucherTitle = QStringLiteral("應付沖帳單號");
    d.table[0] = QStringLiteral("PMoneyI");
    d.noField[0] = QStringLiteral("InNo");
    d.noTitle[0] = QStringLiteral("進貨單號");
    d.table[1] = QStringLiteral("PMoneyIB");
    d.noField[1] = QStringLiteral("InBNo");
    d.noTitle[1] = QStringLiteral("進退單號");
    d.readError = QStringLiteral("讀取應付沖帳資料發生錯誤!");
    return d;
}

}  // namespace

// The public constructor fixes the payable tables and texts; the protected one lets a derived form
// pass others.
TQryPayMForm::TQryPayMForm(QWidget* parent) : TQryPayMForm(parent, PayableDetail()) {}

TQryPayMForm::TQryPayMForm(QWidget* parent, TSettlementDetail detail)
    : TForm(parent), detail_(std::move(detail)) {
    SetName(detail_.formName);
    SetCaption(detail_.caption);
    resize(696, 480);
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = new TDBGRIDW(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid shows qryData through DataSource1 and never edits it.
    DBGrid1->SetDataSource(&DataSource1);
    DBGrid1->SetReadOnly(true);
    layout->addWidget(DBGrid1);
    // The query gets the database name only when the program has a database open.
    if (ProgramContext().database)
        qryData.SetDatabaseName(ProgramContext().database->DatabaseName());
    SetDefaultCloseAction(caFree);
    // Loading waits for the show, so DocNo and IsReturn must be set between construction and
    // showing.
    OnShow = [this] { FormShow(); };
}

void TQryPayMForm::FormShow() {
    // IsReturn indexes the two-element arrays of detail_, so any other value leaves the grid
    // empty.
    if (IsReturn != 0 && IsReturn != 1) return;
    const QString& table = detail_.table[IsReturn];
    const QString& noField = detail_.noField[IsReturn];
    try {
        qryData.Close();
        qryData.SQL().Clear();
        // Table and column names cannot be bound parameters, so they are formatted in from
        // detail_; only the number is bound.
        qryData.SQL().Add(QStringLiteral("Select * From %1 Where %2=:NO").arg(table, noField));
        qryData.ParamByName(QStringLiteral("NO"))->SetAsString(DocNo);
        qryData.Open();
        DBGrid1->SetColumns(
            {DBGridColumn(detail_.voucherField, detail_.voucherTitle, 140),
             DBGridColumn(noField, detail_.noTitle[IsReturn], 140),
             DBGridColumn(QStringLiteral("MoneyA"), QStringLiteral("沖帳金額"), 120)});
    } catch (const EDatabaseError& e) {
        // On a failed read the query is closed, so the grid shows nothing rather than a partial
        // result.
        qryData.Close();
        ShowMessage(detail_.readError + e.Message());
    }
}
