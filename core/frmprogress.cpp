// The progress window's form.
#include "core/frmprogress.h"

#include <QProgressBar>

TfrmProgress::TfrmProgress(QWidget* owner) : TForm(owner) {
    SetName(QStringLiteral("frmProgress"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setFixedHeight(15);
    ProgressBar->setTextVisible(false);
    OnClose = [](TCloseAction& action) { action = caNone; };
}
