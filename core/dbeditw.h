// TDBEditW: the program's data-aware edit. Enter moves on as Tab does and goes no further, the
// focused edit shows its focus colour and takes the width of its field as its length, hot keys
// move through and edit the dataset, and a field with the two-digit-year date mask is checked when
// the edit is left.
#pragma once

#include "core/focuscolors.h"
#include "core/functionkeys.h"
#include "platform/ui/dbedit.h"

class TDBEditW : public DBEdit, public FocusColors {
    Q_OBJECT
  public:
    explicit TDBEditW(QWidget* parent = nullptr);

    // Hot keys (the names are spelled as the form files spell them). Setting one stores its code.
    TFunctionKeys NextKey = kNONE;
    TFunctionKeys PriorKey = kNONE;
    TFunctionKeys FirstKey = kNONE;
    TFunctionKeys LastKey = kNONE;
    TFunctionKeys AppendKey = kNONE;
    TFunctionKeys InsertKey = kNONE;
    TFunctionKeys EditWey = kNONE;
    TFunctionKeys PostKey = kNONE;
    TFunctionKeys CancelKey = kNONE;
    TFunctionKeys DeleteKey = kNONE;
    TFunctionKeys RefreshKey = kNONE;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool hotKey(int key);
};
