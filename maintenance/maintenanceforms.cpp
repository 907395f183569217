// Registration of the maintenance forms with the form registry, and the backup archive's error box.
#include "maintenance/maintenanceforms.h"

#include "core/corecontext.h"
#include "maintenance/delform.h"
#include "maintenance/frmbackuptask.h"
#include "maintenance/n69update.h"
#include "maintenance/qvbackupfile.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"

void RegisterMaintenanceForms() {
    TQvBackupFile::SetDefaultErrorBox(
        [](const QString& text) { MessageBox(text, kProductName, MB_OK | MB_ICONERROR); });
    FormRegistry::Register(QStringLiteral("frmBackupTask"),
                           [] { return new TfrmBackupTask(TfrmBackupTask::MainProgram); });
    FormRegistry::Register(QStringLiteral("DELFORM"), [] { return new TDELFORM; });
    FormRegistry::Register(QStringLiteral("N69UPDATE"), [] { return new TN69UPDATE; });
}
