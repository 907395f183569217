// The About box.
#include "core/aboutbox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/programlogo.h"
#include "core/qvsysinfo.h"
#include "platform/ui/newnamed.h"

namespace {

// Draws the name centred in the application font at 36 pixels, bold, dark blue, on a transparent
// 200 by 68 pixmap. That is Image1's fixed size, so the picture fills the label exactly.
QPixmap productNamePicture(const QString& name) {
    QPixmap pm(200, 68);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f = QApplication::font();
    f.setPixelSize(36);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 128));
    p.drawText(pm.rect(), Qt::AlignCenter, name);
    return pm;
}

}  // namespace

// Builds only the widgets and layouts; every text that depends on the program file is filled later
// by FormCreate.
TAboutBox::TAboutBox(QWidget* parent) : TForm(parent) {
    SetName(QStringLiteral("AboutBox"));
    SetCaption(QStringLiteral("有關進銷存"));
    SetPosition(poScreenCenter);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    qvsAboutSysInfo = NewNamed<TqvSysInfo>("qvsAboutSysInfo", this);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setFixedSize(64, 64);
    ProgramIcon->setPixmap(ProgramLogo(64));
    Image1 = new QLabel(this);
    Image1->setFixedSize(200, 68);
    Version = new QLabel(QStringLiteral("版本："), this);
    LastWriteTime = new QLabel(QStringLiteral("主程式更新日期:"), this);
    Comment = new QLabel(this);
    Comment->setWordWrap(true);
    OKButton = new QPushButton(QStringLiteral("確定"), this);
    OKButton->setDefault(true);
    SetButtonModalResult(OKButton, mrOk);

    auto* top = new QHBoxLayout;
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(Image1);
    texts->addWidget(Version);
    texts->addWidget(LastWriteTime);
    texts->addWidget(Comment);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(OKButton, 0, Qt::AlignHCenter);
    // FormCreate is not called here; it runs when OnCreate is invoked.
    OnCreate = [this] { FormCreate(); };
}

// Opens the file only to prove it is readable. An unreadable file throws std::runtime_error naming
// it rather than returning an empty text, while an invalid modification time yields an empty
// string. The time is converted to local time first, so the date shown is the local calendar day.
QString TAboutBox::ProgramFileDate(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("無法開啟檔案 %1").arg(fileName).toStdString());
    const QDateTime written = QFileInfo(file).lastModified().toLocalTime();
    return written.isValid() ? QLocale::system().toString(written.date(), QLocale::LongFormat)
                             : QString();
}

// When the FileDescription resource is empty, the caption keeps its constructor text and the
// picture shows the application display name instead.
void TAboutBox::FormCreate() {
    const QString program = QCoreApplication::applicationFilePath();
    const QString description =
        TqvSysInfo::GetVersionString(program, QStringLiteral("FileDescription"));
    const QString copyright =
        TqvSysInfo::GetVersionString(program, QStringLiteral("LegalCopyright"));
    const QString version = TqvSysInfo::GetVersionString(program, QStringLiteral("ProductVersion"));
    if (!description.isEmpty()) SetCaption(description);
    Image1->setPixmap(productNamePicture(
        description.isEmpty() ? QApplication::applicationDisplayName() : description));
    Version->setText(QStringLiteral("版本：") + version);
    Comment->setText(copyright);
    // Set last because ProgramFileDate may throw; in that case the other labels are already filled
    // and this one keeps its prefix-only text.
    LastWriteTime->setText(QStringLiteral("主程式更新日期:") + ProgramFileDate(program));
}
