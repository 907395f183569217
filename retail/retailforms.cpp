// Registration of the store's screens with the form registry: the menu items "門市系統(&T)" and
// "門市簡易系統" open them by these names.
#include "retail/retailforms.h"

#include "platform/ui/formregistry.h"
#include "retail/queries/dirretaildatelistform.h"
#include "retail/queries/dirturnoverform.h"
#include "retail/queries/qretailform.h"
#include "retail/shift/simplecashforms.h"
#include "retail/shift/sretail.h"
#include "retail/till/retailform.h"
#include "retail/till/rtssform.h"

// Each lambda captures nothing and builds a new form object each time the registry calls it, so no
// form instance is shared between two opens of the same name.
void RegisterRetailForms() {
    FormRegistry::Register(QStringLiteral("RETAILFORM"), [] { return new TRETAILFORM; });
    FormRegistry::Register(QStringLiteral("SRETAIL"), [] { return new TSRETAIL; });
    FormRegistry::Register(QStringLiteral("QRETAILFORM"), [] { return new TQRETAILFORM; });
    FormRegistry::Register(QStringLiteral("DirTurnOverForm"), [] { return new TDirTurnOverForm; });
    FormRegistry::Register(QStringLiteral("DirRetailDateListForm"),
                           [] { return new TDirRetailDateListForm; });
    // The last three names are registered in the same way as the first five; all eight keys
    // differ, and the menu lookup depends on each string matching exactly.
    FormRegistry::Register(QStringLiteral("CHANGEAForm"), [] { return new TCHANGEAForm; });
    FormRegistry::Register(QStringLiteral("RTTURNFORM"), [] { return new TRTTURNFORM; });
    FormRegistry::Register(QStringLiteral("RTSSForm"), [] { return new TRTSSForm; });
}
