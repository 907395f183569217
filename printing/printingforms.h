// The forms of document printing, registered by component name.
#pragma once

void RegisterPrintingForms();
