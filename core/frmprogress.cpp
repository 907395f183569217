// The progress window's form.
#include "core/frmprogress.h"

#include <QProgressBar>
#include <QPushButton>

TfrmProgress::TfrmProgress(QWidget* owner) : TForm(owner) {
    SetName(QStringLiteral("frmProgress"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setFixedHeight(15);
    ProgressBar->setTextVisible(false);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->hide();
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelPressed = true; });
    OnClose = [](TCloseAction& action) { action = caNone; };
}
