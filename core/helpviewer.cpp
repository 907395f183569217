// The help window over the HTML pages in the resources.
#include "core/helpviewer.h"

#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/ui/newnamed.h"

// The pages live in a static library: their resource is registered before the first use.
static void initHelpResource() { Q_INIT_RESOURCE(help); }

THelpViewer::THelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    // Registered here and in ContextUrl, so both ways of first using the pages find them.
    initHelpResource();
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Merivo 說明"));
    resize(640, 480);
    browser_ = NewNamed<QTextBrowser>("Browser", this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
}

THelpViewer* THelpViewer::Instance() {
    // QPointer turns null when the viewer is destroyed, and the next call then makes a new one.
    static QPointer<THelpViewer> viewer;
    if (!viewer) viewer = new THelpViewer;
    return viewer;
}

void THelpViewer::Open(const QString& url) {
    browser_->setSource(QUrl(url));
    // show, raise and activateWindow bring a viewer that is already open to the front as well.
    show();
    raise();
    activateWindow();
}

QString THelpViewer::ContextUrl(int context) {
    initHelpResource();
    const QString path = QStringLiteral(":/help/topic-%1.html").arg(context);
    // Only an existing page yields an address: ":/help/topic-23.html" becomes
    // "qrc:/help/topic-23.html"; otherwise the result is empty and ShowContext falls back to the
    // contents.
    return QFile::exists(path) ? QStringLiteral("qrc") + path : QString();
}

void THelpViewer::ShowContents() { Instance()->Open(QStringLiteral("qrc:/help/index.html")); }

void THelpViewer::ShowIndex() { Instance()->Open(QStringLiteral("qrc:/help/keywords.html")); }

void THelpViewer::ShowContext(int context) {
    const QString url = ContextUrl(context);
    if (url.isEmpty())
        ShowContents();
    else
        Instance()->Open(url);
}
