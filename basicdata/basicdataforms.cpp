// The basic-data forms the main menu opens.
#include "basicdata/basicdataforms.h"

#include "basicdata/buyerform.h"
#include "basicdata/cfclassform.h"
#include "basicdata/goodsform.h"
#include "basicdata/goodtypeform.h"
#include "basicdata/salesform.h"
#include "basicdata/storeform.h"
#include "basicdata/storeplaceform.h"
#include "platform/ui/formregistry.h"

// Each entry maps a component name to a lambda that builds a new form every time it runs; nothing
// is created at registration.
void RegisterBasicDataForms() {
    FormRegistry::Register(QStringLiteral("GOODSFORM"), [] { return new TGOODSFORM; });
    FormRegistry::Register(QStringLiteral("CFCLASSFORM"), [] { return new TCFCLASSFORM; });
    FormRegistry::Register(QStringLiteral("STOREFORM"), [] { return new TSTOREFORM; });
    FormRegistry::Register(QStringLiteral("SALESFORM"), [] { return new TSALESFORM; });
    FormRegistry::Register(QStringLiteral("BUYERFORM"), [] { return new TBUYERFORM; });
    // These two names are in mixed case, unlike the five above, and are registered exactly as
    // written.
    FormRegistry::Register(QStringLiteral("GoodTypeForm"), [] { return new TGoodTypeForm; });
    FormRegistry::Register(QStringLiteral("StorePlaceForm"), [] { return new TStorePlaceForm; });
}
