// The installer's window: the folder choice, 開始安裝, and the log of the run.
#pragma once

#include <memory>

#include "platform/ui/tform.h"
#include "setup/installscript.h"

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class InstallerRun;

class TzfMain : public TForm {
    Q_OBJECT
  public:
    // `resources` holds INFO, LIST and the carried files.
    explicit TzfMain(const SetupResources& resources, QWidget* parent = nullptr);
    ~TzfMain() override;

    QLabel* pnTitle = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbPath = nullptr;
    QLineEdit* edPath = nullptr;
    QPushButton* bnStart = nullptr;
    QWidget* pnDirectory = nullptr;
    QComboBox* edDisk = nullptr;
    QTreeView* edDirectory = nullptr;
    QPlainTextEdit* edNote = nullptr;

    bool InfoRead() const { return infoRead_; }
    const InstallInfo& Info() const { return info_; }
    // The run of the last 開始安裝 (tests change its shortcut folders before starting).
    std::function<void(InstallerRun&)> PrepareRun;

    void edDirectoryChange(const QString& folder);
    void bnStartClick();
    // The outcome of the last run: true when every step succeeded.
    bool Succeeded() const { return succeeded_; }

  private:
    void FormCreate();
    void FormShow();
    void LogLine(const QString& line);

    const SetupResources& resources_;
    InstallInfo info_;
    bool infoRead_ = false;
    bool succeeded_ = false;
    QFileSystemModel* folders_ = nullptr;
};
