// The cancelling button of the dialogs.
#include "core/nobtn.h"

#include <QShortcut>
#include <QStyle>

#include "core/owningform.h"
#include "platform/ui/application.h"

TNoBtn::TNoBtn(QWidget* parent) : QPushButton(QStringLiteral("取消"), parent) {
    setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    connect(this, &QPushButton::clicked, this, [this] {
        if (TForm* form = OwningForm(this))
            Application::Guard([form] { form->SetModalResult(mrCancel); });
    });
}

// The form is known only once the button is placed on it.
void TNoBtn::showEvent(QShowEvent* event) {
    QPushButton::showEvent(event);
    if (escape_) return;
    QWidget* form = OwningForm(this);
    if (!form) form = window();
    escape_ = new QShortcut(QKeySequence(Qt::Key_Escape), form);
    escape_->setContext(Qt::WindowShortcut);
    connect(escape_, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible()) click();
    });
}
