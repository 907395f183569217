// Builds the program's main window. The application core replaces the menus and tool bar built
// here with its own; the program only asks for the window.
#pragma once

class MdiMainWindow;

MdiMainWindow* BuildMainWindow();
