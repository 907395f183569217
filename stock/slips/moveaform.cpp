// The transfer slip form: its header, lines and print button.
#include "stock/slips/moveaform.h"

#include <QVBoxLayout>

#include "core/dbeditw.h"
#include "core/dbgridw.h"
#include "core/mainglobals.h"
#include "platform/ui/application.h"
#include "platform/ui/dblookupcombobox.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/formregistry.h"
#include "stock/prints/printcondform.h"

namespace {

// The query list joins MOVEA.SOURCE to STORE, so the source warehouse's name appears beside each
// slip.
TStockFormNames MoveaNames() {
    return {.formName = "MOVEAFORM",
            .caption = "調撥單",
            .helpContext = 28,
            .finishCaption = "調撥完成",
            .restoreCaption = "還原",
            .confirmCancel = true,
            .keyField = "MOVENO",
            .dateField = "MOVEDATE",
            .queryNoCaption = "調撥單號",
            .queryDateCaption = "調撥日期",
            .queryNameCaption = "貨源之倉庫",
            .queryNameField = "STORENAME",
            .querySql =
                "SELECT MOVENO,MOVEDATE,STORENAME,MOVEA.NOTE FROM MOVEA,STORE WHERE "
                "MOVEA.SOURCE=STORE.STOREID "};
}

}  // namespace

TMOVEAFORM::TMOVEAFORM(QWidget* parent)
    : TStockSlipForm(parent, std::make_unique<TMoveaRules>(ProgramContext()), MoveaNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "MOVENO");
    place(QStringLiteral("調撥單號"), NoEdit);
    place(QStringLiteral("調撥日期"), headerEdit("DateEdit", "MOVEDATE"));
    // Both warehouse boxes are kept as members; SOURCE also decides which stock the goods picker
    // uses.
    SourceBox = storeLookup("SourceBox", "SOURCE");
    place(QStringLiteral("貨源之倉庫"), SourceBox);
    TargetBox = storeLookup("TargetBox", "TARGET");
    place(QStringLiteral("儲存之倉庫"), TargetBox);
    place(QStringLiteral("備  註"), headerMemo(), 3);
    PrintButton = newButton("PrintButton", QStringLiteral("列　　印"));
    addButtons({PrintButton});
    // The transfer-slip print conditions are a form of their own, when the program has it.
    PrintButton->setEnabled(FormRegistry::Registered(QStringLiteral("MovePrint")));
    // The print form is opened for the slip number currently shown.
    onClick(PrintButton, [this] {
        OpenStockPrintForm(QStringLiteral("MovePrint"), Rules().DocNo(),
                           QStringLiteral("調撥單列印條件"));
    });
    addLines(true);
    addGoodsLookups(true);
    DBGrid1->AddColumn(QStringLiteral("GOODSNO"), QStringLiteral("產品編號"), 120).ButtonStyle =
        cbsEllipsis;
    DBGrid1->AddColumn(QStringLiteral("GOODSNAMEL"), QStringLiteral("產品名稱"), 200).ReadOnly =
        true;
    DBGrid1->AddColumn(QStringLiteral("QTY"), QStringLiteral("數量"), 80);
    DBGrid1->AddColumn(QStringLiteral("UNIT3L"), QStringLiteral("單位"), 60).ReadOnly = true;
    DBGrid1->AddColumn(QStringLiteral("NOTE"), QStringLiteral("備註"), 120);
    DBGrid1->ApplyColumns();
    // Goods are picked against the header's source warehouse, the one the lines are issued from.
    auto source = [this] { return Table1().FieldValue(QStringLiteral("SOURCE")).toInt(); };
    pickGoodsFrom(source);
    // Leaving the number edit calls NumberLeft inside Application::Guard, as the other slip forms
    // do.
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(800, 560);
    openRules();
}
