// Strelm, the structure-update program: brings a company database of an older program to the
// current tables. It links the tables of every subsystem and their rules, no business form.
#include <QApplication>

#include "app/alltables.h"
#include "platform/ui/application.h"
#include "utilities/strelm/tfrmupdate.h"

int main(int argc, char** argv) {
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
