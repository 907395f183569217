// TKEYINNUMFORM: the small code entry of the permission chooser. A keypad digit opens it holding
// that digit; the code typed is kept in KeyInCode and Enter closes it.
#pragma once

#include "platform/ui/tform.h"

class TEditW;

// The code of the last search; "!@#$" when the key that started it was no keypad digit.
extern QString KeyInCode;

class TKEYINNUMFORM : public TForm {
    Q_OBJECT
  public:
    explicit TKEYINNUMFORM(QWidget* parent = nullptr);

    void FormActivate();
    void EditW1Change();
    void EditW1KeyPress(QChar& key);

    TEditW* Editw1;
    QString StartDigit;
};

// Opens the code entry for a keypad digit (the key's digit and true) and waits for Enter; any
// other key only sets KeyInCode to "!@#$". Returns KeyInCode.
QString ShowKeyInNum(int key, bool keypad);
