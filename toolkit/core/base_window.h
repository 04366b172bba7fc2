// What the main loop needs of a window, whatever platform layer implements it.
#pragma once

#include <memory>

#include "core/core_events.h"

class ofAppBaseWindow {
 public:
  virtual ~ofAppBaseWindow() = default;

  virtual int getWidth() = 0;
  virtual int getHeight() = 0;

  virtual bool getWindowShouldClose() = 0;
  virtual void setWindowShouldClose() = 0;
  virtual void close() = 0;
  virtual void makeCurrent() = 0;
  // One pass of the loop: raise update (then any first-pass work), then draw and present.
  virtual void update() = 0;
  virtual void draw() = 0;
  // Processes pending platform events, raising this window's events.
  virtual void pollEvents() = 0;

  ofCoreEvents& events() { return events_; }

  // Raises the exit event unless this window already raised it: the close button raises it at
  // once, and the at-exit handler must not run the application's exit handler a second time.
  void notifyExitOnce() {
    if (exitNotified_) return;
    exitNotified_ = true;
    events_.notifyExit();
  }

 private:
  ofCoreEvents events_;
  bool exitNotified_ = false;
};
