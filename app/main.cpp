// The program's entry: one full-screen OpenGL 2.1 window, the one application object handed to
// the main loop, and the loop run until ESC or the window's close. Reads no arguments.
#include <memory>
#include <utility>

#include "core/runner.h"
#include "of_app.h"
#include "window/create_window.h"

int main() {
  ofGLWindowSettings settings;
  settings.windowMode = OF_FULLSCREEN;
  settings.setSize(2560, 1440);
  settings.setGLVersion(2, 1);
  auto window = ofCreateWindow(settings);
  {
    // The loop's map holds the only reference once ofRunApp has returned.
    std::shared_ptr<ofBaseApp> app = std::make_shared<ofApp>();
    ofRunApp(window, std::move(app));
  }
  ofRunMainLoop();
  return 0;
}
