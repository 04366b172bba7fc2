// Test helper, header only: a GoogleTest fixture for suites that draw on one full-screen window.
// The window is opened and shown once per suite; every test starts a frame with the default style
// on a window cleared to the grey level the suite chooses. Link toolkit_window.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "screen_window.h"

namespace camp::testing {

template <int ClearGray>
class DrawingSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window = openWindow();
    ofRunApp(window, std::make_shared<LambdaApp>());
    runPass();  // shows the window full screen
  }
  void SetUp() override {
    beginFrame(*window);
    ofSetStyle(ofStyle{});
    window->renderer()->clear(ofColor{ClearGray, ClearGray, ClearGray, 255});
  }

  static inline std::shared_ptr<ofAppGLFWWindow> window;
};

}  // namespace camp::testing
