// Registration of the statistics forms with the form registry: their menu items enable once
// registered.
#pragma once

void RegisterAnalysesForms();
