// Registration of the document printing forms with the form registry.
#include "printing/printingforms.h"

#include "platform/ui/formregistry.h"
#include "printing/lists/listsforms.h"
#include "printing/qpg4form.h"

void RegisterPrintingForms() {
    RegisterListForms();
    FormRegistry::Register(QStringLiteral("QPG4FORM"), [] { return new TQPG4FORM; });
}
