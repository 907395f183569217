// The forms of maintenance, registered by component name.
#pragma once

void RegisterMaintenanceForms();
