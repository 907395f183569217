// Registration of the stock forms with the form registry: one place for every capability's forms.
#include "stock/stockforms.h"

#include <vector>

#include "platform/ui/formregistry.h"
#include "stock/borrowlend/borrowform.h"
#include "stock/borrowlend/lendform.h"
#include "stock/borrowlend/prisetf.h"
#include "stock/borrowlend/qborrowform.h"
#include "stock/count/qpb3form.h"
#include "stock/count/recountform.h"
#include "stock/goodsstate/regoodstateform.h"
#include "stock/lists/queryqtyform.h"
#include "stock/prints/printcondform.h"
#include "stock/prints/printconditions.h"
#include "stock/recalc/recalcform.h"
#include "stock/slips/adjustform.h"
#include "stock/slips/goodsioform.h"
#include "stock/slips/moveaform.h"
#include "stock/workorders/assembleform.h"
#include "stock/workorders/decompform.h"
#include "stock/workorders/workslipform.h"

namespace {

// The print conditions under their component names.
void registerPrintForms() {
    using Out = std::vector<TStockPrintForm::Output>;
    // The single output every child print form offers: one caption with index 0, captured by value
    // into each factory that child builds.
    const Out print = {{QStringLiteral("列　　印"), 0}};
    // child wraps a function that yields a PrintMember into a registry factory; member() runs only
    // when the factory runs, so each opened print form gets its own member value rather than one
    // made at registration.
    auto child = [print](PrintMember (*member)()) {
        return [member, print] {
            return new TStockPrintForm(member(), print, true, TStockPrintForm::Window::Child);
        };
    };
    FormRegistry::Register(QStringLiteral("QPC2FORM"), child(AssemblyOrderMember));
    FormRegistry::Register(QStringLiteral("QPC3FORM"), child(MaterialIssueMember));
    FormRegistry::Register(QStringLiteral("QPC6FORM"), child(AssemblyUsageMember));
    FormRegistry::Register(QStringLiteral("QPC7FORM"), child(DismantlingOrderMember));
    FormRegistry::Register(QStringLiteral("QPC8FORM"), child(DismantlingIssueMember));
    // QPG9FORM offers two outputs, index 0 and index 1, and uses the OwnFreed window kind, so it
    // has its own factory instead of going through child.
    FormRegistry::Register(QStringLiteral("QPG9FORM"), [] {
        return new TStockPrintForm(
            LendSlipMember(), {{QStringLiteral("預覽列印"), 0}, {QStringLiteral("直接套印"), 1}},
            true, TStockPrintForm::Window::OwnFreed);
    });
    // MovePrint has one output, passes false where the child forms pass true, and uses the
    // OwnHidden window kind.
    FormRegistry::Register(QStringLiteral("MovePrint"), [] {
        return new TStockPrintForm(TransferSlipMember(), {{QStringLiteral("預覽列印"), 0}}, false,
                                   TStockPrintForm::Window::OwnHidden);
    });
}

void registerRecalcForms() {
    FormRegistry::Register(QStringLiteral("RECALCFORM"), [] { return new TRECALCFORM; });
}

}  // namespace

// Each lambda builds a new form every time the registry calls it; registering builds no form.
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
    // One class under two names: the constructor flag is false for QBORROWFORM and true for
    // QLENDFORM.
    FormRegistry::Register(QStringLiteral("QBORROWFORM"), [] { return new TQBORROWFORM(false); });
    FormRegistry::Register(QStringLiteral("QLENDFORM"), [] { return new TQBORROWFORM(true); });
    FormRegistry::Register(QStringLiteral("ReGoodStateForm"), [] { return new TReGoodStateForm; });
    FormRegistry::Register(QStringLiteral("QPB3FORM"), [] { return new TQPB3FORM; });
    FormRegistry::Register(QStringLiteral("PriSetF"), [] { return new TPriSetF; });
    FormRegistry::Register(QStringLiteral("ASSEFORM"), [] { return new TASSEFORM; });
    // These names go through factory functions instead of new; NewAsseGetForm and NewAsseBakForm
    // in assembleform.cpp return a TWorkSlipForm configured for the issue or the return slip.
    FormRegistry::Register(QStringLiteral("ASSEGETFORM"), [] { return NewAsseGetForm(); });
    FormRegistry::Register(QStringLiteral("ASSEBAKFORM"), [] { return NewAsseBakForm(); });
    FormRegistry::Register(QStringLiteral("DECOMPFORM"), [] { return new TDECOMPFORM; });
    FormRegistry::Register(QStringLiteral("DECINFORM"), [] { return NewDecinForm(); });
    // The print and recalc forms are registered last through the helpers in the anonymous
    // namespace above.
    registerPrintForms();
    registerRecalcForms();
}
