// The other goods in and out form: the header with its reason picker, the lines with their own
// warehouse.
#include "stock/slips/goodsioform.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "basicdata/chphraseform.h"
#include "core/bindtable.h"
#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/db/database.h"
#include "platform/db/dataset/query.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/waitcursor.h"

namespace {

// The query list shows each slip's reason (REMARK) beside its number and date, and leaves out the
// row whose number is '@'. confirmCancel is set for this form.
TStockFormNames GoodsioNames() {
    return {
        .formName = "GOODSIOFORM",
        .caption = "其他收發",
        .helpContext = 31,
        .finishCaption = "收發完成",
        .restoreCaption = "還原",
        .confirmCancel = true,
        .keyField = "GOODSIONO",
        .dateField = "GOODSIODATE",
        .queryNoCaption = "收發單號",
        .queryDateCaption = "收發日期",
        .queryNameCaption = "收發原因",
        .queryNameField = "REMARK",
        .querySql = "SELECT GOODSIONO,GOODSIODATE,REMARK,NOTE FROM GOODSIO WHERE GOODSIONO<>'@' "};
}

}  // namespace

TGOODSIOFORM::TGOODSIOFORM(QWidget* parent)
    : TStockSlipForm(parent, std::make_unique<TGoodsioRules>(ProgramContext()), GoodsioNames()) {
    // phrases_ holds the whole PHRASE02 list of the program's database. The reason picker gets it
    // as its second source.
    BindTable(phrases_, ProgramContext().database->DatabaseName(), QStringLiteral("PHRASE02"));
    beginHeader();
    NoEdit = headerEdit("NoEdit", "GOODSIONO");
    place(QStringLiteral("收發單號"), NoEdit);
    place(QStringLiteral("收發日期"), headerEdit("DateEdit", "GOODSIODATE"));
    // The reason edit and its "..." button share one zero-margin row, so they are placed as a
    // single header field.
    auto* reason = new QWidget(this);
    auto* reasonRow = new QHBoxLayout(reason);
    reasonRow->setContentsMargins(0, 0, 0, 0);
    reasonRow->addWidget(headerEdit("ReasonEdit", "REMARK"), 1);
    ReasonButton = newButton("ReasonButton", QStringLiteral("..."));
    ReasonButton->setMaximumWidth(30);
    reasonRow->addWidget(ReasonButton);
    place(QStringLiteral("收發原因"), reason);
    place(QStringLiteral("收發人員"), headerEdit("NameEdit", "NAMEA"));
    place(QStringLiteral("會計科目"), headerEdit("AccountEdit", "GOODSIOACCNO"));
    place(QStringLiteral("備　　註"), headerMemo(), 3);
    addButtons({});
    onClick(ReasonButton, [this] { ReasonButtonClick(); });
    addLines(true);
    // Each line carries its own warehouse column, since postings go to the line's warehouse.
    addStoreColumn(QStringLiteral("倉庫名稱"), 100);
    addGoodsLookups(false);
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 120).ButtonStyle =
        cbsEllipsis;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAME"), QStringLiteral("產品名稱"), 200).ReadOnly =
        true;
    DBGrid1->AddColumn(QStringLiteral("QTY"), QStringLiteral("收發數量"), 80);
    DBGrid1->AddColumn(QStringLiteral("UNIT3L"), QStringLiteral("單位"), 60).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("GOODSCOST"), QStringLiteral("成本"), 80);
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 120);
    DBGrid1->ApplyColumns();
    // Goods are picked against the current line's warehouse, not a header one.
    auto lineStore = [this] { return Table2().FieldValue(QStringLiteral("STOREID")).toInt(); };
    pickGoodsFrom(lineStore);
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(860, 560);
    openRules();
}

// A header is typed only after the navigator's insert or edit.
void TGOODSIOFORM::UpdateState() {
    TStockSlipForm::UpdateState();
    const bool editing = Rules().HeaderEditing();
    for (QWidget* w : headerEdits_) {
        if (auto* e = qobject_cast<DBEdit*>(w)) {
            // NoEdit is skipped; its read-only state is left to the base form.
            if (w != NoEdit) e->SetReadOnly(!editing);
        } else if (auto* m = qobject_cast<DBMemo*>(w))
            m->SetReadOnly(!editing);
    }
    // The button stays enabled on an unfinished slip even when it is not being edited. A chosen
    // phrase puts the header into edit itself.
    if (ReasonButton) ReasonButton->setEnabled(!Rules().Finished());
}

// The query lists the phrases starting with what is typed in REMARK. For example, "退" becomes the
// pattern "退%", and an empty REMARK lists every phrase.
void TGOODSIOFORM::ReasonButtonClick() {
    TQuery query;
    query.SetDatabaseName(ProgramContext().database->DatabaseName());
    {
        // The wait cursor covers only the queries, not the modal picker.
        WaitCursor wait;
        query.SQL().Add(QStringLiteral("SELECT * FROM PHRASE02 WHERE REMARK LIKE :REMARK"));
        query.ParamByName(QStringLiteral("REMARK"))
            ->SetValue(Table1().FieldValue(QStringLiteral("REMARK")).toString() + "%");
        query.Open();
        if (!phrases_.Active()) phrases_.Open();
    }
    auto* picker = CreateForm<TCHPHRASEFORM>();
    picker->DataSource1.SetDataSet(&query);
    picker->DataSource2.SetDataSet(&phrases_);
    // If ShowModal throws, the picker is freed before the exception goes on.
    try {
        picker->ShowModal();
    } catch (...) {
        picker->Free();
        throw;
    }
    // A choice counts only when the picker reports one and the query has rows. The chosen phrase
    // is then the query's current row.
    const bool chosen = picker->Chosen && !query.IsEmpty();
    picker->Free();
    if (!chosen) return;
    if (!Rules().HeaderEditing()) Table1().Edit();
    Table1().SetFieldValue(QStringLiteral("REMARK"), query.FieldValue(QStringLiteral("REMARK")));
}
