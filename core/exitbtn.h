// TExitBtn: the "離開" button; clicking it closes the form it stands on.
#pragma once

#include <QPushButton>

class TExitBtn : public QPushButton {
    Q_OBJECT
  public:
    explicit TExitBtn(QWidget* parent = nullptr);
};
