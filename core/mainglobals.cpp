// Storage of the program-wide sign-in state and shared datasets.
#include "core/mainglobals.h"

#include "platform/text/big5.h"

QString LoginUserName;
QString LoginCompName;
QString LoginCompID = QStringLiteral("001");
QString LoginUserID;
int LoginID = -1;
QStringList FunctionList;

// Built on first call as a function-local static, so it exists even when reached from another
// file's static initialisation.
CoreContext& ProgramContext() {
    static CoreContext context;
    return context;
}

void TellBig5Replaced(int count) {
    // A negative count also tells nothing.
    if (count > 0) ProgramContext().tell(big5::replacedNotice(count));
}

MainDataSets& SharedDataSets() {
    static MainDataSets sets;
    return sets;
}
