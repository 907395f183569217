// The program-wide state that the main window sets and every form reads: who is signed in, the
// list of grantable functions, the one CoreContext of the running program, and the main window's
// shared-alias query and usage-log table that the shared routines run on.
#pragma once

#include <QString>
#include <QStringList>

#include "core/corecontext.h"

class TQuery;
class TTable;

extern QString LoginUserName;
extern QString LoginCompName;
extern QString LoginCompID;  // "001" until a sign-in says otherwise
extern QString LoginUserID;
extern int LoginID;  // -1 while nobody is signed in
extern QStringList FunctionList;

// The context the shared data module fills at start; forms pass it to the shared routines.
CoreContext& ProgramContext();

// Tells the user, through the program's prompts, that count characters of a Big5 file were
// written as "?"; nothing when count is 0.
void TellBig5Replaced(int count);

// MainForm.Query1 (shared alias) and MainForm.Table2 (LOGINUSE). The main window registers its
// own; tests register theirs.
struct MainDataSets {
    TQuery* query1 = nullptr;
    TTable* loginUse = nullptr;
};
MainDataSets& SharedDataSets();
