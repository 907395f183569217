// Registration of the document printing forms, the stock lists, the address labels and the
// conditional partner list with the form registry.
#include "printing/printingforms.h"

#include "platform/ui/formregistry.h"
#include "printing/labels/qpa3form.h"
#include "printing/lists/qpb10form.h"
#include "printing/lists/qpb1form.h"
#include "printing/lists/qpb4form.h"
#include "printing/partnerlists/custprint.h"
#include "printing/qpg4form.h"

void RegisterPrintingForms() {
    FormRegistry::Register(QStringLiteral("QPG4FORM"), [] { return new TQPG4FORM; });
    FormRegistry::Register(QStringLiteral("QPB1FORM"), [] { return new TQPB1FORM; });
    FormRegistry::Register(QStringLiteral("QPB4FORM"), [] { return new TQPB4FORM; });
    FormRegistry::Register(QStringLiteral("QPB10FORM"), [] { return new TQPB10FORM; });
    FormRegistry::Register(QStringLiteral("QPA3FORM"), [] { return new TQPA3FORM; });
    FormRegistry::Register(QStringLiteral("CustPrint"), [] { return new TCustPrint; });
}
