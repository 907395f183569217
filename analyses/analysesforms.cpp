// Registration of every statistics form.
#include "analyses/analysesforms.h"

#include "analyses/charts/chartforms.h"
#include "analyses/goods/goodsforms.h"
#include "analyses/goods/goodsprofitform.h"
#include "analyses/monthly/monthlyforms.h"
#include "analyses/party/partyforms.h"
#include "analyses/period/periodforms.h"
#include "analyses/retail/retailforms.h"
#include "analyses/salesperson/salesamountform.h"
#include "analyses/yearly/yearlyforms.h"

// Runs the nine groups' registrations one after another. A new statistics group needs its own call
// here and its header included above.
void RegisterAnalysesForms() {
    RegisterPartyReportForms();
    RegisterGoodsReportForms();
    RegisterGoodsProfitForms();
    RegisterYearlyForms();
    RegisterMonthlyForms();
    RegisterSalesAmountForms();
    RegisterChartForms();
    RegisterRetailAnalysisForms();
    RegisterPeriodForms();
}
