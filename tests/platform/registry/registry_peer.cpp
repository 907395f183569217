// Test peer: "registry_peer <folder> write <key> <name> <value>" or "... read <key> <name>".
#include <QCoreApplication>
#include <QTextStream>

#include "platform/registry/registry.h"

// Takes a storage folder, a command, a key and a value name (plus the value for write) and does
// one registry read or write. It exits 0 on success, 2 on too few arguments or an unknown command,
// 3 if a write cannot open or create its key, and 4 if a read finds no key. A read prints the
// value to stdout with no line end added.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) return 2;
    Registry::setStorageFolder(args[1]);
    Registry reg;
    if (args[2] == "write" && args.size() >= 6) {
        if (!reg.OpenKey(args[3], true)) return 3;
        reg.WriteString(args[4], args[5]);
        return 0;
    }
    if (args[2] == "read") {
        if (!reg.OpenKey(args[3], false)) return 4;
        QTextStream(stdout) << reg.ReadString(args[4]);
        return 0;
    }
    return 2;
}
