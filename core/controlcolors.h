// The colours the entry controls are set with, and the focus-colour rule they share.
#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

inline const QColor clWindow = QColor(255, 255, 255);
inline const QColor clYellow = QColor(255, 255, 0);
inline const QColor clGray = QColor(128, 128, 128);
inline const QColor clBtnFace = QColor(240, 240, 240);
inline const QColor clNavy = QColor(0, 0, 128);
// Plain yellow is too loud behind text: a focus colour of yellow becomes this light shade.
inline const QColor clFocusLight = QColor(191, 243, 240);

// The focus colour to paint; a yellow one is replaced in the property itself.
inline QColor ApplyFocusColorRule(QColor& focusColor) {
    if (focusColor == clYellow) focusColor = clFocusLight;
    return focusColor;
}

// Paints the background of an edit.
inline void SetEditColor(QWidget* edit, const QColor& color) {
    QPalette p = edit->palette();
    if (p.color(QPalette::Base) == color) return;
    p.setColor(QPalette::Base, color);
    edit->setPalette(p);
}
