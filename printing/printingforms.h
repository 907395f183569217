// The forms of document printing and the stock lists, registered by component name.
#pragma once

void RegisterPrintingForms();
