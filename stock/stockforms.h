// The forms of the stock subsystem, registered by component name so that the main window's menu
// and the other forms open them.
#pragma once

void RegisterStockForms();
