// A double-click on a widget as an action of its own (a picker, a jump); the click goes no further.
#pragma once

#include <QEvent>
#include <QObject>
#include <functional>
#include <utility>

class DoubleClickAction : public QObject {
  public:
    DoubleClickAction(QObject* watched, std::function<void()> action)
        : QObject(watched), action_(std::move(action)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        action_();
        return true;
    }

  private:
    std::function<void()> action_;
};

// Owned by the widget.
inline void OnDoubleClick(QObject* watched, std::function<void()> action) {
    new DoubleClickAction(watched, std::move(action));
}
