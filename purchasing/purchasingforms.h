// The forms of the purchasing subsystem, registered by component name so that the main window's
// menu and the other forms open them.
#pragma once

void RegisterPurchasingForms();
