// TfrmProgress: the progress window: a caption bar without close box over one progress bar. The
// user cannot close it; its owner component does.
#pragma once

#include "platform/ui/tform.h"

class QProgressBar;

class TfrmProgress : public TForm {
    Q_OBJECT
  public:
    explicit TfrmProgress(QWidget* owner = nullptr);

    QProgressBar* ProgressBar;
};
