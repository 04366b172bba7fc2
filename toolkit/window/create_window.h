// Creating a window: the toolkit's one-time initialisation, then a GLFW window entered in the
// main loop and set up with the given settings. A window that cannot be made ends the process.
#pragma once

#include <memory>

#include "core/base_window.h"
#include "window/window_settings.h"

// Returns the new window, hidden, with its OpenGL context current. When GLFW, the window or GLEW
// cannot be set up, the error has been logged and the process exits with status 1: nothing of
// the application can run without its window.
std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofGLWindowSettings& settings);
std::shared_ptr<ofAppBaseWindow> ofCreateWindow(const ofGLFWWindowSettings& settings);
