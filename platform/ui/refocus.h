// Gives the focus back to a control whose exit check refused, once the focus change that left it
// has finished (moving focus inside a focus-out handler confuses the widget that is taking it).
#pragma once

class QWidget;

class Refocus {
  public:
    static void Later(QWidget* control);
    // A return of the focus to this control is under way: its exit checks stay quiet meanwhile.
    static bool Pending(const QWidget* control);
};
