// The backup and restore dialog driven offscreen on a temporary installation: backup, listing and
// restore with their messages, bad input on every page, cancelling, and the backup program's
// variant (file list, stored paths, the hidden folder edit).
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <random>

#include "maintenance/frmbackuptask.h"
#include "maintenance/maintenanceforms.h"
#include "platform/ui/scriptedmessageboxes.h"
#include "startfixture.h"

namespace {

class BackupDialogTest : public StartFixture {
  protected:
    // When the base fixture's SetUp skips the test, the early return leaves the maintenance forms
    // unregistered, so nothing after it runs against a missing installation.
    void SetUp() override {
        StartFixture::SetUp();
        if (::testing::Test::IsSkipped()) return;
        RegisterMaintenanceForms();
    }
    // Builds the dialog in the given variant and overrides OtherFormsOpen to report no other
    // windows, so restores are refused for open windows only where a test sets that hook to return
    // true.
    std::unique_ptr<TfrmBackupTask> form(TfrmBackupTask::Variant v = TfrmBackupTask::MainProgram) {
        std::unique_ptr<TfrmBackupTask> f(CreateForm<TfrmBackupTask>(v));
        f->OtherFormsOpen = [] { return false; };
        return f;
    }
    // Paths are inside the fixture's temporary folder dir_, so archives never land in the
    // installation folder being backed up.
    QString archive(const QString& name = "b.bck") const { return dir_.filePath(name); }
    // The row count of PAPERKEY is the evidence used throughout for whether a restore brought the
    // data back or left the live database alone.
    int paperkeys() { return count("PAPERKEY"); }
};

TEST_F(BackupDialogTest, BackupListAndRestoreBringTheDatabaseBack) {
    const int before = paperkeys();
    ASSERT_GT(before, 0);
    auto f = form();
    // Before anything is typed, the backup page's label shows the folder to be backed up, in
    // native separators.
    EXPECT_EQ(f->lblBackupFilename->text(), QDir::toNativeSeparators(folder()));
    // The OK button stays disabled until a target path is typed, and the next lines check that
    // typing enables it.
    EXPECT_FALSE(f->btnOkBackup->isEnabled());
    f->edtBackupTo->setText(archive());
    EXPECT_TRUE(f->btnOkBackup->isEnabled());
    f->edtBackupTitle->setText("年底");
    {
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"備份成功，請標誌並妥為保管"});
        EXPECT_EQ(boxes.Captions(), QStringList{"Merivo"});
    }
    // After a successful backup the page returns to idle: OK is enabled again, Cancel is disabled
    // and the progress bar is reset to zero.
    EXPECT_TRUE(f->btnOkBackup->isEnabled());
    EXPECT_FALSE(f->btnCancelBackup->isEnabled());
    EXPECT_EQ(f->pgbBackupProcess->value(), 0);

    // The listing of a main-program archive: title and totals, no rows.
    f->dlgOpenFile = [&] { return archive(); };
    // dlgOpenFile is replaced above, so the click lists the archive without showing a file dialog.
    f->btnSelectFile->click();
    EXPECT_EQ(f->edTitleInfo->text(), "年底");
    // Only the .sqlite files of the folder are counted, because the totals line of a main-program
    // archive starts with that count.
    const int files =
        int(QDir(folder()).entryList(QDir::Files).filter(QRegularExpression("\\.sqlite$")).size());
    EXPECT_TRUE(f->lblBackupFilename->text().startsWith(QString("共計%1檔案，").arg(files)))
        << f->lblBackupFilename->text().toStdString();
    EXPECT_TRUE(f->lblBackupFilename->text().endsWith(" KB"));
    EXPECT_EQ(f->lsvBackupInfo->topLevelItemCount(), 0);

    // Emptying the table before the restore means only the archive can put the rows back.
    exec("DELETE FROM PAPERKEY");
    ASSERT_EQ(paperkeys(), 0);
    f->edtRestoreFrom->setText(archive());
    {
        ScriptedMessageBoxes boxes;
        f->btnOKRestore->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"回存作業成功"});
    }
    EXPECT_EQ(paperkeys(), before);
    // A restore that succeeds leaves no staging folder named "*.restore-*" beside the archive.
    EXPECT_TRUE(QDir(dir_.path()).entryList({"*.restore-*"}, QDir::Dirs).isEmpty());
}

TEST_F(BackupDialogTest, BadInputGetsItsMessageAndChangesNothing) {
    const int before = paperkeys();
    auto f = form();
    // A place the archive cannot be written.
    f->edtBackupTo->setText("/proc/b.bck");
    {
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
        // last() is used because other boxes may come before the failure message.
        EXPECT_EQ(boxes.Texts().last(), "備份失敗，請重試！");
    }
    // A folder that is not there is refused before anything runs.
    f->edtBackupTo->setText(archive("nowhere/b.bck"));
    {
        ScriptedMessageBoxes boxes;
        QStringList progress;
        // The dialog's own handler comes back before progress goes: the later backups call it.
        const auto own = f->qvbBackupTask.OnProgress;
        // Every file the backup reports is recorded, so an empty list proves the refusal came
        // before any work started.
        f->qvbBackupTask.OnProgress = [&](TQvBackupFile*, const QString& file, int, bool&) {
            progress << file;
        };
        f->btnOkBackup->click();
        f->qvbBackupTask.OnProgress = own;
        EXPECT_EQ(boxes.Texts(), QStringList{"備份的資料夾「" + archive("nowhere") +
                                             "」不存在，請重新輸入備份檔的目錄及檔名！"});
        EXPECT_TRUE(progress.isEmpty());
        EXPECT_TRUE(f->btnOkBackup->isEnabled());
    }
    // No drive at all.
    f->DriveSpace = [](const QString&, std::int64_t& s, std::int64_t& fr) { s = fr = -1; };
    {
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
        EXPECT_EQ(boxes.Texts(),
                  QStringList{"指定磁碟機代號或磁碟 I/O 錯誤\r\n請確認，作業終止..."});
    }
    // Reporting 1<<40 bytes both as size and free space lets every space check pass for the backup
    // that follows.
    f->DriveSpace = [](const QString&, std::int64_t& s, std::int64_t& fr) { s = fr = 1LL << 40; };
    f->edtBackupTo->setText(archive());
    {
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
    }
    // With the table emptied, each failed restore below must leave zero rows, which is what the
    // loop checks.
    exec("DELETE FROM PAPERKEY");

    f->edtRestoreFrom->setText(archive());
    f->rbAnotherPath->click();
    EXPECT_FALSE(f->edPath->isHidden());
    // A path made only of spaces counts as none, which gives the first case's message.
    f->edPath->setText("   ");
    struct Case {
        std::function<void()> arrange;
        QString message;
    };
    // The cases run in order and each builds on the state the one before left: back to the
    // original path, then a full drive, then no drive, then ample space with other windows open,
    // then a junk archive, then a missing one.
    const Case cases[] = {
        {[] {}, "必須輸入欲存放回存資料的資料夾\r\n的路徑及名稱"},
        {[&] {
             f->rbOrigPath->click();
             f->DriveSpace = [](const QString&, std::int64_t& s, std::int64_t& fr) {
                 // A size of 1<<40 bytes with only 10 bytes free gives the "not enough disk space"
                 // message.
                 s = 1LL << 40;
                 fr = 10;
             };
         },
         "指定的磁碟空間不足！"},
        {[&] {
             f->DriveSpace = [](const QString&, std::int64_t& s, std::int64_t& fr) { s = fr = -1; };
         },
         "指定磁碟機代號或磁碟 I/O 錯誤\r\n請確認，作業終止..."},
        {[&] {
             f->DriveSpace = [](const QString&, std::int64_t& s, std::int64_t& fr) {
                 s = fr = 1LL << 40;
             };
             f->OtherFormsOpen = [] { return true; };
         },
         "請先關閉其他作業視窗，再執行資料還原！"},
        {[&] {
             f->OtherFormsOpen = [] { return false; };
             QFile junk(archive("junk.bck"));
             junk.open(QIODevice::WriteOnly);
             // The file is written with a few bytes that the restore cannot read as an archive, so
             // it fails with the general restore message.
             junk.write("\x01\x00\x00\x00Tjunkjunkjunkjunk");
             junk.close();
             f->edtRestoreFrom->setText(archive("junk.bck"));
         },
         "回存作業失敗，請重試！"},
        {[&] { f->edtRestoreFrom->setText(archive("missing.bck")); }, "回存作業失敗，請重試！"},
    };
    for (const Case& c : cases) {
        c.arrange();
        ScriptedMessageBoxes boxes;
        f->btnOKRestore->click();
        EXPECT_EQ(boxes.Texts().last(), c.message);
        // Every refusal or failure is checked to leave the live table as empty as it was.
        EXPECT_EQ(paperkeys(), 0) << "the live database keeps what it had";
        EXPECT_TRUE(f->btnOKRestore->isEnabled());
    }
    // The listing of something that is no archive shows nothing.
    f->dlgOpenFile = [] { return QString(); };
    f->btnSelectFile->click();
    EXPECT_TRUE(f->edTitleInfo->text().isEmpty());
    EXPECT_GE(before, 1);
}

// A folder typed as the place of the backup gets the save dialog's default name in it, and the
// panel above keeps its description once the path is typed.
TEST_F(BackupDialogTest, AFolderTypedGetsTheDefaultArchiveName) {
    auto f = form();
    QDir(dir_.path()).mkdir("bk");
    // The folder is tried both without and with a trailing slash, and each form must resolve to
    // the same default file name.
    for (const QString& typed : {archive("bk"), archive("bk") + "/"}) {
        SCOPED_TRACE(typed.toStdString());
        // Removing the archive first makes the second pass prove that it writes the file again.
        QFile::remove(archive("bk/Backup.bck"));
        f->edtBackupTo->setText(typed);
        EXPECT_FALSE(f->aniBackup->isHidden());
        // Typing the path leaves the upper panel visible, showing the description text.
        EXPECT_EQ(f->aniBackup->text(), f->imgBackupDescript->text());
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"備份成功，請標誌並妥為保管"});
        // After the backup, the edit holds the full file path with the default name appended.
        EXPECT_EQ(f->edtBackupTo->text(), archive("bk/Backup.bck"));
        EXPECT_TRUE(QFileInfo(archive("bk/Backup.bck")).isFile());
        EXPECT_FALSE(f->aniBackup->text().isEmpty());
    }
}

TEST_F(BackupDialogTest, CancellingStopsTheBackupAndLeavesTheRestorePageAlone) {
    // Enough data for the operation to process events between chunks.
    QFile big(folder() + "/pictures.bin");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // A fixed seed of 1 gives the same 4<<20 = 4,194,304 random bytes on every run, which is
    // enough data for the backup to process events between chunks.
    std::mt19937 rng(1);
    QByteArray noise(4 << 20, '\0');
    for (auto& c : noise) c = char(rng());
    big.write(noise);
    big.close();
    auto f = form();
    // One thread keeps the work on a path where the queued cancel click can run between chunks.
    f->qvbBackupTask.Threads = 1;
    f->edtBackupTo->setText(archive());
    // IDYES answers the "abandon the running operation?" question, so the cancel goes through.
    ScriptedMessageBoxes boxes({IDYES});
    QString during;
    // The zero-delay timer fires only once the running backup processes events, so the Cancel
    // click happens from inside the OK click.
    QTimer::singleShot(0, f.get(), [&] {
        f->btnCancelBackup->click();
        during = f->lblBackupFilename->text();
    });
    f->btnOkBackup->click();
    EXPECT_EQ(during, "作業終止");
    EXPECT_EQ(boxes.Texts(), QStringList({"是否確定放棄正在進行中的作業？", "備份失敗，請重試！"}));
    EXPECT_TRUE(f->btnOkBackup->isEnabled());
    EXPECT_FALSE(f->btnCancelBackup->isEnabled());
    EXPECT_FALSE(f->btnOKRestore->isEnabled());
    EXPECT_FALSE(f->btnCancelRestore->isEnabled());
}

TEST_F(BackupDialogTest, BackupProgramListsItsFilesAndRestoresToTheStoredPaths) {
    QFile notes(folder() + "/notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    // 3000 bytes is expected to show as "3KB" in the listing's size column.
    notes.write(QByteArray(3000, 'n'));
    notes.close();
    auto f = form(TfrmBackupTask::Standalone);
    // In this variant the folder edit starts hidden, and the radio buttons show and hide it.
    EXPECT_TRUE(f->edPath->isHidden());
    f->rbAnotherPath->click();
    EXPECT_FALSE(f->edPath->isHidden());
    f->rbOrigPath->click();
    EXPECT_TRUE(f->edPath->isHidden());
    f->edtBackupTo->setText(archive());
    f->edtBackupTitle->setText("Halvick");
    {
        ScriptedMessageBoxes boxes;
        f->btnOkBackup->click();
        EXPECT_EQ(boxes.Texts(), QStringList{"備份成功，請標誌並妥為保管"});
    }
    f->dlgOpenFile = [&] { return archive(); };
    f->btnSelectFile->click();
    // The -wal and -shm files are not expected in the listing, and every other file of the folder
    // must have a row.
    const int files = int(QDir(folder()).entryList(QDir::Files).size()) -
                      int(QDir(folder()).entryList({"*-wal", "*-shm"}, QDir::Files).size());
    ASSERT_EQ(f->lsvBackupInfo->topLevelItemCount(), files);
    QTreeWidgetItem* row =
        f->lsvBackupInfo->findItems(QFileInfo(notes).absoluteFilePath(), Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), "3KB");
    EXPECT_FALSE(row->text(2).isEmpty());

    // Deleting the file and then restoring with the original path must recreate it where it was.
    QFile::remove(notes.fileName());
    f->edtRestoreFrom->setText(archive());
    ScriptedMessageBoxes boxes;
    f->btnOKRestore->click();
    EXPECT_EQ(boxes.Texts(), QStringList{"回存作業成功"});
    EXPECT_TRUE(QFileInfo::exists(notes.fileName()));
}

}  // namespace
