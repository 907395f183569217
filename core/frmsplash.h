// TfrmSplash: the borderless start-up picture shown while the main window is being made.
#pragma once

#include "platform/ui/tform.h"

class QLabel;
class TqvSysInfo;

class TfrmSplash : public TForm {
    Q_OBJECT
  public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Back to front.
    QLabel* imgBackGrd;
    QLabel* imgLogo;
    QLabel* imgProductName;
    QLabel* imgCopyrightBack;
    QLabel* imgCopyrightWord;
    QLabel* imgVersion;
    TqvSysInfo* qvsInfo;

    // Shows the splash at once, without waiting for the event loop.
    void ShowNow();
};
