// Registration of the sales forms with the form registry.
#include "sales/salesforms.h"

#include "platform/ui/formregistry.h"
#include "sales/aprform.h"
#include "sales/orderaform.h"
#include "sales/outdataform.h"
#include "sales/outdatbform.h"
#include "sales/qpg5form.h"
#include "sales/quoteform.h"

void RegisterSalesForms() {
    FormRegistry::Register(QStringLiteral("OUTDATAFORM"), [] { return new TOUTDATAFORM; });
    FormRegistry::Register(QStringLiteral("OUTDATBFORM"), [] { return new TOUTDATBFORM; });
    FormRegistry::Register(QStringLiteral("ORDERAFORM"), [] { return new TORDERAFORM; });
    FormRegistry::Register(QStringLiteral("QUOTEFORM"), [] { return new TQUOTEFORM; });
    FormRegistry::Register(QStringLiteral("APRForm"), [] { return new TAPRForm; });
    // The sales return sheet's conditions: opened by name, no menu item leads there.
    FormRegistry::Register(QStringLiteral("QPG5FORM"), [] { return new TQPG5FORM; });
}
