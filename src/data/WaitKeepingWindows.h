// The data layer's pauses and hourglass, which must not need a window system:
// a program without an application object (a test, a tool) simply sleeps.
//
// While a pause lets the windows handle their events, no new save may start
// from one of them: SaveBlocked() is true then, and the writers that a user
// can start (the business saves and the number series) refuse to run.
#pragma once

#include <memory>

namespace ui {
class TBusyCursor;
}

// Waits about this long; with an application object the windows keep
// handling their events meanwhile.
void WaitKeepingWindows(int milliseconds);

// True while a pause of WaitKeepingWindows is handling window events.
bool SaveBlocked();

// The hourglass for the lifetime of this object, when there are windows.
// (Qt stays out of this header: its keyword macros clash with engine headers.)
class Hourglass {
  public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

  private:
    std::unique_ptr<ui::TBusyCursor> cursor_;
};
