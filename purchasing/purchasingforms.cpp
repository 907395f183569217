// Registration of the purchasing forms with the form registry.
#include "purchasing/purchasingforms.h"

#include "platform/ui/formregistry.h"
#include "purchasing/buyform.h"
#include "purchasing/indatabform.h"
#include "purchasing/indataform.h"
#include "purchasing/qpg45form.h"
#include "purchasing/queryaform.h"

// Each lambda builds a fresh form every time it is called. The string is the component name the
// registry keys it by.
void RegisterPurchasingForms() {
    FormRegistry::Register(QStringLiteral("INDATAFORM"), [] { return new TINDATAFORM; });
    FormRegistry::Register(QStringLiteral("INDATABFORM"), [] { return new TINDATABFORM; });
    FormRegistry::Register(QStringLiteral("BUYFORM"), [] { return new TBUYFORM; });
    FormRegistry::Register(QStringLiteral("QUERYAFORM"), [] { return new TQUERYAFORM; });
    FormRegistry::Register(QStringLiteral("QPG45FORM"), [] { return new TQPG45FORM; });
}
