// The program block of Zelvar: splash, title and help file, the main window with its sign-in,
// the shared data module, the display formats, and the message loop.
#pragma once

class Application;

// Registers the forms of the application core with the form registry by component name.
void RegisterCoreForms();

// Runs the program on the application object; returns the exit code. The tables must be
// registered and the database must exist (the caller creates the default one on a first run).
int RunZelvar(Application& app);
