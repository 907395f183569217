// The receivable settlement detail: the settlement lines of one slip or return, read only.
#include "sales/qrygetmform.h"

#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/db/sqlquote.h"

TQryGetMForm::TQryGetMForm(QWidget* parent) : TQryPayMForm(parent) {
    SetName(QStringLiteral("QryGetMForm"));
    SetCaption(QStringLiteral("應收沖帳明細查詢"));
    OnShow = [this] { FormShow(); };
}

void TQryGetMForm::FormShow() {
    QString table, noField, noTitle;
    if (IsReturn == 0) {
        table = QStringLiteral("GMoneyO");
        noField = QStringLiteral("OutNo");
        noTitle = QStringLiteral("銷貨單號");
    } else if (IsReturn == 1) {
        table = QStringLiteral("GMoneyOB");
        noField = QStringLiteral("OutBNo");
        noTitle = QStringLiteral("銷退單號");
    } else {
        return;
    }
    try {
        qryData.Close();
        qryData.SQL().Clear();
        qryData.SQL().Add(QStringLiteral("Select * From %1 Where %2=").arg(table, noField) +
                          QuotedStr(DocNo));
        qryData.Open();
        DBGrid1->SetColumns(
            {DBGridColumn(QStringLiteral("GetMoneyNo"), QStringLiteral("應收沖帳單號"), 140),
             DBGridColumn(noField, noTitle, 140),
             DBGridColumn(QStringLiteral("MoneyA"), QStringLiteral("沖帳金額"), 120)});
    } catch (const EDatabaseError& e) {
        qryData.Close();
        ShowMessage(QStringLiteral("讀取應收沖帳資料發生錯誤!") + e.Message());
    }
}
