// Registration of every statistics form.
#include "analyses/analysesforms.h"

#include "analyses/party/partyforms.h"

void RegisterAnalysesForms() { RegisterPartyReportForms(); }
