// TPaperSetUpForm: "紙張自訂設定", the modal dialog where the wide list's paper length and its
// four margins are typed in millimetres before each preview. It keeps nothing between uses.
#pragma once

#include "platform/ui/tform.h"

class QPushButton;
class TExitBtn;
class TFloatEdit;

class TPaperSetUpForm : public TForm {
    Q_OBJECT
  public:
    explicit TPaperSetUpForm(QWidget* parent = nullptr);

    // True once "確       定" closed the dialog.
    bool Confirmed = false;

    TFloatEdit* feLength = nullptr;
    TFloatEdit* feTop = nullptr;
    TFloatEdit* feBottom = nullptr;
    TFloatEdit* feLeft = nullptr;
    TFloatEdit* feRight = nullptr;
    QPushButton* btnOK = nullptr;
    TExitBtn* btnExit = nullptr;

    void OKClick();
};
