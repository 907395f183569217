// The progress window's form.
#include "core/frmprogress.h"

#include <QProgressBar>
#include <QPushButton>

#include "platform/ui/newnamed.h"

TfrmProgress::TfrmProgress(QWidget* owner) : TForm(owner) {
    SetName(QStringLiteral("frmProgress"));
    // CustomizeWindowHint with only the title hint leaves a caption bar with no close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ProgressBar = NewNamed<QProgressBar>("ProgressBar", this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setFixedHeight(15);
    ProgressBar->setTextVisible(false);
    CancelButton = NewNamed<QPushButton>("CancelButton", QStringLiteral("取消"), this);
    CancelButton->hide();
    // Nothing in this form clears CancelPressed again.
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelPressed = true; });
    // Every close that goes through the form's close handling is turned into caNone, so the window
    // stays.
    OnClose = [](TCloseAction& action) { action = caNone; };
}
