// TNoBtn: the "取消" button; it ends a modal form with Cancel and is its form's cancel button
// (Escape presses it).
#pragma once

#include <QPushButton>

class QShortcut;

class TNoBtn : public QPushButton {
    Q_OBJECT
  public:
    explicit TNoBtn(QWidget* parent = nullptr);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QShortcut* escape_ = nullptr;
};
