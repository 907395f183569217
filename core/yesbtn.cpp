// The confirming button of the dialogs.
#include "core/yesbtn.h"

#include <QStyle>

#include "core/owningform.h"
#include "platform/ui/application.h"

TYesBtn::TYesBtn(QWidget* parent) : QPushButton(QStringLiteral("確定"), parent) {
    setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // A click sets Yes as the modal result of the form OwningForm finds for the button; with no
    // such form the click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (TForm* form = OwningForm(this))
            Application::Guard([form] { form->SetModalResult(mrYes); });
    });
}
