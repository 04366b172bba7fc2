// ofCreateWindow over the main loop and ofAppGLFWWindow.
#include "window/create_window.h"

#include <cstdlib>

#include "core/main_loop.h"
#include "core/runner.h"
#include "window/glfw_window.h"

std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofGLWindowSettings& settings) {
  return ofCreateWindow(ofGLFWWindowSettings(settings));
}

std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofGLFWWindowSettings& settings) {
  ofInit();
  auto window = std::make_shared<ofAppGLFWWindow>();
  ofGetMainLoop()->addWindow(window);
  if (!window->setup(settings)) {
    // The failure line is logged; a run without its window must not end as a success.
    std::exit(EXIT_FAILURE);
  }
  return window;
}
