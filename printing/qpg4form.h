// TQPG4FORM: the slip print dialog "列印條件". Its caption names the document kind it prints
// ("進貨單列印條件" ... "訂購單列印條件"); it previews one slip on the plain sheet or prints a
// run of slips on it, prints one slip or a run on the pre-printed paper, and saves one slip as
// text. The signature and company lines live in REPORTSET ('G4', rows 2 and 3), the plain
// sheet's paper length and margins in the settings store.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/tform.h"
#include "printing/slipsheets.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class ReportDocument;
class TEditW;
class TExitBtn;
class TFloatEdit;
class TMaskEditW;

class TQPG4FORM : public TForm {
    Q_OBJECT
  public:
    explicit TQPG4FORM(QWidget* parent = nullptr);
    ~TQPG4FORM() override;

    TEditW* EditW1;  // 簽名欄
    TEditW* EditW5;  // 公司資料
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QGroupBox* GroupBox1;
    QLabel* Label3;
    TEditW* EditW6;
    QGroupBox* GroupBox2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QRadioButton* RadioButton6;
    QGroupBox* GroupBox3;
    TEditW* EditW2;
    TEditW* EditW3;
    QGroupBox* GroupBox4;
    TMaskEditW* MaskEditW1;
    TMaskEditW* MaskEditW2;
    QGroupBox* GroupBox6;
    TEditW* EditW4;
    TMaskEditW* MaskEditW5;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    TFloatEdit* FloatEdit1;
    TFloatEdit* FloatEdit2;
    TFloatEdit* FloatEdit3;
    TFloatEdit* FloatEdit4;
    TFloatEdit* FloatEdit5;
    QPushButton* BitBtn1;  // 預覽列印
    QPushButton* BitBtn4;  // 直接套印
    QPushButton* BitBtn2;  // 存檔
    QPushButton* BitBtn3;  // 儲存設定
    TExitBtn* ExitBtn1;

    void FormCreate();
    void FormShow();
    void FormClose(TCloseAction& action);
    void BitBtn1Click();
    void BitBtn4Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // What a document form calls after setting the caption: the number into EditW6, then
    // FormShow relabels for the kind.
    Q_INVOKABLE void ShowSlip(const QString& no);

    // The outputs; tests and other front ends replace them. A preview returns when its window
    // closes; a print is one job of one sheet.
    std::function<void(ReportDocument&)> ShowPreview;
    std::function<void(ReportDocument&)> PrintSheet;
    // The file to save to; empty cancels.
    std::function<QString()> AskSaveFile;

  private:
    void updateGroups();
    const SlipKind& kind() const;
    SlipFill fillFor(const QString& no) const;
    void setUp(TPG4FORM& sheet) const;
    SlipRunSelection selection() const;
    bool confirmRun() const;
    void nothingToPrint() const;
};

// Registers "QPG4FORM" for the main menu and the document forms.
