// The program Zelvar: application object, default database, main window, message loop.
#include <memory>

#include "defaultdatabase.h"
#include "mainwindowbuilder.h"
#include "platform/ui/application.h"
#include "platform/ui/mdimainwindow.h"
#include "platform/ui/messagebox.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Zelvar"));
    app.SetTitle(QStringLiteral("Merivo"));
    app.SetHelpFile(QStringLiteral("Dravin10.hlp"));

    QString error;
    if (!DefaultDatabase::Prepare(&error)) {
        MessageBox(error, QStringLiteral("Merivo"), MB_OK | MB_ICONERROR);
        return 1;
    }
    std::unique_ptr<MdiMainWindow> window(BuildMainWindow());
    window->show();
    return app.exec();
}
