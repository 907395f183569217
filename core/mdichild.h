// TMDIChild: the child form some basic-data forms derive from: centred, maximised when shown, and
// freed when closed, so the menu makes a new one next time.
#pragma once

#include "platform/ui/tform.h"

class TMDIChild : public TForm {
    Q_OBJECT
  public:
    explicit TMDIChild(QWidget* parent = nullptr);

  protected:
    void FormClose(TCloseAction& action);
};
