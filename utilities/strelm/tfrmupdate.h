// TfrmUpdate: the window of the structure-update program, "資料庫結構更新程式( Kestrin )": the
// alias to update, the box that skips the customers' totals, the two progress bars and the start
// and end times. The run itself is StructureUpdate's.
#pragma once

#include "platform/ui/tform.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TExitBtn;
class TYesBtn;

class TfrmUpdate : public TForm {
    Q_OBJECT
  public:
    explicit TfrmUpdate(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* cbAlias;
    QCheckBox* chkJump;
    QProgressBar *ProgressBar1, *ProgressBar2;
    QLabel *lblStart, *lblEnd;
    QLabel* Image1;
    TYesBtn* YesBtn1;
    QPushButton* btnToServer;
    TExitBtn* ExitBtn1;

    void YesBtn1Click();
    // 移到資料庫伺服器: asks the connection (or takes it) and moves the chosen alias's database.
    void ToServerClick(const QString& connection = {});
};
