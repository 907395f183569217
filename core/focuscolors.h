// FocusColors: the window and focus colours of an entry edit. The edit shows the focus colour
// while it has the focus (a yellow one made light by the focus-colour rule) and the window colour
// otherwise; a colour set while it is the one shown is painted at once.
#pragma once

#include "core/controlcolors.h"

class FocusColors {
  public:
    explicit FocusColors(QWidget* edit) : edit_(edit) { SetEditColor(edit_, defColor_); }

    QColor DefColor() const { return defColor_; }
    void SetDefColor(const QColor& c) {
        defColor_ = c;
        if (!edit_->hasFocus()) SetEditColor(edit_, c);
    }
    QColor FocusColor() const { return focusColor_; }
    void SetFocusColor(const QColor& c) {
        focusColor_ = c;
        if (edit_->hasFocus()) SetEditColor(edit_, c);
    }

  protected:
    void showFocusColor() { SetEditColor(edit_, ApplyFocusColorRule(focusColor_)); }
    void showDefColor() { SetEditColor(edit_, defColor_); }

  private:
    QWidget* edit_;
    QColor defColor_ = clWindow;
    QColor focusColor_ = clYellow;
};
