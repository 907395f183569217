// The program Zelvar: application object, the tables of every subsystem, the default database on
// the first run, then the program block of the application core.
#include "accounts/accountsforms.h"
#include "analyses/analysesforms.h"
#include "app/alltables.h"
#include "basicdata/basicdataforms.h"
#include "basicdata/basicdatatables.h"
#include "basicdata/partnerforms.h"
#include "core/coretables.h"
#include "core/zelvarprogram.h"
#include "defaultdatabase.h"
#include "maintenance/frmbackuptask.h"
#include "maintenance/maintenanceforms.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"
#include "printing/printingforms.h"
#include "printing/qpg4form.h"
#include "purchasing/indataform.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/purchasingtables.h"
#include "retail/retailforms.h"
#include "retail/retailtables.h"
#include "sales/salesforms.h"
#include "sales/salestables.h"
#include "stock/slips/moveaform.h"
#include "stock/stockforms.h"
#include "stock/stocktables.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Zelvar"));

    // Every table is registered before the first run creates the database from them.
    RegisterEveryTable();
    RegisterPurchasingForms();
    RegisterSalesForms();
    RegisterAccountsForms();
    RegisterStockForms();
    RegisterPrintingForms();
    RegisterRetailForms();
    RegisterAnalysesForms();

    RegisterBasicDataForms();
    RegisterPartnerForms();
    RegisterMaintenanceForms();

    QString error;
    if (!DefaultDatabase::Prepare(&error)) {
        MessageBox(error, QStringLiteral("Merivo"), MB_OK | MB_ICONERROR);
        return 1;
    }
    return RunZelvar(app);
}
