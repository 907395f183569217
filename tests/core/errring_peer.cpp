// Test peer: "errring_peer <registry folder> <form name> <count> <go file>" waits for the go file,
// then appends count records to the error ring, named form name and numbered "<form name>-<i>",
// as another running program would. The go file lets several peers start at the same moment.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include "core/dravdberrreg.h"
#include "platform/registry/registry.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    Registry::setStorageFolder(args[1]);
    TDravDBErrReg ring;
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(args[4])) {
        if (waited.elapsed() > 20000) return 3;
        QThread::msleep(2);
    }
    for (int i = 0; i < args[3].toInt(); ++i) {
        TDBErrorRecord r;
        r.FormName = args[2];
        r.ErrorCode = i;
        r.ErrorMsg = args[2] + "-" + QString::number(i);
        ring.AddError(r);
    }
    return 0;
}
