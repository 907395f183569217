// The forms of the sales subsystem, registered by component name so that the main window's menu
// and the other forms open them.
#pragma once

void RegisterSalesForms();
