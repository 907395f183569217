// The close button of the forms.
#include "core/exitbtn.h"

#include <QStyle>

#include "core/owningform.h"
#include "platform/ui/application.h"

// Inside a TForm the form's own Close runs, guarded, so its close handling applies; a button on
// any other widget closes its top-level window directly.
TExitBtn::TExitBtn(QWidget* parent) : QPushButton(QStringLiteral("離開"), parent) {
    setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(this, &QPushButton::clicked, this, [this] {
        if (TForm* form = OwningForm(this))
            Application::Guard([form] { form->Close(); });
        else
            window()->close();
    });
}
