// The process-wide main loop: the map from each window to its application, the passes of the
// loop, ESC handling and the exit that releases what is left.
#pragma once

#include <map>
#include <memory>

#include "core/base_app.h"
#include "core/base_window.h"
#include "core/events.h"

class ofMainLoop {
 public:
  ofMainLoop();
  ~ofMainLoop();

  // Enters the window without an application, makes it current and adds the ESC listener
  // (priority 200) to its key-pressed event.
  void addWindow(const std::shared_ptr<ofAppBaseWindow>& window);
  // Pairs the application with the window, registers its listeners (priority 100), makes the
  // window current and raises its set-up event.
  void run(const std::shared_ptr<ofAppBaseWindow>& window, std::shared_ptr<ofBaseApp>&& app);
  // Runs passes until no window is left or shouldClose is called; returns the status.
  int loop();
  void loopOnce();
  void pollEvents();
  // Raises the exit events, removes the applications' listeners and releases everything.
  void exit();

  std::shared_ptr<ofAppBaseWindow> getCurrentWindow() const;
  void setCurrentWindow(const std::shared_ptr<ofAppBaseWindow>& window);
  std::shared_ptr<ofBaseApp> getCurrentApp() const;
  std::size_t windowCount() const { return windowsApps_.size(); }

  // Asks every window to close and ends the loop with this status.
  void shouldClose(int status);
  void setEscapeQuitsLoop(bool quits) { escapeQuits_ = quits; }

  ofEvent<ofEventArgs> exitEvent;
  ofEvent<ofEventArgs> loopEvent;

 private:
  bool keyPressed(ofKeyEventArgs& key);
  void registerApp(ofAppBaseWindow& window, ofBaseApp& app);
  void unregisterApp(ofAppBaseWindow& window);

  struct Registration;
  std::map<std::shared_ptr<ofAppBaseWindow>, std::shared_ptr<ofBaseApp>> windowsApps_;
  std::map<ofAppBaseWindow*, std::unique_ptr<Registration>> registrations_;
  std::weak_ptr<ofAppBaseWindow> currentWindow_;
  bool shouldClose_ = false;
  bool escapeQuits_ = true;
  int status_ = 0;
};

// By reference: the size queries of every particle update go through here, and a copy would cost two
// atomic operations each time.
const std::shared_ptr<ofMainLoop>& ofGetMainLoop();
