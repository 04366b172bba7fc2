// Screen-test helpers, header only: a full-screen toolkit window for drawing tests, an
// application whose handlers are lambdas, and running passes of the main loop by hand.
// Link toolkit_window. One process may open several windows; close each with closeWindow.
#pragma once

#include <functional>
#include <memory>

#include "core/main_loop.h"
#include "core/runner.h"
#include "gl/graphics.h"
#include "window/create_window.h"
#include "window/glfw_window.h"

namespace camp::testing {

// An application whose handlers are whatever the test sets.
class LambdaApp : public ofBaseApp {
 public:
  std::function<void()> onSetup, onUpdate, onDraw, onExit;
  std::function<void(int)> onKey;
  void setup() override { call(onSetup); }
  void update() override { call(onUpdate); }
  void draw() override { call(onDraw); }
  void exit() override { call(onExit); }
  void keyPressed(int key) override {
    if (onKey) onKey(key);
  }

 private:
  static void call(const std::function<void()>& f) {
    if (f) f();
  }
};

// A window as the piece opens it: full screen, size 2560 x 1440 requested, OpenGL 2.1.
inline std::shared_ptr<ofAppGLFWWindow> openWindow(ofWindowMode mode = OF_FULLSCREEN) {
  ofGLWindowSettings settings;
  settings.windowMode = mode;
  settings.setSize(2560, 1440);
  settings.setGLVersion(2, 1);
  return std::static_pointer_cast<ofAppGLFWWindow>(ofCreateWindow(settings));
}

// One pass of the loop followed by its poll step, as ofRunMainLoop does it.
inline void runPass() {
  ofGetMainLoop()->loopOnce();
  ofGetMainLoop()->pollEvents();
}

// Closes the window through the loop's own road (the next pass closes and erases it).
inline void closeWindow(const std::shared_ptr<ofAppGLFWWindow>& window) {
  window->setWindowShouldClose();
  ofGetMainLoop()->loopOnce();
}

// Starts a frame on the window's front buffer by hand, for drawing tests outside the loop.
inline void beginFrame(ofAppGLFWWindow& window) {
  window.makeCurrent();
  ofSetBackgroundAuto(false);
  window.renderer()->startRender(window.getWidth(), window.getHeight());
  window.renderer()->setupScreen(window.getWidth(), window.getHeight());
}

}  // namespace camp::testing
