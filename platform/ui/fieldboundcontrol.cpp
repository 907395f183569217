// The edit a field-bound control starts for typing.
#include "platform/ui/fieldboundcontrol.h"

#include "platform/ui/application.h"

bool FieldBoundControl::startEdit() {
    bool editing = false;
    Application::Guard([&] { editing = link_.Edit(); });
    return editing;
}
