// Registration of the receivables and payables forms with the form registry.
#include "accounts/accountsforms.h"

#include "accounts/gmoneyform.h"
#include "platform/ui/formregistry.h"

void RegisterAccountsForms() {
    FormRegistry::Register(QStringLiteral("GMONEYFORM"), [] { return new TGMONEYFORM; });
    FormRegistry::Register(QStringLiteral("PMONEYFORM"), [] { return new TPMONEYFORM; });
}
