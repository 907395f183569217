// The paper choice dialog.
#include "core/paperselform.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/formlayoutstore.h"
#include "platform/ui/newnamed.h"

TPaperSelForm::TPaperSelForm(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("PaperSelForm"));
    SetCaption(QStringLiteral("列印紙張選擇"));
    rbA4 = NewNamed<QRadioButton>("rbA4", QStringLiteral("A4(雷射,噴墨)"), this);
    rbDot = NewNamed<QRadioButton>("rbDot", QStringLiteral("(點矩陣)連續報表紙"), this);
    rbA4->setChecked(true);
    Button1 = NewNamed<QPushButton>("Button1", QStringLiteral("預覽"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rbA4);
    layout->addWidget(rbDot);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    // The click goes through Application::Guarded like the program's other button handlers.
    connect(Button1, &QPushButton::clicked, this, Application::Guarded([this] { Button1Click(); }));
    // On show, the dialog is centred over the active window when that window is another one.
    // Otherwise it keeps the position it has.
    OnShow = [this] {
        if (QWidget* main = QApplication::activeWindow(); main && main != this)
            move(main->frameGeometry().center() - rect().center());
    };
    // The last choice is offered again, also in the next run.
    FormLayoutStore(this, {QStringLiteral("rbA4.Checked"), QStringLiteral("rbDot.Checked")})
        .Attach();
}

void TPaperSelForm::Button1Click() {
    // The two radios share one parent, so at most one is checked. If neither is, PaperKind keeps
    // its earlier value, empty on a new form.
    if (rbA4->isChecked()) PaperKind = QStringLiteral("A4");
    if (rbDot->isChecked()) PaperKind = QStringLiteral("DOT");
    SetModalResult(mrOk);
    // The modal result ends a modal run; a dialog shown modelessly has to be closed explicitly.
    if (!Modal()) Close();
}

QString ChoosePaperKind(const std::function<QString()>& hook) {
    // A set hook answers alone; no dialog is created.
    if (hook) return hook();
    auto* dialog = CreateForm<TPaperSelForm>();
    dialog->ShowModal();
    // The choice is copied out before Free destroys the form.
    const QString paper = dialog->PaperKind;
    dialog->Free();
    return paper;
}
