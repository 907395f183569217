// Form registration of the customer, vendor and package forms.
#include "basicdata/partnerforms.h"

#include "basicdata/tcusfac1form.h"
#include "basicdata/tgoodssform.h"
#include "platform/ui/formregistry.h"

// Each component name maps to a lambda that builds a new form on every call, and the registry is
// what lets the menu open these four forms by name.
void RegisterPartnerForms() {
    FormRegistry::Register(QStringLiteral("CUSFACFORM"), [] { return new TCUSFACFORM; });
    FormRegistry::Register(QStringLiteral("CUSFAC1FORM"), [] { return new TCUSFAC1FORM; });
    FormRegistry::Register(QStringLiteral("GOODSGFORM"), [] { return new TGOODSGFORM; });
    FormRegistry::Register(QStringLiteral("GOODSSFORM"), [] { return new TGOODSSFORM; });
}
