// Screen-test helpers, header only: the Xvfb screen size a test runs on, and front-buffer pixel
// read-back in window coordinates (origin top-left, y down, as the toolkit draws).
// Use them in tests linking toolkit_gl (for GL) with a window's context current; they create no
// window themselves (see screen_window.h for that).
#pragma once

#include <GL/glew.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>
#include <vector>

#include "gl/renderer.h"

namespace camp::testing {

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
  }
};

// The screen size from CAMP_SCREEN_SIZE ("1920x1080"), set by scripts/with-xvfb.sh.
inline std::pair<int, int> screenSize() {
  int w = 1920;
  int h = 1080;
  if (const char* s = std::getenv("CAMP_SCREEN_SIZE")) std::sscanf(s, "%dx%d", &w, &h);
  return {w, h};
}

// Height of the framebuffer being drawn, from the viewport the renderer set at the frame's start.
inline int viewportHeight() {
  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  return viewport[3];
}

// RGB bytes of a w x h block of the front buffer at window position (x, y), top row first.
inline std::vector<unsigned char> readFront(int x, int y, int w, int h) {
  ofGetGLRenderer().flush();  // the renderer may still hold shapes drawn a moment ago
  glFinish();
  std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 3);
  std::vector<unsigned char> flipped(rows.size());
  glReadBuffer(GL_FRONT);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, viewportHeight() - y - h, w, h, GL_RGB, GL_UNSIGNED_BYTE, flipped.data());
  const std::size_t stride = static_cast<std::size_t>(w) * 3;
  for (int row = 0; row < h; ++row) {
    const auto* src = flipped.data() + static_cast<std::size_t>(h - 1 - row) * stride;
    std::copy(src, src + stride, rows.data() + static_cast<std::size_t>(row) * stride);
  }
  return rows;
}

inline Rgb frontPixel(int x, int y) {
  auto p = readFront(x, y, 1, 1);
  return {p[0], p[1], p[2]};
}

}  // namespace camp::testing
