// Start-up in its order and the run of the program.
#include "core/zelvarprogram.h"

#include <memory>

#include "core/companyform.h"
#include "core/displayformats.h"
#include "core/frmsplash.h"
#include "core/loginform.h"
#include "core/mainform.h"
#include "core/nonsharedata.h"
#include "core/programversion.h"
#include "core/systemsform.h"
#include "platform/db/databaseerror.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"

void RegisterCoreForms() {
    FormRegistry::Register(QStringLiteral("LOGINFORM"), [] { return new TLOGINFORM; });
    FormRegistry::Register(QStringLiteral("SYSTEMSFORM"), [] { return new TSYSTEMSFORM; });
    FormRegistry::Register(QStringLiteral("COMPANYFORM"), [] { return new TCOMPANYFORM; });
}

int RunZelvar(Application& app) {
    RegisterCoreForms();
    RegisterProgramVersion();
    // The splash shows from the start until the main window stands.
    auto splash = std::make_unique<TfrmSplash>();
    splash->ShowNow();
    app.SetTitle(QStringLiteral("Merivo"));
    app.SetHelpFile(QStringLiteral("Dravin10.hlp"));

    auto mainForm = std::make_unique<TMainForm>();
    if (!mainForm->FormCreate()) return 1;
    splash->raise();
    mainForm->showMaximized();

    std::unique_ptr<TNonShareData> data;
    const bool opened = Application::Guard(
        [&] { data = std::make_unique<TNonShareData>(mainForm->Database1.get()); });
    if (!opened) return 1;

    if (!data->SYSTEMS.IsEmpty())
        BuildDisplayFormats(data->SYSTEMS.FieldByName(QStringLiteral("MFRAC"))->AsInteger(),
                            data->SYSTEMS.FieldByName(QStringLiteral("QFRAC"))->AsInteger());
    splash->Hide();
    splash.reset();
    const int code = app.exec();
    // The module's tables run on the main window's connection: they go first.
    data.reset();
    mainForm.reset();
    return code;
}
