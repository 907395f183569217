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
#include "stock/slips/adjustform.h"
#include "stock/workorders/assembleform.h"
#include "stock/borrowlend/borrowform.h"
#include "stock/workorders/decompform.h"
#include "stock/slips/goodsioform.h"
#include "stock/borrowlend/lendform.h"
#include "stock/prints/printcondform.h"
#include "stock/borrowlend/prisetf.h"
#include "stock/borrowlend/qborrowform.h"
#include "stock/count/qpb3form.h"
#include "stock/lists/queryqtyform.h"
#include "stock/recalc/recalcform.h"
#include "stock/count/recountform.h"
#include "stock/goodsstate/regoodstateform.h"
#include "stock/workorders/workslipform.h"

namespace {

TStockFormNames MoveaNames() {
    TStockFormNames n;
    n.formName = QStringLiteral("MOVEAFORM");
    n.caption = QStringLiteral("調撥單");
    n.helpContext = 28;
    n.finishCaption = QStringLiteral("調撥完成");
    n.restoreCaption = QStringLiteral("還原");
    n.confirmCancel = true;
    n.keyField = QStringLiteral("MOVENO");
    n.dateField = QStringLiteral("MOVEDATE");
    n.queryNoCaption = QStringLiteral("調撥單號");
    n.queryDateCaption = QStringLiteral("調撥日期");
    n.queryNameCaption = QStringLiteral("貨源之倉庫");
    n.queryNameField = QStringLiteral("STORENAME");
    n.querySql = QStringLiteral(
        "SELECT MOVENO,MOVEDATE,STORENAME,MOVEA.NOTE FROM MOVEA,STORE WHERE "
        "MOVEA.SOURCE=STORE.STOREID ");
    return n;
}

}  // namespace

TMOVEAFORM::TMOVEAFORM(QWidget* parent)
    : TStockSlipForm(parent, std::make_unique<TMoveaRules>(ProgramContext()), MoveaNames()) {
    beginHeader();
    NoEdit = headerEdit("NoEdit", "MOVENO");
    place(QStringLiteral("調撥單號"), NoEdit);
    place(QStringLiteral("調撥日期"), headerEdit("DateEdit", "MOVEDATE"));
    SourceBox = storeLookup("SourceBox", "SOURCE");
    place(QStringLiteral("貨源之倉庫"), SourceBox);
    TargetBox = storeLookup("TargetBox", "TARGET");
    place(QStringLiteral("儲存之倉庫"), TargetBox);
    place(QStringLiteral("備  註"), headerMemo(), 3);
    PrintButton = newButton("PrintButton", QStringLiteral("列　　印"));
    addButtons({PrintButton});
    // The transfer-slip print conditions are a form of their own, when the program has it.
    PrintButton->setEnabled(FormRegistry::Registered(QStringLiteral("MovePrint")));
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
    auto source = [this] { return Table1().FieldValue(QStringLiteral("SOURCE")).toInt(); };
    pickGoodsFrom(source);
    connect(NoEdit, &QLineEdit::editingFinished, this,
            [this] { Application::Guard([this] { Rules().NumberLeft(); }); });
    resize(800, 560);
    openRules();
}

void RegisterStockForms() {
    FormRegistry::Register(QStringLiteral("MOVEAFORM"), [] { return new TMOVEAFORM; });
    FormRegistry::Register(QStringLiteral("GOODSIOFORM"), [] { return new TGOODSIOFORM; });
    FormRegistry::Register(QStringLiteral("RECOUNTFORM"), [] { return new TRECOUNTFORM; });
    FormRegistry::Register(QStringLiteral("ADJUSTFORM"), [] { return new TADJUSTFORM; });
    FormRegistry::Register(QStringLiteral("QUERYQTYFORM"), [] { return new TQUERYQTYFORM; });
    FormRegistry::Register(QStringLiteral("BORROWFORM"), [] { return new TBORROWFORM; });
    FormRegistry::Register(QStringLiteral("BORROWRFORM"), [] { return new TBORROWRFORM; });
    FormRegistry::Register(QStringLiteral("LENDFORM"), [] { return new TLENDFORM; });
    FormRegistry::Register(QStringLiteral("LENDRFORM"), [] { return new TLENDRFORM; });
    FormRegistry::Register(QStringLiteral("QBORROWFORM"), [] { return new TQBORROWFORM(false); });
    FormRegistry::Register(QStringLiteral("QLENDFORM"), [] { return new TQBORROWFORM(true); });
    FormRegistry::Register(QStringLiteral("ReGoodStateForm"), [] { return new TReGoodStateForm; });
    FormRegistry::Register(QStringLiteral("QPB3FORM"), [] { return new TQPB3FORM; });
    FormRegistry::Register(QStringLiteral("PriSetF"), [] { return new TPriSetF; });
    FormRegistry::Register(QStringLiteral("ASSEFORM"), [] { return new TASSEFORM; });
    FormRegistry::Register(QStringLiteral("ASSEGETFORM"), [] { return NewAsseGetForm(); });
    FormRegistry::Register(QStringLiteral("ASSEBAKFORM"), [] { return NewAsseBakForm(); });
    FormRegistry::Register(QStringLiteral("DECOMPFORM"), [] { return new TDECOMPFORM; });
    FormRegistry::Register(QStringLiteral("DECINFORM"), [] { return NewDecinForm(); });
    RegisterStockPrintForms();
    RegisterRecalcForms();
}
