// Test helper, header only: a window that exists only to answer the size queries, so the particle
// code sees whatever width and height a test chooses, and a log of the order it was asked in.
// It opens nothing and draws nothing.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "core/base_window.h"
#include "core/main_loop.h"

namespace camp::testing {

class SizeWindow : public ofAppBaseWindow {
 public:
  int width = 0;
  int height = 0;
  // Answers given before falling back to width / height, one per query, first first.
  std::deque<int> widthScript;
  std::deque<int> heightScript;
  std::string queries;  // 'W' per width query, 'H' per height query, while logQueries is on
  bool logQueries = true;

  int getWidth() override {
    if (logQueries) queries += 'W';
    return next(widthScript, width);
  }
  int getHeight() override {
    if (logQueries) queries += 'H';
    return next(heightScript, height);
  }
  bool getWindowShouldClose() override { return false; }
  void setWindowShouldClose() override {}
  void close() override {}
  void makeCurrent() override {}
  void update() override {}
  void draw() override {}
  void pollEvents() override {}

  void set(int w, int h) {
    width = w;
    height = h;
    widthScript.clear();
    heightScript.clear();
    queries.clear();
  }

 private:
  static int next(std::deque<int>& script, int fallback) {
    if (script.empty()) return fallback;
    const int value = script.front();
    script.pop_front();
    return value;
  }
};

// The one size window of the test process, made the main loop's current window on first use.
inline SizeWindow& sizeWindow() {
  static const std::shared_ptr<SizeWindow> window = [] {
    auto w = std::make_shared<SizeWindow>();
    ofGetMainLoop()->addWindow(w);
    return w;
  }();
  return *window;
}

}  // namespace camp::testing
