// The hot keys a data-aware edit can be given, in the order the form files number them.
#pragma once

#include <Qt>

enum TFunctionKeys {
    kNONE,
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kUP,
    kDOWN,
    kPGUP,
    kPGDOWN
};

// The key code of a hot key; 0 for kNONE.
inline int FunctionKeyCode(TFunctionKeys key) {
    if (key >= kF1 && key <= kF12) return Qt::Key_F1 + (key - kF1);
    switch (key) {
        case kUP:
            return Qt::Key_Up;
        case kDOWN:
            return Qt::Key_Down;
        case kPGUP:
            return Qt::Key_PageUp;
        case kPGDOWN:
            return Qt::Key_PageDown;
        default:
            return 0;
    }
}
