// The grabber over a scripted source: the new-frame rule, bursts between updates, frames of other
// sizes, the two error lines without a camera, closing, and a source pushing from another thread.
#include "video/grabber.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <thread>
#include <vector>

#include "video/scripted_source.h"

namespace {

// Compared for equality with everything captured on stderr, so an extra, missing or reordered line
// fails the test, and so does a changed final newline.
const std::string kNoCamera =
    "[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n"
    "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other software\n";

ofPixels solid(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  ofPixels p;
  p.allocate(w, h, OF_PIXELS_RGB);
  for (std::size_t i = 0; i < p.size(); i += 3) {
    p[i] = r;
    p[i + 1] = g;
    p[i + 2] = b;
  }
  return p;
}

// Reads three bytes per pixel, so the image must be RGB. An image with no pixels would pass the
// loop without a comparison; the closing isAllocated() makes it fail instead.
bool isSolid(const ofPixels& p, unsigned char r, unsigned char g, unsigned char b) {
  for (std::size_t i = 0; i < p.size(); i += 3)
    if (p[i] != r || p[i + 1] != g || p[i + 2] != b) return false;
  return p.isAllocated();
}

// The test and the grabber share the source, so a test can push frames and query the source even
// after the grabber has closed it. A fatal failure in SetUp keeps the test body from running on an
// unopened grabber.
struct ScriptedGrabber : testing::Test {
  void SetUp() override {
    grabber.setGrabber(source);
    ASSERT_TRUE(grabber.initGrabber(320, 240));
  }
  std::shared_ptr<ofScriptedVideoSource> source = std::make_shared<ofScriptedVideoSource>();
  ofVideoGrabber grabber;
};

TEST_F(ScriptedGrabber, OpensTheSourceAtTheRequestedSizeAndIsBlackUntilTheFirstFrame) {
  EXPECT_EQ(source->requestedWidth(), 320);
  EXPECT_EQ(source->requestedHeight(), 240);
  EXPECT_TRUE(grabber.isInitialized());
  EXPECT_EQ(grabber.getWidth(), 320);
  EXPECT_EQ(grabber.getHeight(), 240);
  for (int i = 0; i < 3; ++i) {
    grabber.update();
    EXPECT_FALSE(grabber.isFrameNew());
  }
  EXPECT_EQ(grabber.getPixels().getWidth(), 320);
  EXPECT_EQ(grabber.getPixels().getNumChannels(), 3);
  EXPECT_TRUE(isSolid(grabber.getPixels(), 0, 0, 0));
}

TEST_F(ScriptedGrabber, AFrameIsNewInExactlyTheUpdateThatTookIt) {
  ofPixels frame = solid(320, 240, 0, 0, 0);
  // 31 is odd, so the bytes run through all 256 values before repeating, and a row of 960 bytes is
  // no multiple of 256. Swapped channels or shifted rows would therefore show up. Byte 5, for
  // example, is 5 * 31 + 7 = 162.
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(i * 31 + 7);
  ASSERT_TRUE(source->push(frame));
  grabber.update();
  ASSERT_TRUE(grabber.isFrameNew());
  EXPECT_EQ(
      std::vector<unsigned char>(grabber.getPixels().getData(), grabber.getPixels().getData() + frame.size()),
      std::vector<unsigned char>(frame.getData(), frame.getData() + frame.size()));
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
  // The last frame stays readable after it stops being new.
  EXPECT_EQ(grabber.getPixels()[5], frame[5]);
}

TEST_F(ScriptedGrabber, BurstsBetweenUpdatesHandOverTheirFirstFrame) {
  // Each row: the grey levels pushed before one update, and the level that update shows (-1: none).
  struct Step {
    std::vector<int> pushed;
    int shown;
  };
  const Step steps[] = {{{10, 20, 30}, 10}, {{}, -1}, {{40}, 40}, {{50, 60}, 50},
                        {{}, -1},           {{}, -1}, {{70}, 70}};
  int last = 0;
  for (const Step& step : steps) {
    // push() returns true for 20 and 30 as well, though no update shows them: true does not mean
    // that the frame will be seen.
    for (int v : step.pushed) ASSERT_TRUE(source->push(solid(320, 240, v, v, v)));
    grabber.update();
    EXPECT_EQ(grabber.isFrameNew(), step.shown >= 0);
    // Rows without a frame keep the earlier level, so the picture must stay as it was: after {10,
    // 20, 30} and then {}, the image is still 10.
    if (step.shown >= 0) last = step.shown;
    EXPECT_TRUE(isSolid(grabber.getPixels(), last, last, last)) << last;
  }
}

TEST_F(ScriptedGrabber, FramesOfAnotherSizeOrOrderArriveAsRgbAtTheRequestedSize) {
  ASSERT_TRUE(source->push(solid(640, 480, 200, 100, 50)));
  grabber.update();
  ASSERT_TRUE(grabber.isFrameNew());
  EXPECT_EQ(grabber.getPixels().getWidth(), 320);
  EXPECT_EQ(grabber.getPixels().getHeight(), 240);
  EXPECT_TRUE(isSolid(grabber.getPixels(), 200, 100, 50));

  // cv::Mat takes rows before columns, so this frame is 90 wide and 100 high, a different shape
  // from 320 x 240. Stored as B=1, G=2, R=3, it must come out as 3, 2, 1. A single colour makes
  // the result independent of how the scaling interpolates.
  const cv::Mat bgr(100, 90, CV_8UC3, cv::Scalar(1, 2, 3));
  ASSERT_TRUE(source->push(bgr, ofFrameOrder::BGR));
  grabber.update();
  ASSERT_TRUE(grabber.isFrameNew());
  EXPECT_TRUE(isSolid(grabber.getPixels(), 3, 2, 1));
}

TEST_F(ScriptedGrabber, UnreadableFramesAreNoNewFrames) {
  // The push is accepted although 16-bit single-channel data cannot be shown; the refusal appears
  // only as an update without a new frame. The good frame after it proves that the bad one does
  // not block the hand-off.
  ASSERT_TRUE(source->push(cv::Mat(4, 4, CV_16UC1, cv::Scalar(1)), ofFrameOrder::BGR));
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
  ASSERT_TRUE(source->push(solid(8, 8, 9, 9, 9)));
  grabber.update();
  EXPECT_TRUE(grabber.isFrameNew());
}

TEST_F(ScriptedGrabber, ClosingStopsDeliveryAndAFrameHeldIsLost) {
  // Left untaken on purpose: the update after close() must not bring it out.
  ASSERT_TRUE(source->push(solid(320, 240, 1, 1, 1)));
  grabber.close();
  EXPECT_FALSE(source->isOpen());
  EXPECT_FALSE(source->push(solid(320, 240, 2, 2, 2)));
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
  EXPECT_FALSE(grabber.isInitialized());
}

TEST(Grabber, DestroyingTheGrabberClosesItsSource) {
  auto source = std::make_shared<ofScriptedVideoSource>();
  {
    // The inner scope ends the grabber's life while the test still holds the source, whose state
    // can then be checked.
    ofVideoGrabber grabber;
    grabber.setGrabber(source);
    ASSERT_TRUE(grabber.initGrabber(320, 240));
    EXPECT_TRUE(source->isOpen());
  }
  EXPECT_FALSE(source->isOpen());
  EXPECT_FALSE(source->push(solid(320, 240, 1, 1, 1)));
}

TEST(Grabber, ASourceThatCannotOpenLogsTheTwoLinesAndNeverHasAFrame) {
  auto source = std::make_shared<ofScriptedVideoSource>(false);
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  // Capturing starts before initGrabber() and ends after the five updates, so an update that
  // logged again would break the comparison.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(grabber.initGrabber(320, 240));
  for (int i = 0; i < 5; ++i) {
    EXPECT_FALSE(source->push(solid(320, 240, 255, 255, 255)));
    grabber.update();
    EXPECT_FALSE(grabber.isFrameNew());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoCamera);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(grabber.isInitialized());
}

TEST(Grabber, WithoutACameraDeviceTheDefaultSourceLogsExactlyTheTwoLines) {
  if (std::filesystem::exists("/dev/video0")) GTEST_SKIP() << "this machine has a camera";
  ofVideoGrabber grabber;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(grabber.initGrabber(320, 240));
  grabber.update();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoCamera);
  EXPECT_FALSE(grabber.isFrameNew());
}

TEST(Grabber, TheDefaultSourceCanBeReplacedForWholeProgramTests) {
  auto source = std::make_shared<ofScriptedVideoSource>();
  ofSetDefaultVideoSourceFactory([source] { return source; });
  ofVideoGrabber grabber;
  EXPECT_TRUE(grabber.initGrabber(320, 240));
  // The factory is global to the program, so it is reset before the first fatal assertion, which
  // could otherwise leave it set for later tests.
  ofSetDefaultVideoSourceFactory(nullptr);
  EXPECT_EQ(grabber.getGrabber(), source);
  ASSERT_TRUE(source->push(solid(320, 240, 5, 6, 7)));
  grabber.update();
  EXPECT_TRUE(grabber.isFrameNew());
}

// A source on its own thread, pushing numbered frames as fast as it can, against a stream of
// updates: each update takes at most one frame, and they come in the order they were pushed.
TEST(Grabber, FramesPushedFromAnotherThreadArriveInOrderAtMostOnePerUpdate) {
  auto source = std::make_shared<ofScriptedVideoSource>();
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  ASSERT_TRUE(grabber.initGrabber(4, 2));
  constexpr int kFrames = 3000;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    for (int n = 1; n <= kFrames; ++n) {
      // The third byte is derived from n and ties the colours together: n = 3000 gives 11, 184 and
      // 1. The frames already have the requested size, so no scaling mixes the values.
      const unsigned char v = static_cast<unsigned char>(n % 250 + 1);
      source->push(solid(4, 2, static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(n), v));
    }
    done = true;
  });
  int last = 0;
  int taken = 0;
  // A failed ASSERT leaves only this lambda, so the loop goes on and the producer is still joined.
  auto check = [&] {
    grabber.update();
    if (!grabber.isFrameNew()) return;
    const ofPixels& p = grabber.getPixels();
    const int n = p[0] << 8 | p[1];
    ASSERT_TRUE(isSolid(p, p[0], p[1], p[2])) << "a torn frame";
    ASSERT_EQ(p[2], n % 250 + 1);
    // Strictly greater rejects a repeated frame as well as one out of order; gaps are allowed,
    // since frames may be dropped.
    ASSERT_GT(n, last);
    last = n;
    ++taken;
  };
  while (!done.load()) check();
  producer.join();
  // After the join nothing more is pushed, but one frame may still be held. The first call takes
  // it, and the second would fail if it were handed over again.
  check();
  check();
  EXPECT_GT(taken, 0);
  EXPECT_LE(last, kFrames);
}

}  // namespace
