// Frame pacing on a real window: with the frame rate set to 60 in every update, as the piece sets
// it, each pass of the loop lasts at least 1/60 s. Only that lower bound is asserted; a loaded
// machine can make passes longer, never shorter.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "screen_window.h"
#include "window/create_window.h"

namespace {

TEST(Pacing, AtSixtyFramesASecondEveryPassLastsAtLeastASixtiethOfASecond) {
  using Clock = std::chrono::steady_clock;
  // A small plain window, so that a pass costs little beside the frame timer's wait: unpaced, its
  // passes take about 2 to 15 ms here, even with the whole suite running beside it.
  ofGLWindowSettings settings;
  settings.setSize(64, 64);
  auto window = ofCreateWindow(settings);
  auto app = std::make_shared<camp::testing::LambdaApp>();
  std::vector<Clock::time_point> updates;
  app->onSetup = [] { ofSetBackgroundAuto(false); };
  app->onUpdate = [&] {
    updates.push_back(Clock::now());
    ofSetFrameRate(60);
  };
  app->onDraw = [] {
    ofSetColor(255, 255, 255, 255);
    ofDrawRectangle(10, 10, 10, 10);
  };
  ofRunApp(window, std::move(app));

  constexpr int kPasses = 60;
  std::vector<Clock::duration> passes;
  for (int i = 0; i < kPasses; ++i) {
    const auto start = Clock::now();
    camp::testing::runPass();
    passes.push_back(Clock::now() - start);
  }
  EXPECT_EQ(ofGetTargetFrameRate(), 60.f);
  ASSERT_EQ(updates.size(), static_cast<std::size_t>(kPasses));
  // 1/60 s in the frame timer's whole 100-nanosecond units.
  const auto frame = std::chrono::nanoseconds(16666600);
  for (int i = 0; i < kPasses; ++i) {
    EXPECT_GE(passes[i], frame) << "pass " << i << " took "
                                << std::chrono::duration<double, std::milli>(passes[i]).count() << " ms";
    if (i > 0) {
      EXPECT_GE(updates[i] - updates[i - 1], frame) << "between updates " << i - 1 << " and " << i;
    }
  }
  window->setWindowShouldClose();
  ofGetMainLoop()->loopOnce();  // the loop closes it
}

}  // namespace
