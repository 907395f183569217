// The label with a transparency switch.
#include "core/bglabel.h"

TBGLabel::TBGLabel(QWidget* parent) : QLabel(parent) { setAutoFillBackground(true); }

void TBGLabel::SetTransparent(bool v) {
    transparent_ = v;
    setAutoFillBackground(!v);
    setAttribute(Qt::WA_TranslucentBackground, v);
    update();
}
