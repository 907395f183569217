// TfrmProgress: the progress window: a caption bar without close box over one progress bar. The
// user cannot close it; its owner component does.
#pragma once

#include "platform/ui/tform.h"

class QProgressBar;
class QPushButton;

class TfrmProgress : public TForm {
    Q_OBJECT
  public:
    explicit TfrmProgress(QWidget* owner = nullptr);

    QProgressBar* ProgressBar;
    // "取消", shown only for a step that can stop part way; pressing it sets CancelPressed.
    QPushButton* CancelButton;
    bool CancelPressed = false;
};
