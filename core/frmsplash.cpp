// The start-up picture: background, icon, product name and the legal notice, drawn here.
#include "core/frmsplash.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include "core/corecontext.h"
#include "core/programlogo.h"
#include "core/programversion.h"
#include "core/qvsysinfo.h"
#include "platform/ui/application.h"
#include "platform/ui/newnamed.h"

namespace {

// Paints into a transparent pixmap of the given size with antialiasing; draw gets the painter and
// the whole pixmap rectangle.
QPixmap picture(const QSize& size, const std::function<void(QPainter&, const QRect&)>& draw) {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p, pm.rect());
    return pm;
}

// Each layer is a child label at a fixed place; labels made later lie above earlier ones, so the
// order of these calls is the stacking order.
QLabel* layer(QWidget* parent, const QString& name, const QRect& where, const QPixmap& pm) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(where);
    l->setPixmap(pm);
    // Transparent pixels of a layer show the layers beneath.
    l->setAttribute(Qt::WA_TranslucentBackground);
    return l;
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(384, 257);
    SetPosition(poScreenCenter);
    qvsInfo = NewNamed<TqvSysInfo>("qvsInfo", this);

    QFont nameFont = QApplication::font();
    nameFont.setPixelSize(44);
    nameFont.setBold(true);
    QFont small = QApplication::font();
    small.setPixelSize(12);
    // A missing LegalCopyright entry gives an empty notice, and nothing is drawn in the strip.
    const QString notice = ProgramVersionTexts().value(QStringLiteral("LegalCopyright"));

    imgBackGrd = layer(this, "imgBackGrd", rect(), picture(size(), [](QPainter& p, const QRect& r) {
                           QLinearGradient g(r.topLeft(), r.bottomRight());
                           g.setColorAt(0, QColor(24, 58, 120));
                           g.setColorAt(1, QColor(120, 170, 220));
                           p.fillRect(r, g);
                       }));
    imgLogo = layer(this, "imgLogo", QRect(24, 24, 64, 64), ProgramLogo(64));
    // picture calls draw before it returns, so the lambdas can capture the local fonts and notice
    // by reference.
    imgProductName = layer(this, "imgProductName", QRect(100, 30, 260, 60),
                           picture({260, 60}, [&](QPainter& p, const QRect& r) {
                               p.setFont(nameFont);
                               p.setPen(Qt::white);
                               p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, kProductName);
                           }));
    imgCopyrightBack = layer(this, "imgCopyrightBack", QRect(0, 217, 384, 40),
                             picture({384, 40}, [](QPainter& p, const QRect& r) {
                                 // Black at alpha 90 of 255 darkens the gradient under the notice
                                 // so the white text stands out.
                                 p.fillRect(r, QColor(0, 0, 0, 90));
                             }));
    imgCopyrightWord = layer(this, "imgCopyrightWord", QRect(0, 217, 384, 40),
                             picture({384, 40}, [&](QPainter& p, const QRect& r) {
                                 p.setFont(small);
                                 p.setPen(Qt::white);
                                 p.drawText(r, Qt::AlignCenter, notice);
                             }));
    // The version layer starts with an empty pixmap and shows nothing until one is set.
    imgVersion = layer(this, "imgVersion", QRect(100, 100, 260, 24), QPixmap());
}

void TfrmSplash::ShowNow() {
    show();
    raise();
    // repaint paints at once and ProcessMessages runs pending events, so the splash is visible
    // before the main event loop starts.
    repaint();
    Application::ProcessMessages();
}
