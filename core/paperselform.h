// TPaperSelForm: asks whether a report goes on A4 sheets or on continuous dot-matrix paper.
// PaperKind is "A4" or "DOT" after "預覽", empty when the dialog was closed otherwise.
#pragma once

#include <functional>

#include "platform/ui/tform.h"

class QPushButton;
class QRadioButton;

class TPaperSelForm : public TForm {
    Q_OBJECT
  public:
    explicit TPaperSelForm(QWidget* parent = nullptr);

    QString PaperKind;

    QRadioButton* rbA4;
    QRadioButton* rbDot;
    QPushButton* Button1;

  private:
    void Button1Click();
};

// The paper kind the dialog gives; a set hook answers in its place (the tests' way in).
QString ChoosePaperKind(const std::function<QString()>& hook);
