// The diagnosis program's help form: the four steps of a diagnosis and repair.
#pragma once

#include "platform/ui/tform.h"

class QPlainTextEdit;

class TfrmDescript : public TForm {
    Q_OBJECT
  public:
    explicit TfrmDescript(QWidget* parent = nullptr);
    QPlainTextEdit* Memo1 = nullptr;
};
