// Storage of the program-wide sign-in state and shared datasets.
#include "core/mainglobals.h"

QString LoginUserName;
QString LoginCompName;
QString LoginCompID = QStringLiteral("001");
QString LoginUserID;
int LoginID = -1;
QStringList FunctionList;

CoreContext& ProgramContext() {
    static CoreContext context;
    return context;
}

MainDataSets& SharedDataSets() {
    static MainDataSets sets;
    return sets;
}
