// TDELFORM: "過期單據刪除", the deletion of expired documents of one kind or of every kind up to
// the end of a month. The form checks the month, warns of a long run, offers a backup, asks, and
// runs the deletion (maintenance/expireddeletion.h) with its progress; a kind that fails is rolled
// back alone, its error shown, and the form stays open.
#pragma once

#include <functional>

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

    // Shows the backup dialog on its backup page; tests replace it.
    std::function<void()> ShowBackup;

    void BitBtn1Click();
};
