// The backup program: the backup and restore dialog on its own, outside the main program. It
// reads only the base alias's folder and opens no table; it reads no command-line argument.
#include <QTabWidget>

#include "maintenance/frmbackuptask.h"
#include "maintenance/maintenanceforms.h"
#include "platform/ui/application.h"
#include "platform/ui/messagebox.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    app.setApplicationName(QStringLiteral("Halvick"));
    app.SetTitle(QStringLiteral("製作備份"));
    // Plain error boxes: this program has no product caption of its own.
    TQvBackupFile::SetDefaultErrorBox([](const QString& text) {
        MessageBox(text, QStringLiteral("製作備份"), MB_OK | MB_ICONERROR);
    });
    TQvBackupFile::SetDefaultDiskBox(AskForArchiveDisk);
    TfrmBackupTask* form = CreateForm<TfrmBackupTask>(TfrmBackupTask::Standalone);
    form->pcBackupTask->setCurrentWidget(form->tbsBackup);
    QObject::connect(form, &QObject::destroyed, &app, &QApplication::quit);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->Show();
    return app.exec();
}
