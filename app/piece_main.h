// The program's entry, as one function that main runs with the piece's application and the
// ending tests run with an application of their own, so that both take the same road: one
// full-screen OpenGL 2.1 window, the one application object handed to the main loop, and the loop
// run until ESC or the window's close. It reads no arguments and always returns 0.
#pragma once

#include <memory>
#include <utility>

#include "core/runner.h"
#include "window/create_window.h"

// runLoop runs the main loop; the tests wrap ofRunMainLoop to see the moment it returns.
template <class App, class RunLoop>
int runPiece(RunLoop runLoop) {
  ofGLWindowSettings settings;
  settings.windowMode = OF_FULLSCREEN;
  settings.setSize(2560, 1440);
  settings.setGLVersion(2, 1);
  std::shared_ptr<ofAppBaseWindow> window = ofCreateWindow(settings);
  {
    // The loop's map holds the only reference once ofRunApp has returned.
    std::shared_ptr<ofBaseApp> app = std::make_shared<App>();
    ofRunApp(window, std::move(app));
  }
  runLoop();
  return 0;
}
