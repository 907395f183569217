// Registers the stock list forms, so that their menu items open them.
#include "printing/lists/listsforms.h"

#include "platform/ui/formregistry.h"
#include "printing/lists/qpb10form.h"
#include "printing/lists/qpb1form.h"
#include "printing/lists/qpb4form.h"

void RegisterListForms() {
    FormRegistry::Register(QStringLiteral("QPB1FORM"), [] { return new TQPB1FORM; });
    FormRegistry::Register(QStringLiteral("QPB4FORM"), [] { return new TQPB4FORM; });
    FormRegistry::Register(QStringLiteral("QPB10FORM"), [] { return new TQPB10FORM; });
}
