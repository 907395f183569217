// The installer window: start-up from INFO, the folder choice and the run with its log.
#include "setup/tzfmain.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/messageboxprompts.h"
#include "core/programlogo.h"
#include "setup/installerrun.h"

namespace {

// "~" at the start of the default folder is the user's home; the scripts write "\" or "/".
QString LocalPath(QString path) {
    // Backslashes become slashes first, so a script's "~\App" also passes the "~/" test below and
    // turns into the home folder followed by "/App".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only a bare "~" or a leading "~/" is expanded; "~name" and a "~" anywhere else in the path
    // are left as written.
    if (path == QStringLiteral("~") || path.startsWith(QStringLiteral("~/")))
        path = QDir::homePath() + path.mid(1);
    return path;
}

}  // namespace

// The widgets are built here, but INFO is read only in FormCreate, which runs through OnCreate;
// resources_ keeps a reference, so the resources passed in must outlive the window.
TzfMain::TzfMain(const SetupResources& resources, QWidget* parent)
    : TForm(parent), resources_(resources) {
    SetName(QStringLiteral("zfMain"));
    SetOwnWindow(true);
    SetPosition(poScreenCenter);
    resize(640, 440);

    auto* outer = new QVBoxLayout(this);
    pnTitle = new QLabel(QStringLiteral("軟體安裝工具"), this);
    pnTitle->setObjectName(QStringLiteral("pnTitle"));
    QFont tf = pnTitle->font();
    tf.setPointSize(tf.pointSize() + 4);
    tf.setBold(true);
    pnTitle->setFont(tf);
    outer->addWidget(pnTitle);

    auto* body = new QHBoxLayout;
    outer->addLayout(body, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    Image1->setFixedWidth(140);
    body->addWidget(Image1);

    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    auto* pathRow = new QHBoxLayout;
    lbPath = new QLabel(QStringLiteral("安裝路徑 "), this);
    edPath = new QLineEdit(this);
    edPath->setObjectName(QStringLiteral("edPath"));
    edPath->setReadOnly(true);
    bnStart = new QPushButton(QStringLiteral("開始安裝"), this);
    bnStart->setObjectName(QStringLiteral("bnStart"));
    pathRow->addWidget(lbPath);
    pathRow->addWidget(edPath, 1);
    pathRow->addWidget(bnStart);
    right->addLayout(pathRow);

    pnDirectory = new QWidget(this);
    pnDirectory->setObjectName(QStringLiteral("pnDirectory"));
    auto* dirs = new QVBoxLayout(pnDirectory);
    dirs->setContentsMargins(0, 0, 0, 0);
    edDisk = new QComboBox(pnDirectory);
    edDisk->setObjectName(QStringLiteral("edDisk"));
    for (const QFileInfo& drive : QDir::drives()) edDisk->addItem(drive.absoluteFilePath());
    edDisk->addItem(QDir::homePath());
    edDirectory = new QTreeView(pnDirectory);
    edDirectory->setObjectName(QStringLiteral("edDirectory"));
    // The model lists directories only, and the loop at 109 hides every column but the name, so
    // the tree is a bare folder list.
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    folders_->setRootPath(QStringLiteral("/"));
    edDirectory->setModel(folders_);
    for (int c = 1; c < folders_->columnCount(); ++c) edDirectory->hideColumn(c);
    edDirectory->header()->hide();
    auto* note = new QLabel(
        QStringLiteral("建議您:請先停止或關閉正在執行的相同性質的程式,以避免安裝過程造成的衝突"),
        pnDirectory);
    note->setWordWrap(true);
    dirs->addWidget(edDisk);
    dirs->addWidget(edDirectory, 1);
    dirs->addWidget(note);
    right->addWidget(pnDirectory, 1);

    edNote = new QPlainTextEdit(this);
    edNote->setObjectName(QStringLiteral("edNote"));
    edNote->setReadOnly(true);
    edNote->hide();
    right->addWidget(edNote, 1);

    // Choosing a folder in the tree does not install into it: edPath gets that folder joined with
    // INFO's folder name through InstallFolderFor.
    connect(edDirectory->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) { edDirectoryChange(folders_->filePath(index)); });
    // Picking a drive, or the home folder added after the drives, re-roots the tree there.
    connect(edDisk, &QComboBox::currentTextChanged, this,
            [this](const QString& root) { edDirectory->setRootIndex(folders_->index(root)); });
    connect(bnStart, &QPushButton::clicked, this, [this] { bnStartClick(); });
    OnCreate = [this] { FormCreate(); };
    OnShow = [this] { FormShow(); };
}

TzfMain::~TzfMain() = default;

void TzfMain::FormCreate() {
    SetCaption(QStringLiteral("安裝程序 v20071123a"));
    QString error;
    // A failed read and a failed parse both leave infoRead_ false; only a read error gets the
    // "載入參數失敗: " prefix, while a parse error is logged as ParseInfo wrote it.
    const QStringList lines = ReadScript(resources_, QStringLiteral("info"), &error);
    // The cause stands in the log beside "安裝檔有誤!".
    if (error.isEmpty())
        infoRead_ = ParseInfo(lines, &info_, &error);
    else
        error = QStringLiteral("載入參數失敗: ") + error;
    // The log is still hidden at this point; FormShow reveals it when infoRead_ is false.
    if (!infoRead_) LogLine(error);
    // When parsing fails, the caption, title and path below are still set, from whatever info_
    // holds.
    SetCaption(info_.title + QStringLiteral(" 安裝"));
    pnTitle->setText(info_.title + QStringLiteral(" 挑選安裝路徑"));
    Image1->setPixmap(ProgramLogo(120));

    const QString folder = LocalPath(info_.defaultFolder);
    // Each pass drops one path component until an existing folder or the root is found; for
    // "/opt/a/b/App" with only "/opt" present, the tree stands on "/opt".
    QDir parent = QFileInfo(folder).dir();
    while (!parent.exists() && !parent.isRoot()) parent.setPath(QFileInfo(parent.path()).path());
    edDirectory->setRootIndex(folders_->index(parent.absolutePath()));
    // edPath shows the default folder itself, even when the tree stands on an existing ancestor of
    // it.
    edPath->setText(folder);
}

void TzfMain::FormShow() {
    // With good INFO, showing does nothing more; otherwise the log replaces the folder panel, the
    // message box blocks, and the application then ends with exit code 1.
    if (infoRead_) return;
    pnDirectory->hide();
    edNote->show();
    ShowMessage(QStringLiteral("安裝檔有誤!"));
    Close();
    QApplication::exit(1);
}

void TzfMain::edDirectoryChange(const QString& folder) {
    // An empty path, from an invalid index, keeps the earlier proposal in edPath.
    if (folder.isEmpty()) return;
    edPath->setText(InstallFolderFor(folder, info_.folderName));
}

// The newest line stays in sight while the installation runs.
void TzfMain::LogLine(const QString& line) {
    edNote->appendPlainText(line);
    edNote->verticalScrollBar()->setValue(edNote->verticalScrollBar()->maximum());
}

void TzfMain::bnStartClick() {
    // edPath is read-only, so the folder used is the one set last by FormCreate or
    // edDirectoryChange.
    const QString installFolder = edPath->text();
    pnDirectory->hide();
    edNote->show();
    // The button is disabled before the run, and this method never enables it again, whatever the
    // outcome.
    bnStart->setEnabled(false);
    InstallerRun run(resources_, info_, installFolder);
    run.log = [this](const QString& line) { LogLine(line); };
    run.stepTitle = [this](const QString& title) { pnTitle->setText(title); };
    // The run executes on the GUI thread inside this call; processEvents lets the log and title
    // repaint between its steps.
    run.processEvents = [] { QApplication::processEvents(); };
    run.prompts = MessageBoxPrompts::Instance();
    // PrepareRun sees the run after all the callbacks are set and before Run, so it can replace
    // any of them.
    if (PrepareRun) PrepareRun(run);
    try {
        succeeded_ = run.Run();
    } catch (...) {
        // An exception marks the run as failed and shows the failure message, then is rethrown
        // unchanged.
        succeeded_ = false;
        ShowMessage(QStringLiteral("安裝失敗"));
        throw;
    }
    if (!succeeded_) {
        ShowMessage(QStringLiteral("安裝失敗"));
        return;
    }
    LogLine(QStringLiteral("安裝完成"));
    // The window stays with its log (an alias kept, a database kept) until the person closes it.
    ShowMessage(QStringLiteral("安裝完成"));
}
