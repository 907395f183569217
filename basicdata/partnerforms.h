// Registers the forms of the partner and package maintenance with the form registry, so that the
// menu opens them by component name.
#pragma once

void RegisterPartnerForms();
