// TAboutBox: the modal About box: product name, version, legal notice and the date of the program
// file.
#pragma once

#include "platform/ui/tform.h"

class QLabel;
class QPushButton;
class TqvSysInfo;

class TAboutBox : public TForm {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QLabel* Image1;
    QLabel* Version;
    QLabel* LastWriteTime;
    QLabel* Comment;
    QPushButton* OKButton;
    TqvSysInfo* qvsAboutSysInfo;

    // The date text of the program file's last write, in the system's long date form.
    static QString ProgramFileDate(const QString& fileName);

  private:
    void FormCreate();
};
