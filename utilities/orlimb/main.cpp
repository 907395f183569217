// The diagnosis program: lists the flagged database-error records and repairs them with a
// solution code. It touches no database; it reads no command-line argument.
#include "platform/ui/application.h"
#include "utilities/orlimb/tfrmsyssolution.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Orlimb"));
    app.SetTitle(QStringLiteral("系統診斷維護"));
    TfrmSysSolution* form = CreateForm<TfrmSysSolution>();
    QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    return app.exec();
}
