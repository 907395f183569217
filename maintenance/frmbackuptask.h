// TfrmBackupTask: the backup and restore dialog. It backs up every file of the database folder
// (its databases as consistent snapshots) into an archive, restores an archive into that folder or
// another one through a staged restore, and lists an archive's title, totals and files. When the
// base alias names a server database instead of a folder, the archive holds the server's dump and
// a restore to the original place loads it into that database (ServerBackup); each kind of
// archive is refused by the other kind of alias. The main
// program opens it from the menu; the backup program uses its standalone variant, which differs
// only in settings (fastest compression, a file list in every archive, plain message boxes,
// restore to the stored paths, a plain folder edit).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "maintenance/qvbackupfile.h"
#include "platform/ui/tform.h"

class QLabel;
class ServerBackup;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QTreeWidget;

class TfrmBackupTask : public TForm {
    Q_OBJECT
  public:
    enum Variant { MainProgram, Standalone };
    explicit TfrmBackupTask(Variant variant = MainProgram, QWidget* parent = nullptr);
    ~TfrmBackupTask() override;

    QTabWidget* pcBackupTask;
    QWidget *tbsBackup, *tbsRestore, *tbsConfirm;
    QLineEdit* edtBackupTo;
    QToolButton* btnBackupFrom;
    QLineEdit* edtBackupTitle;
    QSpinBox* edtVolumeSize;  // megabytes per volume; 0 = one volume
    QPushButton *btnOkBackup, *btnCancelBackup;
    QLabel *imgBackupDescript, *aniBackup;
    QLineEdit* edtRestoreFrom;
    QToolButton* btnRestoreFrom;
    QRadioButton *rbOrigPath, *rbAnotherPath;
    QLineEdit* edPath;
    QToolButton* btnPath;  // the folder dialog of edPath (main program only)
    QPushButton *btnOKRestore, *btnCancelRestore;
    QLabel *imgRestoreDescript, *aniRestore;
    QPushButton* btnSelectFile;
    QLineEdit* edTitleInfo;
    QTreeWidget* lsvBackupInfo;
    QProgressBar* pgbBackupProcess;
    QLabel* lblBackupFilename;
    QPushButton* btnClose;
    TQvBackupFile qvbBackupTask;

    // The file and folder dialogs; tests answer them. An empty result is a cancelled dialog.
    std::function<QString()> dlgSaveFile, dlgOpenFile, dlgFolder;
    // Asked before a restore in the main program: are other windows still open on the company
    // database? The menu handler closes its own tables; other forms must be closed by the user.
    std::function<bool()> OtherFormsOpen;
    // Size and free bytes of the drive holding a path (-1 when none); statvfs unless replaced.
    std::function<void(const QString& path, std::int64_t& size, std::int64_t& free)> DriveSpace;

    QString DatabaseFolder() const { return databaseFolder_; }
    // The base alias's server connection; empty for a folder alias.
    QString ServerConnection() const { return serverConnection_; }

    void FormCreate();
    void btnBackupFromClick();
    void btnRestoreFromClick();
    void rbAnotherPathClick();
    void edtBackupToExit();
    void edtRestoreFromExit();
    void qvbBackupTaskProgress(const QString& fileName, int percent, bool& cont);
    void btnOKBackupClick();
    void btnCancelBackupClick(QPushButton* pressed);
    void btnOKRestoreClick();
    void btnSelectFileClick();

    // Animation states of aniBackup and aniRestore ("none", "shown", "playing").
    static QString AnimationState(QLabel* animation);

  private:
    void message(const QString& text);
    void driveMessage();
    void setAnimation(QLabel* animation, const QString& state);
    void resetPage(QPushButton* ok, QPushButton* cancel, QLabel* animation);
    bool busy() const;
    void reportServerError();

    Variant variant_;
    QString databaseFolder_;
    QString serverConnection_;
    std::unique_ptr<ServerBackup> server_;
};

// The form factory of the main program's menu ("frmBackupTask").
