// Registration of the receivables and payables forms with the form registry.
#include "accounts/accountsforms.h"

#include "accounts/gmoneyform.h"
#include "accounts/prepaidform.h"
#include "platform/ui/formregistry.h"

void RegisterAccountsForms() {
    FormRegistry::Register(QStringLiteral("GMONEYFORM"), [] { return new TGMONEYFORM; });
    FormRegistry::Register(QStringLiteral("PMONEYFORM"), [] { return new TPMONEYFORM; });
    FormRegistry::Register(QStringLiteral("PREGETTFORM"), [] { return new TPREGETTFORM; });
    FormRegistry::Register(QStringLiteral("PREPAYTFORM"), [] { return new TPREPAYTFORM; });
    FormRegistry::Register(QStringLiteral("PREGETSFORM"), [] { return new TPREGETSFORM; });
    FormRegistry::Register(QStringLiteral("PREPAYSFORM"), [] { return new TPREPAYSFORM; });
}
