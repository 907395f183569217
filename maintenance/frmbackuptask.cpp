// The backup and restore dialog: its three pages, the drive and space checks, and the messages.
#include "maintenance/frmbackuptask.h"

#include <sys/statvfs.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "core/corecontext.h"
#include "core/sharedroutines.h"
#include "maintenance/databasesnapshot.h"
#include "maintenance/serverbackup.h"
#include "maintenance/stagedrestore.h"
#include "platform/db/aliasconfig.h"
#include "platform/db/database.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/newnamed.h"

namespace {

// Alternating "text|pattern" pairs. Each text already carries its pattern in parentheses, which is
// the form QFileDialog reads.
const QString kFilter = QStringLiteral("備份檔(*.bck)|*.bck|所有檔案(*.*)|*.*");
const QString kDriveMessage =
    QStringLiteral("指定磁碟機代號或磁碟 I/O 錯誤\r\n請確認，作業終止...");
const QString kServerArchive = QStringLiteral("此備份檔是資料庫伺服器的備份，不能回存至資料夾！");
const QString kFolderArchive =
    QStringLiteral("此備份檔不是資料庫伺服器的備份，不能回存至資料庫伺服器！");
// A drive no larger than this is a removable disk: the archive is split at its size.
constexpr std::int64_t kRemovableLimit = 147483648;

// The Qt form of a filter "text|pattern|text|pattern".
QString qtFilter() {
    const QStringList parts = kFilter.split(QLatin1Char('|'));
    QStringList out;
    // Takes every even-indexed part, so two pairs become "text1;;text2"; a trailing part with no
    // pair is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i];
    return out.join(QStringLiteral(";;"));
}

// Size and free bytes of the file system holding path (or its nearest existing folder); -1 when
// there is none.
void driveSpace(const QString& path, std::int64_t& size, std::int64_t& free) {
    // Climbs to the nearest folder that exists; it stops at the root, where absolutePath gives
    // back the same path.
    size = free = -1;
    QString p = QFileInfo(path).absoluteFilePath();
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).absolutePath();
        if (up == p) break;
        p = up;
    }
    struct statvfs s {};
    if (p.isEmpty() || statvfs(QFile::encodeName(p).constData(), &s) != 0) return;
    // Each factor is widened to 64 bits before multiplying, so large drives do not overflow.
    // f_bavail counts the blocks an unprivileged user may use.
    size = std::int64_t(s.f_blocks) * std::int64_t(s.f_frsize);
    free = std::int64_t(s.f_bavail) * std::int64_t(s.f_frsize);
}

// Halves go to the even neighbour, as the listing shows kilobytes.
qint64 kilobytes(qint64 bytes) { return qint64(std::nearbyint(double(bytes) / 1024.0)); }

// A framed, word-wrapped label, at least 60 pixels high, that holds a page's text.
QLabel* descriptionPicture(const char* name, const QString& text, QWidget* parent) {
    auto* l = NewNamed<QLabel>(name, text, parent);
    l->setWordWrap(true);
    l->setMinimumHeight(60);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
}

// A page's grid, its description and its animation across the top two rows.
QGridLayout* pageGrid(QWidget* page, QLabel* description, QLabel* animation) {
    // Takes rows 0 and 1 across the three columns; callers start their own rows at 2.
    auto* g = new QGridLayout(page);
    g->addWidget(description, 0, 0, 1, 3);
    g->addWidget(animation, 1, 0, 1, 3);
    return g;
}

// A row of a file: its caption, the box it is typed in and the button that browses for it.
void addPathRow(QGridLayout* g, int row, const QString& caption, QLineEdit* box,
                QToolButton* browse) {
    g->addWidget(new QLabel(caption, box->parentWidget()), row, 0);
    g->addWidget(box, row, 1);
    g->addWidget(browse, row, 2);
}

// A page's closing row: its two buttons at the right, across the page's three columns.
void addButtonRow(QGridLayout* g, int row, QPushButton* ok, QPushButton* cancel) {
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(cancel);
    g->addLayout(b, row, 0, 1, 3);
}

}  // namespace

// Builds the three pages over one shared progress bar, file label and close button, and sets up
// the backup component. The file dialogs, drive check and window check are held in members
// (dlgSaveFile, DriveSpace, OtherFormsOpen, …), and the handlers reach them only through those
// members. The folder or server is not known until FormCreate runs.
TfrmBackupTask::TfrmBackupTask(Variant variant, QWidget* parent)
    : TForm(parent), variant_(variant) {
    SetName(QStringLiteral("frmBackupTask"));
    SetCaption(QStringLiteral("備份及回存作業"));
    if (variant_ == MainProgram) {
        SetPosition(poScreenCenter);
        SetHelpContext(13);
    }

    pcBackupTask = NewNamed<QTabWidget>("pcBackupTask", this);
    pcBackupTask->setDocumentMode(true);  // flat buttons
    tbsBackup = NewNamed<QWidget>("tbsBackup");
    tbsRestore = NewNamed<QWidget>("tbsRestore");
    tbsConfirm = NewNamed<QWidget>("tbsConfirm");
    pcBackupTask->addTab(tbsBackup, QStringLiteral("備份"));
    pcBackupTask->addTab(tbsRestore, QStringLiteral("回存"));
    pcBackupTask->addTab(tbsConfirm, QStringLiteral("確認"));

    // Backup page.
    edtBackupTo = NewNamed<QLineEdit>("edtBackupTo", tbsBackup);
    edtBackupTo->setToolTip(QStringLiteral("填入備份記錄檔的目錄及檔名"));
    btnBackupFrom = NewNamed<QToolButton>("btnBackupFrom", tbsBackup);
    btnBackupFrom->setToolTip(QStringLiteral("按此選擇目錄及檔名"));
    btnBackupFrom->setText(QStringLiteral("..."));
    edtBackupTitle = NewNamed<QLineEdit>("edtBackupTitle", tbsBackup);
    edtBackupTitle->setToolTip(QStringLiteral("填入備份檔的標題文字"));
    edtVolumeSize = NewNamed<QSpinBox>("edtVolumeSize", tbsBackup);
    // Counted in MB; 0 shows the special text and means no split unless the drive is small (see
    // btnOKBackupClick).
    edtVolumeSize->setRange(0, 2047);
    edtVolumeSize->setSpecialValueText(QStringLiteral("不分割"));
    btnOkBackup = NewNamed<QPushButton>("btnOkBackup", QStringLiteral("確定"), tbsBackup);
    btnCancelBackup = NewNamed<QPushButton>("btnCancelBackup", QStringLiteral("取消"), tbsBackup);
    imgBackupDescript = descriptionPicture(
        "imgBackupDescript", QStringLiteral("將資料庫資料夾中的所有檔案壓縮備份至指定的備份檔。"),
        tbsBackup);
    aniBackup = descriptionPicture("aniBackup", QString(), tbsBackup);
    {
        QGridLayout* g = pageGrid(tbsBackup, imgBackupDescript, aniBackup);
        addPathRow(g, 2, QStringLiteral("備份至："), edtBackupTo, btnBackupFrom);
        g->addWidget(new QLabel(QStringLiteral("標題："), tbsBackup), 3, 0);
        g->addWidget(edtBackupTitle, 3, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("分割大小(MB)："), tbsBackup), 4, 0);
        g->addWidget(edtVolumeSize, 4, 1, 1, 2);
        addButtonRow(g, 5, btnOkBackup, btnCancelBackup);
    }

    // Restore page.
    edtRestoreFrom = NewNamed<QLineEdit>("edtRestoreFrom", tbsRestore);
    edtRestoreFrom->setToolTip(QStringLiteral("填入備份檔的目錄及檔名"));
    btnRestoreFrom = NewNamed<QToolButton>("btnRestoreFrom", tbsRestore);
    btnRestoreFrom->setToolTip(QStringLiteral("按此選擇備份檔的目錄及檔名"));
    btnRestoreFrom->setText(QStringLiteral("..."));
    rbOrigPath = NewNamed<QRadioButton>("rbOrigPath", QStringLiteral("回存至原目錄"), tbsRestore);
    rbOrigPath->setChecked(true);
    rbAnotherPath =
        NewNamed<QRadioButton>("rbAnotherPath", QStringLiteral("回存至另一個目錄"), tbsRestore);
    edPath = NewNamed<QLineEdit>("edPath", tbsRestore);
    btnPath = NewNamed<QToolButton>("btnPath", tbsRestore);
    btnPath->setText(QStringLiteral("..."));
    // The standalone program has no folder browser; the folder is typed by hand.
    if (variant_ == Standalone) {
        edPath->setToolTip(QStringLiteral("填入目錄路徑及名稱"));
        btnPath->setVisible(false);
    }
    btnOKRestore = NewNamed<QPushButton>("btnOKRestore", QStringLiteral("確定"), tbsRestore);
    btnCancelRestore =
        NewNamed<QPushButton>("btnCancelRestore", QStringLiteral("取消"), tbsRestore);
    imgRestoreDescript = descriptionPicture(
        "imgRestoreDescript", QStringLiteral("將備份檔中的檔案回存至原目錄或另一個目錄。"),
        tbsRestore);
    aniRestore = descriptionPicture("aniRestore", QString(), tbsRestore);
    {
        QGridLayout* g = pageGrid(tbsRestore, imgRestoreDescript, aniRestore);
        addPathRow(g, 2, QStringLiteral("備份檔："), edtRestoreFrom, btnRestoreFrom);
        g->addWidget(rbOrigPath, 3, 0, 1, 3);
        g->addWidget(rbAnotherPath, 4, 0, 1, 3);
        g->addWidget(edPath, 5, 1);
        g->addWidget(btnPath, 5, 2);
        addButtonRow(g, 6, btnOKRestore, btnCancelRestore);
    }

    // Confirm page.
    btnSelectFile =
        NewNamed<QPushButton>("btnSelectFile", QStringLiteral("選擇檔案..."), tbsConfirm);
    edTitleInfo = NewNamed<QLineEdit>("edTitleInfo", tbsConfirm);
    edTitleInfo->setEnabled(false);
    lsvBackupInfo = NewNamed<QTreeWidget>("lsvBackupInfo", tbsConfirm);
    lsvBackupInfo->setRootIsDecorated(false);
    lsvBackupInfo->setHeaderLabels(
        {QStringLiteral("檔案名稱"), QStringLiteral("大小"), QStringLiteral("日期時間")});
    lsvBackupInfo->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    lsvBackupInfo->setSortingEnabled(true);
    lsvBackupInfo->sortByColumn(0, Qt::AscendingOrder);
    {
        auto* v = new QVBoxLayout(tbsConfirm);
        auto* top = new QHBoxLayout;
        top->addWidget(btnSelectFile);
        top->addWidget(edTitleInfo, 1);
        v->addLayout(top);
        v->addWidget(lsvBackupInfo, 1);
    }

    // One bar and label below the tabs, used by both backup and restore.
    pgbBackupProcess = NewNamed<QProgressBar>("pgbBackupProcess", this);
    pgbBackupProcess->setRange(0, 100);
    pgbBackupProcess->setValue(0);
    lblBackupFilename = NewNamed<QLabel>("lblBackupFilename", this);
    btnClose = NewNamed<QPushButton>("btnClose", QStringLiteral("結束(&C)"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pcBackupTask, 1);
    layout->addWidget(pgbBackupProcess);
    layout->addWidget(lblBackupFilename);
    layout->addWidget(btnClose, 0, Qt::AlignRight);

    qvbBackupTask.SetBackupMode(bmAll);
    // The standalone program compresses fastest and saves file IDs; the main program uses the
    // default level.
    qvbBackupTask.CompressionLevel = variant_ == Standalone ? clFastest : clDefault;
    qvbBackupTask.RestoreMode = rmAll;
    qvbBackupTask.SetArchiveFlag = false;
    qvbBackupTask.RestoreFullPath = false;
    qvbBackupTask.SaveFileID = variant_ == Standalone;
    // Adapts the component's callback; the handler leaves the cancel flag as it is.
    qvbBackupTask.OnProgress = [this](TQvBackupFile*, const QString& f, int p, bool& c) {
        qvbBackupTaskProgress(f, p, c);
    };

    // The dialog suggests "Backup" with the bck suffix. It returns an empty string on cancel, and
    // the callers then leave their boxes unchanged.
    auto archiveDialog = [this](const QString& caption, QFileDialog::AcceptMode mode) {
        QFileDialog d(this, caption, QString(), qtFilter());
        d.setAcceptMode(mode);
        d.setDefaultSuffix(QStringLiteral("bck"));
        d.selectFile(QStringLiteral("Backup"));
        return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
    };
    dlgSaveFile = [archiveDialog] {
        return archiveDialog(QStringLiteral("存儲備份檔至"), QFileDialog::AcceptSave);
    };
    dlgOpenFile = [archiveDialog] {
        return archiveDialog(QStringLiteral("開啟備份檔"), QFileDialog::AcceptOpen);
    };
    // Returns an empty string on cancel; the btnPath handler then keeps edPath as it is.
    dlgFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    DriveSpace = driveSpace;
    // Any visible MDI child makes this true without freeing anything. The window list is taken
    // first and the hidden children are freed after, so the Forms() list is not walked while it
    // changes.
    OtherFormsOpen = [this] {
        // Only windows the user can see count. A child hidden behind the scenes (one a copy-in
        // made, say) is freed here: it would keep the old database open under the restore.
        QList<QPointer<TForm>> hidden;
        for (TForm* f : TForm::Forms()) {
            if (f == this || !f->IsMdiChild() || f->Destroying()) continue;
            if (f->IsOpenWindow()) return true;
            hidden << f;
        }
        // QPointer becomes null if an earlier CloseAndFree already destroyed this form; a child
        // that refuses to close counts as open.
        for (const QPointer<TForm>& f : hidden)
            if (f && !f->Destroying() && !f->CloseAndFree()) return true;
        return false;
    };

    connect(btnBackupFrom, &QToolButton::clicked, this, [this] { btnBackupFromClick(); });
    connect(btnRestoreFrom, &QToolButton::clicked, this, [this] { btnRestoreFromClick(); });
    connect(btnPath, &QToolButton::clicked, this, [this] {
        const QString folder = dlgFolder();
        if (!folder.isEmpty()) edPath->setText(folder);
    });
    connect(rbOrigPath, &QRadioButton::clicked, this, [this] { rbAnotherPathClick(); });
    connect(rbAnotherPath, &QRadioButton::clicked, this, [this] { rbAnotherPathClick(); });
    // Both signals run the check, so OK becomes enabled while the path is still being typed.
    connect(edtBackupTo, &QLineEdit::textChanged, this, [this] { edtBackupToExit(); });
    connect(edtBackupTo, &QLineEdit::editingFinished, this, [this] { edtBackupToExit(); });
    connect(edtRestoreFrom, &QLineEdit::textChanged, this, [this] { edtRestoreFromExit(); });
    connect(edtRestoreFrom, &QLineEdit::editingFinished, this, [this] { edtRestoreFromExit(); });
    // A title filled in on the confirm page runs the restore page's check as well; OK still
    // depends only on edtRestoreFrom.
    connect(edTitleInfo, &QLineEdit::textChanged, this, [this] { edtRestoreFromExit(); });
    connect(btnOkBackup, &QPushButton::clicked, this, [this] { btnOKBackupClick(); });
    connect(btnCancelBackup, &QPushButton::clicked, this,
            [this] { btnCancelBackupClick(btnCancelBackup); });
    connect(btnCancelRestore, &QPushButton::clicked, this,
            [this] { btnCancelBackupClick(btnCancelRestore); });
    connect(btnOKRestore, &QPushButton::clicked, this, [this] { btnOKRestoreClick(); });
    connect(btnSelectFile, &QPushButton::clicked, this, [this] { btnSelectFileClick(); });
    // Does nothing while a run is busy; OnCloseQuery below refuses the window's own close in the
    // same case.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        if (!busy()) Close();
    });
    OnCreate = [this] { FormCreate(); };
    OnCloseQuery = [this](bool& canClose) { canClose = !busy(); };
    resize(520, 420);
}

TfrmBackupTask::~TfrmBackupTask() = default;

// The state is kept as a dynamic property: "none", "playing" or "shown".
QString TfrmBackupTask::AnimationState(QLabel* animation) {
    return animation->property("animation").toString();
}

// The animation takes the description picture's place once a path is typed; standing still it
// shows the page's description, so the panel does not go blank.
void TfrmBackupTask::setAnimation(QLabel* animation, const QString& state) {
    animation->setProperty("animation", state);
    // Picks the page's description by which animation label is given; any label other than
    // aniBackup counts as the restore page.
    const QLabel* picture = animation == aniBackup ? imgBackupDescript : imgRestoreDescript;
    animation->setText(state == QStringLiteral("playing") ? QStringLiteral("檔案複製中...")
                                                          : picture->text());
}

// server_ is null in folder mode, so only the component is asked there.
bool TfrmBackupTask::busy() const { return qvbBackupTask.Busy() || (server_ && server_->Busy()); }

// The dump or load program's own words, in the box the component shows its errors in.
void TfrmBackupTask::reportServerError() {
    // Nothing is reported when the server gave no text.
    if (!server_->Error().isEmpty())
        qvbBackupTask.ReportError(TQvBackupFile::errServer, server_->Error());
}

void TfrmBackupTask::FormCreate() {
    // The folder of the base alias, or its server; a missing alias leaves both empty and the
    // operations refuse.
    serverConnection_ = AliasConfig::ServerConnection(AliasConfig::BaseAlias());
    // Reset first, so creating the dialog again builds a new server object; server mode and folder
    // mode exclude each other, as one of databaseFolder_ and server_ is always empty.
    server_.reset();
    if (serverConnection_.isEmpty()) {
        databaseFolder_ = AliasConfig::AliasPath(AliasConfig::BaseAlias());
        lblBackupFilename->setText(QDir::toNativeSeparators(databaseFolder_));
    } else {
        databaseFolder_.clear();
        // Missing keys give empty strings, as QMap::value defaults.
        const QMap<QString, QString> params = AliasConfig::GetAliasParams(AliasConfig::BaseAlias());
        server_ = std::make_unique<ServerBackup>(qvbBackupTask, serverConnection_,
                                                 params.value(QStringLiteral("USER NAME")),
                                                 params.value(QStringLiteral("PASSWORD")));
        lblBackupFilename->setText(ServerBackup::DisplayName(serverConnection_));
        imgBackupDescript->setText(
            QStringLiteral("將資料庫伺服器上的公司資料庫壓縮備份至指定的備份檔。"));
    }
    // Every OK and cancel stays disabled until a path is typed; the animations are hidden, so the
    // descriptions show.
    btnOkBackup->setEnabled(false);
    btnOKRestore->setEnabled(false);
    btnCancelBackup->setEnabled(false);
    btnCancelRestore->setEnabled(false);
    setAnimation(aniBackup, QStringLiteral("none"));
    setAnimation(aniRestore, QStringLiteral("none"));
    aniBackup->setVisible(false);
    aniRestore->setVisible(false);
    // The standalone folder edit stays hidden until another folder is chosen.
    edPath->setVisible(variant_ == MainProgram);
    // Main program: the folder edit and browser show from the start. The radio handler changes
    // both afterwards.
    btnPath->setVisible(variant_ == MainProgram);
}

void TfrmBackupTask::message(const QString& text) {
    // The main program's message box carries the product name; the standalone program uses a plain
    // message.
    if (variant_ == MainProgram)
        ShowMsg(text, kProductName, 1);
    else
        ShowMessage(text);
}

void TfrmBackupTask::driveMessage() {
    // The main program's backup page shows the drive error as its own message; every other case
    // shows an error dialog with Abort.
    if (variant_ == MainProgram && pcBackupTask->currentWidget() == tbsBackup)
        ShowMsg(kDriveMessage, kProductName, 3);
    else
        MessageDlg(kDriveMessage, mtError, {mbAbort});
}

void TfrmBackupTask::btnBackupFromClick() {
    const QString name = dlgSaveFile();
    if (!name.isEmpty()) edtBackupTo->setText(name);
}

void TfrmBackupTask::btnRestoreFromClick() {
    const QString name = dlgOpenFile();
    if (!name.isEmpty()) edtRestoreFrom->setText(name);
}

// Both radios call this handler. The folder edit shows only for another folder, and its browser
// only in the main program.
void TfrmBackupTask::rbAnotherPathClick() {
    const bool another = rbAnotherPath->isChecked();
    edPath->setVisible(another);
    btnPath->setVisible(another && variant_ == MainProgram);
}

void TfrmBackupTask::edtBackupToExit() {
    // Ignored during a run, so typing cannot re-enable OK in the middle of a backup.
    if (busy()) return;
    btnOkBackup->setEnabled(!edtBackupTo->text().isEmpty());
    // Swaps the description for the animation panel, which while standing still repeats the
    // description text. An emptied box keeps the swap.
    imgBackupDescript->setVisible(false);
    aniBackup->setVisible(true);
}

void TfrmBackupTask::edtRestoreFromExit() {
    if (busy()) return;
    btnOKRestore->setEnabled(!edtRestoreFrom->text().isEmpty());
    imgRestoreDescript->setVisible(false);
    aniRestore->setVisible(true);
}

void TfrmBackupTask::qvbBackupTaskProgress(const QString& fileName, int percent, bool&) {
    // Keeps the bar in range: 120 shows 100 and -1 shows 0.
    pgbBackupProcess->setValue(std::clamp(percent, 0, 100));
    lblBackupFilename->setText(QDir::toNativeSeparators(fileName));
}

// Puts a page back after a run or cancel: OK enabled, cancel disabled, bar at 0 and label cleared.
void TfrmBackupTask::resetPage(QPushButton* ok, QPushButton* cancel, QLabel* animation) {
    setAnimation(animation, QStringLiteral("none"));
    cancel->setEnabled(false);
    ok->setEnabled(true);
    pgbBackupProcess->setValue(0);
    lblBackupFilename->clear();
}

void TfrmBackupTask::btnOKBackupClick() {
    QString archive = edtBackupTo->text().trimmed();
    if (archive.isEmpty() || busy()) return;
    // A folder gets the archive the save dialog would name in it; a folder that is not there is
    // refused before anything runs (after the drive check).
    if (QFileInfo(archive).isDir() || archive.endsWith(QLatin1Char('/')) ||
        archive.endsWith(QDir::separator())) {
        archive = QDir(QDir::fromNativeSeparators(archive)).filePath(QStringLiteral("Backup.bck"));
        edtBackupTo->setText(QDir::toNativeSeparators(archive));
    }
    std::int64_t size = 0, free = 0;
    // size < 0 means no file system was found for the path. Folder mode also needs the database
    // folder to exist, which an alias that is missing from the creation step leaves empty.
    DriveSpace(QFileInfo(archive).absolutePath(), size, free);
    if (size < 0 ||
        (!server_ && (databaseFolder_.isEmpty() || !QFileInfo(databaseFolder_).isDir()))) {
        driveMessage();
        return;
    }
    // The drive check climbs to the nearest existing folder, so a missing target folder gets past
    // it and is refused here.
    if (!QFileInfo(archive).absoluteDir().exists()) {
        message(QStringLiteral("備份的資料夾「") +
                QDir::toNativeSeparators(QFileInfo(archive).absolutePath()) +
                QStringLiteral("」不存在，請重新輸入備份檔的目錄及檔名！"));
        return;
    }
    // A small drive is a removable disk and splits the archive at its size; otherwise the volume
    // size the user chose, or one volume.
    std::int64_t maxSize = std::int64_t(edtVolumeSize->value()) * 1024 * 1024;
    if (size <= kRemovableLimit && (maxSize == 0 || maxSize > size)) maxSize = size;
    // The largest choice, 2047 MB, is 2146435072 bytes, which is under INT32_MAX (2147483647); the
    // clamp covers a drive size that would not fit.
    qvbBackupTask.MaxSize = std::int32_t(std::min<std::int64_t>(maxSize, INT32_MAX));

    setAnimation(aniBackup, QStringLiteral("playing"));
    btnCancelBackup->setEnabled(true);
    btnOkBackup->setEnabled(false);
    // Any exception shows the drive message; the page is reset after either outcome.
    try {
        bool ok = false;
        qvbBackupTask.BackupTitle = edtBackupTitle->text();
        if (server_) {
            ok = server_->Backup(archive);
            if (!ok) reportServerError();
        } else if (const DatabaseSnapshot snapshot(databaseFolder_); snapshot.ok()) {
            snapshot.applyTo(qvbBackupTask);
            ok = qvbBackupTask.Backup(
                {QDir(databaseFolder_).absoluteFilePath(QStringLiteral("*.*"))}, archive);
            // Clears the snapshot's streams and exclusions from the component, so a later run does
            // not read streams that are already used up.
            qvbBackupTask.SourceStreams.clear();
            qvbBackupTask.ExcludedFiles.clear();
        }
        setAnimation(aniBackup, QStringLiteral("shown"));
        message(ok ? QStringLiteral("備份成功，請標誌並妥為保管")
                   : QStringLiteral("備份失敗，請重試！"));
    } catch (...) {
        driveMessage();
    }
    resetPage(btnOkBackup, btnCancelBackup, aniBackup);
}

void TfrmBackupTask::btnCancelBackupClick(QPushButton* pressed) {
    // Only a running job can be cancelled; the user must confirm first.
    if (!busy()) return;
    if (MessageBox(QStringLiteral("是否確定放棄正在進行中的作業？"), kProductName,
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Stops whichever side is running: the server's dump or load, or the component.
    if (server_)
        server_->Stop();
    else
        qvbBackupTask.Stop();
    // Resets the page whose cancel was pressed; the label set next overwrites the clear that
    // resetPage does.
    if (pressed == btnCancelBackup)
        resetPage(btnOkBackup, btnCancelBackup, aniBackup);
    else
        resetPage(btnOKRestore, btnCancelRestore, aniRestore);
    lblBackupFilename->setText(QStringLiteral("作業終止"));
}

void TfrmBackupTask::btnOKRestoreClick() {
    const QString archive = edtRestoreFrom->text().trimmed();
    if (archive.isEmpty() || busy()) return;
    QString target;
    // Another folder needs a typed path. The original place is the database folder in the main
    // program; the standalone program leaves the target empty and restores to the stored paths.
    if (rbAnotherPath->isChecked()) {
        target = edPath->text().trimmed();
        if (target.isEmpty()) {
            ShowMessage(QStringLiteral("必須輸入欲存放回存資料的資料夾\r\n的路徑及名稱"));
            return;
        }
    } else if (variant_ == MainProgram) {
        target = databaseFolder_;
    }
    // A server's dump is read out into a temporary folder first. The standalone program restores
    // to the stored paths: the space is that of the database folder's drive.
    const bool toServer = server_ && !rbAnotherPath->isChecked();
    std::int64_t size = 0, free = 0;
    // The space check uses the temp folder for a server, otherwise the target or the database
    // folder.
    DriveSpace(toServer           ? QDir::tempPath()
               : target.isEmpty() ? databaseFolder_
                                  : target,
               size, free);
    QString title;
    // Reads the archive's totals before the space check so that TotalBytes belongs to this
    // archive; the file list is not needed here.
    qvbBackupTask.ReadArchiveInfo(archive, nullptr, title);
    if (free < 0) {
        driveMessage();
        return;
    }
    // The staged restore writes a whole new copy beside the live files.
    if (free < qvbBackupTask.TotalBytes()) {
        MessageDlg(QStringLiteral("指定的磁碟空間不足！"), mtError, {mbOK});
        return;
    }
    // A server's dump never goes into a database folder, nor a folder's files onto a server.
    if (!rbAnotherPath->isChecked()) {
        const QString first = qvbBackupTask.FirstMemberName(archive);
        // A server dump going to a folder gives kServerArchive; a folder archive going to a server
        // gives kFolderArchive.
        if (!first.isEmpty() && (first == TQvBackupFile::ServerDumpMember()) != toServer) {
            ShowMessage(toServer ? kFolderArchive : kServerArchive);
            return;
        }
    }
    // Checked only in the main program; the check may free hidden child windows on the way.
    if (variant_ == MainProgram && OtherFormsOpen && OtherFormsOpen()) {
        ShowMsg(QStringLiteral("請先關閉其他作業視窗，再執行資料還原！"), kProductName, 1);
        return;
    }
    setAnimation(aniRestore, QStringLiteral("playing"));
    btnCancelRestore->setEnabled(true);
    btnOKRestore->setEnabled(false);
    bool ok = false;
    try {
        // No handle of this program may stay on the files being replaced; the menu handler
        // reopens the shared tables afterwards.
        TDatabase::ReleaseAll();
        if (toServer) {
            ok = server_->Restore(archive);
            if (!ok) reportServerError();
        } else {
            StagedRestore staged(qvbBackupTask);
            ok = staged.Run(archive, target);
        }
    } catch (...) {
        ok = false;
    }
    setAnimation(aniRestore, QStringLiteral("shown"));
    ShowMessage(ok ? QStringLiteral("回存作業成功") : QStringLiteral("回存作業失敗，請重試！"));
    resetPage(btnOKRestore, btnCancelRestore, aniRestore);
}

void TfrmBackupTask::btnSelectFileClick() {
    const QString name = dlgOpenFile();
    // The list is cleared first, so a cancelled dialog or an unreadable archive leaves it empty;
    // no title stops the function here.
    lsvBackupInfo->clear();
    QStringList files;
    QString title;
    qvbBackupTask.ReadArchiveInfo(name, &files, title);
    edTitleInfo->setText(title);
    if (title.isEmpty()) return;
    // Shows the file count and total size, for example "共計12檔案，2048 KB".
    lblBackupFilename->setText(QStringLiteral("共計") + QString::number(qvbBackupTask.FileCount()) +
                               QStringLiteral("檔案，") +
                               QString::number(kilobytes(qvbBackupTask.TotalBytes())) +
                               QStringLiteral(" KB"));
    // Each line is "path\tdos=bytes": "A.DB\t<dos>=3072" lists A.DB with 3KB.
    for (const QString& line : files) {
        const QString path = line.section(QLatin1Char('\t'), 0, 0);
        const QString rest = line.section(QLatin1Char('\t'), 1);
        const std::uint32_t dos = rest.section(QLatin1Char('='), 0, 0).toUInt();
        const qint64 bytes = rest.section(QLatin1Char('='), 1).toLongLong();
        auto* item = new QTreeWidgetItem(lsvBackupInfo);
        item->setText(0, path);
        item->setText(1, QString::number(kilobytes(bytes)) + QStringLiteral("KB"));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        // An invalid DOS stamp leaves the cell empty. Only the date part is shown, in the locale's
        // short format.
        const QDateTime dt = TQvBackupFile::DosToDateTime(dos);
        item->setText(
            2, dt.isValid() ? QLocale().toString(dt.date(), QLocale::ShortFormat) : QString());
    }
}
