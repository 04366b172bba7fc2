// Screen-test helper, header only: what the X screen shows of this process's drawing, read with
// XGetImage on the root window through GLFW's own X connection. It differs from the front buffer
// where a person would see it differ: at multisampled edges. Link glfw and X11 (X11::X11).
#pragma once

#include <GL/glew.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "screen_readback.h"

// GLFW's X connection. Declared here: glfw3native.h would bring in the XRandR headers for it.
extern "C" Display* glfwGetX11Display(void);

namespace camp::testing {

// RGB bytes of a w x h block of the screen at (x, y), top row first. Sends what the renderer
// gathered, finishes the GL and reads on GLFW's connection, so the screen already holds
// everything drawn before the call.
inline std::vector<unsigned char> readScreen(int x, int y, int w, int h) {
  ofGetGLRenderer().flush();  // the renderer may still hold shapes drawn a moment ago
  glFinish();
  Display* display = glfwGetX11Display();
  XSync(display, False);
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3, 0);
  XImage* img = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                          static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!img) return rgb;
  for (int row = 0; row < h; ++row) {
    for (int col = 0; col < w; ++col) {
      const unsigned long p = XGetPixel(img, col, row);
      const std::size_t i = (static_cast<std::size_t>(row) * w + col) * 3;
      rgb[i] = static_cast<unsigned char>((p >> 16) & 0xff);
      rgb[i + 1] = static_cast<unsigned char>((p >> 8) & 0xff);
      rgb[i + 2] = static_cast<unsigned char>(p & 0xff);
    }
  }
  XDestroyImage(img);
  return rgb;
}

inline Rgb screenPixel(int x, int y) {
  const auto p = readScreen(x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

}  // namespace camp::testing
