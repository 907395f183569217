// Registration of the receivables and payables forms with the form registry.
#include "accounts/accountsforms.h"

#include "accounts/accountreportforms.h"
#include "accounts/gmoneyform.h"
#include "accounts/prepaidform.h"
#include "platform/ui/formregistry.h"

// Binds each component name to a factory lambda that builds a new form of the matching class with
// no parent. INMONEYFORM and OUTMONEYFORM both build TMoneyQueryForm through thin subclasses: the
// first passes receivable = true, the second false. The receivable flag decides whether the form
// shows receivables or payables. The strings are the names the registry is asked for.
void RegisterAccountsForms() {
    FormRegistry::Register(QStringLiteral("GMONEYFORM"), [] { return new TGMONEYFORM; });
    FormRegistry::Register(QStringLiteral("PMONEYFORM"), [] { return new TPMONEYFORM; });
    FormRegistry::Register(QStringLiteral("PREGETTFORM"), [] { return new TPREGETTFORM; });
    FormRegistry::Register(QStringLiteral("PREPAYTFORM"), [] { return new TPREPAYTFORM; });
    FormRegistry::Register(QStringLiteral("PREGETSFORM"), [] { return new TPREGETSFORM; });
    FormRegistry::Register(QStringLiteral("PREPAYSFORM"), [] { return new TPREPAYSFORM; });
    FormRegistry::Register(QStringLiteral("INMONEYFORM"), [] { return new TINMONEYFORM; });
    FormRegistry::Register(QStringLiteral("OUTMONEYFORM"), [] { return new TOUTMONEYFORM; });
    FormRegistry::Register(QStringLiteral("QPI5FORM"), [] { return new TQPI5FORM; });
    FormRegistry::Register(QStringLiteral("Z2FORM"), [] { return new TZ2FORM; });
    FormRegistry::Register(QStringLiteral("Z3FORM"), [] { return new TZ3FORM; });
    FormRegistry::Register(QStringLiteral("Z4FORM"), [] { return new TZ4FORM; });
    FormRegistry::Register(QStringLiteral("QrySalGForm"), [] { return new TQrySalGForm; });
    FormRegistry::Register(QStringLiteral("QPI4FORM"), [] { return new TQPI4FORM; });
}
