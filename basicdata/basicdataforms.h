// Registers the basic-data forms that the menu opens, by component name.
#pragma once

void RegisterBasicDataForms();
