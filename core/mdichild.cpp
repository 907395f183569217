// The freed-on-close child form.
#include "core/mdichild.h"

#include <QFont>

TMDIChild::TMDIChild(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("MDIChild"));
    SetCaption(QStringLiteral("MDI Child"));
    QFont f(QStringLiteral("Times New Roman"));
    // Size in pixels, not points.
    f.setPixelSize(16);
    setFont(f);
    SetDefaultCloseAction(caFree);
    SetWindowState(wsMaximized);
    // The handler sets caFree over whatever action it receives, so every close frees the child.
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TMDIChild::FormClose(TCloseAction& action) { action = caFree; }
