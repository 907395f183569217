// TYesBtn: the "確定" button with the check-mark glyph; it ends a modal form with Yes.
#pragma once

#include <QPushButton>

class TYesBtn : public QPushButton {
    Q_OBJECT
  public:
    explicit TYesBtn(QWidget* parent = nullptr);
};
