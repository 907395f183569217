// Gives the focus back to a control whose exit check refused, once the focus change that left it
// has finished (moving focus inside a focus-out handler confuses the widget that is taking it).
#pragma once

class QFocusEvent;
class QWidget;

class Refocus {
  public:
    static void Later(QWidget* control);
    // A return of the focus to this control is under way: its exit checks stay quiet meanwhile.
    static bool Pending(const QWidget* control);
    // The focus-out is a leaving of the control: exit checks run only then. Focus lost to another
    // window, a popup menu or another form (a sibling child window of the main window, say), or
    // lost as its form is hidden, is none: the control keeps its place in its form until the
    // user comes back.
    static bool Leaving(const QWidget* control, const QFocusEvent* event);
    // A focus-out the control's exit checks let pass: a return under way, or no leaving.
    static bool ExitIgnored(const QWidget* control, const QFocusEvent* event) {
        return Pending(control) || !Leaving(control, event);
    }
};
