// The forms of the receivables and payables subsystem, registered by component name so that the
// main window's menu and tool bar open them.
#pragma once

void RegisterAccountsForms();
