// Registration of every statistics form.
#include "analyses/analysesforms.h"

#include "analyses/goods/goodsforms.h"
#include "analyses/goods/goodsprofitform.h"
#include "analyses/party/partyforms.h"
#include "analyses/period/periodforms.h"
#include "analyses/yearly/yearlyforms.h"

void RegisterAnalysesForms() {
    RegisterPartyReportForms();
    RegisterGoodsReportForms();
    RegisterGoodsProfitForms();
    RegisterYearlyForms();
    RegisterPeriodForms();
}
