// Registration of the maintenance forms with the form registry, and the backup archive's error box.
#include "maintenance/maintenanceforms.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/corecontext.h"
#include "maintenance/delform.h"
#include "maintenance/frmbackuptask.h"
#include "maintenance/n69update.h"
#include "maintenance/qvbackupfile.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"

// Shows the disk prompt for volume disk with OK, Cancel and a folder button; it returns true on OK
// with folder unchanged, or after a folder is picked with folder set to it, and false for any
// other way the box ends.
bool AskForArchiveDisk(int disk, QString& folder) {
    QMessageBox box(QMessageBox::Information, kProductName, TQvBackupFile::DiskPromptText(disk),
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    box.setButtonText(QMessageBox::Ok, QStringLiteral("確定"));
    box.setButtonText(QMessageBox::Cancel, QStringLiteral("取消"));
    QPushButton* browse = box.addButton(QStringLiteral("選擇資料夾…"), QMessageBox::ActionRole);
    box.setObjectName(QStringLiteral("ArchiveDiskBox"));
    box.exec();
    if (box.clickedButton() == browse) {
        const QString chosen = QFileDialog::getExistingDirectory(
            QApplication::activeWindow(), TQvBackupFile::DiskPromptText(disk), folder);
        // An empty choice is a cancelled folder dialog, so the prompt is shown again instead of
        // ending the restore.
        if (chosen.isEmpty()) return AskForArchiveDisk(disk, folder);
        folder = chosen;
        return true;
    }
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

void RegisterMaintenanceForms() {
    // The archive falls back on these two boxes whenever its own OnError or OnNeedDisk handler is
    // unset.
    TQvBackupFile::SetDefaultErrorBox(
        [](const QString& text) { MessageBox(text, kProductName, MB_OK | MB_ICONERROR); });
    TQvBackupFile::SetDefaultDiskBox(AskForArchiveDisk);
    // Each factory call builds a new form, here the main program's variant of the backup dialog.
    FormRegistry::Register(QStringLiteral("frmBackupTask"),
                           [] { return new TfrmBackupTask(TfrmBackupTask::MainProgram); });
    FormRegistry::Register(QStringLiteral("DELFORM"), [] { return new TDELFORM; });
    FormRegistry::Register(QStringLiteral("N69UPDATE"), [] { return new TN69UPDATE; });
}
