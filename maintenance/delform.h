// TDELFORM: "過期單據刪除", the deletion of expired documents of one kind or of every kind up to
// the end of a month. The form checks the month, warns of a long run, offers a backup, asks, and
// runs the deletion (maintenance/expireddeletion.h) with its progress; a kind that fails is rolled
// back alone, its error shown, and the form stays open. Only months before the running one are
// taken: the running month's shift, its counter cash and the slips partners owe on are in use.
#pragma once

#include "platform/ui/tform.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class TMaskEditW;

class TDELFORM : public TForm {
    Q_OBJECT
  public:
    explicit TDELFORM(QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* ComboBox1;
    QLabel* Label2;
    TMaskEditW* MaskEditW1;
    QLabel *Label3, *Label4;
    QPushButton *BitBtn1, *BitBtn2;
    QWidget* Panel1;
    QProgressBar* ProgressBar1;

    void BitBtn1Click();

  private:
    // The backup dialog of the menu, made as the menu makes it, on its backup page.
    void showBackup();
};
