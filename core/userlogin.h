// TUSERLOGIN: the sign-in dialog shown modally while the main window is created. It asks for the
// user id and password only; the company is the one of the user's row.
#pragma once

#include "platform/ui/tform.h"

class QDateEdit;
class QLabel;
class TEditW;
class QPushButton;
class QTimeEdit;

class TUSERLOGIN : public TForm {
    Q_OBJECT
  public:
    explicit TUSERLOGIN(QWidget* parent = nullptr);

    // True once a user signed in; a close by any other way than 確定 counts as a cancel.
    bool SignedIn() const { return signedIn_; }

    void FormCreate();
    void BitBtn1Click();
    void EditW1DblClick();
    void EditW2DblClick();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    TEditW* EditW1;
    TEditW* EditW2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool signedIn_ = false;
};
