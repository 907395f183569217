// TN69UPDATE: "資料重整", the packing dialog. Five group boxes and "全部資料重整" choose the
// tables; the run packs them (maintenance/tablepacking.h) only when no other window of the program
// and no other workstation has the database open. While the dialog is open the shared data
// module's tables are closed.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "platform/ui/tform.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class TExitBtn;
class TNoBtn;
class TYesBtn;

class TN69UPDATE : public TForm {
    Q_OBJECT
  public:
    explicit TN69UPDATE(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QCheckBox *CUSFAC_CBOX, *SALES_CBOX, *GOODS_CBOX, *INDUSTRY_CBOX, *STORE_CBOX;
    QCheckBox* CheckBox6;
    TYesBtn* YesBtn1;
    TNoBtn* NoBtn1;
    TExitBtn* ExitBtn1;
    QLabel* Label1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;

    // Whether another window of the program is open on the company database.
    std::function<bool()> OtherFormsOpen;
    // The database folder packed: the company connection's.
    QString Folder;

    void CheckBox6Click();
    void YesBtn1Click();

  private:
    std::vector<QCheckBox*> boxes() const;
    bool sharedClosed_ = false;
};
