// The hourglass (or database-wait) cursor for the span of a scope; restores what was there.
#pragma once

#include "platform/ui/application.h"

class WaitCursor {
  public:
    explicit WaitCursor(Application::TCursor cursor = Application::crHourGlass)
        : previous_(Application::ScreenCursor()) {
        Application::SetScreenCursor(cursor);
    }
    ~WaitCursor() { Application::SetScreenCursor(previous_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    Application::TCursor previous_;
};
