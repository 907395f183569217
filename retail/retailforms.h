// Registration of the store's screens with the form registry.
#pragma once

void RegisterRetailForms();
