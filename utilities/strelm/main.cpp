// Strelm, the structure-update program: brings a company database of an older program to the
// current tables. It links the tables of every subsystem and their rules, no business form.
//   Strelm --to-server <connection> [alias]   moves the alias's database (ZELVAR unless named)
//                                             to a server database, without a window
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>

#include "app/alltables.h"
#include "platform/db/aliasconfig.h"
#include "platform/ui/application.h"
#include "platform/ui/processmemory.h"
#include "utilities/strelm/servermove.h"
#include "utilities/strelm/tfrmupdate.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--to-server") == 0) {
        QCoreApplication app(argc, argv);
        KeepFreedMemory();
        RegisterEveryTable();
        const TServerMove moved =
            MoveToServer(argc >= 4 ? QString::fromLocal8Bit(argv[3]) : AliasConfig::BaseAlias(),
                         QString::fromLocal8Bit(argv[2]),
                         [](int done, int total) { std::fprintf(stderr, "\r%d/%d", done, total); });
        std::fprintf(moved.ok ? stdout : stderr, "\n%s\n", moved.message.toUtf8().constData());
        return moved.ok ? 0 : 1;
    }
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Strelm"));
    app.SetTitle(QStringLiteral("Velandor"));
    RegisterEveryTable();
    auto* form = CreateForm<TfrmUpdate>();
    form->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
    form->Show();
    return app.exec();
}
