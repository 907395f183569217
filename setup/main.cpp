// The installer: lays the programs, the empty company database, the aliases, the settings and
// the desktop entries down from its scripts. It reads no command-line argument; what it carries
// stands in the "resources" folder beside it.
#include <QCoreApplication>
#include <QDir>

#include "platform/ui/application.h"
#include "setup/tzfmain.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Setup"));
    app.SetTitle(QStringLiteral("安裝程序 v20071123a"));
    const FolderResources resources(QCoreApplication::applicationDirPath() +
                                    QStringLiteral("/resources"));
    TzfMain* form = CreateForm<TzfMain>(resources);
    QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    return app.exec();
}
