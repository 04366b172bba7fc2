// The V4L2 capture against the pretend camera (tests/support/fake_v4l2.c, preloaded by ctest):
// which format and size it settles on, the frames' colours and orientation through the grabber
// for every format, the lines it logs for a camera that is missing, busy or refused, and what it
// does when the camera goes silent, fails with EIO or is unplugged; and that its thread ends when
// the main loop returns.
#include "video/v4l2_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/runner.h"
#include "video/grabber.h"

using namespace std::chrono_literals;

namespace {

const std::string kNoCamera =
    "[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n"
    "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other software\n";

// The pretend camera's configuration for one test, and its counts once the device is closed.
class FakeCamera {
 public:
  explicit FakeCamera(const std::string& config) {
    stats_ = ::testing::TempDir() + "camp-fake-v4l2-" + std::to_string(::getpid()) + ".txt";
    std::remove(stats_.c_str());
    setenv("CAMP_FAKE_V4L2", config.c_str(), 1);
    setenv("CAMP_FAKE_V4L2_STATS", stats_.c_str(), 1);
  }
  ~FakeCamera() {
    unsetenv("CAMP_FAKE_V4L2");
    unsetenv("CAMP_FAKE_V4L2_STATS");
    std::remove(stats_.c_str());
  }
  // One count from the line the device writes when it is closed; -1 before that.
  long count(const std::string& name) const {
    std::ifstream in(stats_);
    std::string word;
    while (in >> word)
      if (word.rfind(name + "=", 0) == 0) return std::stol(word.substr(name.size() + 1));
    return -1;
  }

 private:
  std::string stats_;
};

bool preloaded() {
  return std::getenv("LD_PRELOAD") &&
         std::string(std::getenv("LD_PRELOAD")).find("fake_v4l2") != std::string::npos;
}

#define REQUIRE_PRETEND_CAMERA() \
  if (!preloaded()) GTEST_SKIP() << "needs the pretend camera preloaded (run through ctest)"

// Updates until a frame is new; the (generous) limit only guards a hang.
bool waitForFrame(ofVideoGrabber& grabber, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    grabber.update();
    if (grabber.isFrameNew()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return false;
}

template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds limit = 20s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

::testing::AssertionResult near(const ofPixels& p, int x, int y, int r, int g, int b) {
  const unsigned char* px = p.getData() + (static_cast<std::size_t>(y) * p.getWidth() + x) * 3;
  if (std::abs(px[0] - r) <= 16 && std::abs(px[1] - g) <= 16 && std::abs(px[2] - b) <= 16)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") is " << int(px[0]) << "," << int(px[1])
                                       << "," << int(px[2]) << ", expected " << r << "," << g << "," << b;
}

// The pretend camera's scene at 320 x 240: red top left, white top middle, blue bottom right.
::testing::AssertionResult showsTheScene(const ofPixels& p) {
  if (p.getWidth() != 320 || p.getHeight() != 240 || p.getNumChannels() != 3)
    return ::testing::AssertionFailure() << "size " << p.getWidth() << "x" << p.getHeight();
  for (auto r : {near(p, 72, 72, 255, 0, 0), near(p, 152, 66, 255, 255, 255), near(p, 232, 168, 0, 0, 255),
                 near(p, 300, 20, 0, 0, 0), near(p, 20, 220, 0, 0, 0), near(p, 160, 120, 0, 0, 0)})
    if (!r) return r;
  return ::testing::AssertionSuccess();
}

struct FormatCase {
  const char* config;
  ofCaptureFormat format;
  int width;
  int height;
};

class V4L2Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(V4L2Formats, PicksTheFormatAndNearestSizeAndDeliversTheSceneAsRgb) {
  REQUIRE_PRETEND_CAMERA();
  const FormatCase& c = GetParam();
  FakeCamera camera(c.config);
  auto source = std::make_shared<ofV4L2Capture>();
  {
    ofVideoGrabber grabber;
    grabber.setGrabber(source);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(grabber.initGrabber(320, 240));
    EXPECT_EQ(source->format(), c.format);
    EXPECT_EQ(source->width(), c.width);
    EXPECT_EQ(source->height(), c.height);
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(waitForFrame(grabber));
      EXPECT_TRUE(showsTheScene(grabber.getPixels())) << c.config;
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // Destroying the grabber closed the device, with its buffers mapped once each.
  EXPECT_FALSE(source->isDelivering());
  EXPECT_EQ(camera.count("maps"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, V4L2Formats,
    ::testing::Values(FormatCase{"MJPG:640x480 YUYV:640x480 BGR3:640x480", ofCaptureFormat::BGR24, 640, 480},
                      FormatCase{"RGB3:320x240 BGR3:320x240", ofCaptureFormat::RGB24, 320, 240},
                      FormatCase{"MJPG:320x240 YUYV:160x120,320x240,640x480", ofCaptureFormat::YUYV, 320,
                                 240},
                      FormatCase{"YUYV:352x288,640x480", ofCaptureFormat::YUYV, 352, 288},
                      FormatCase{"MJPG:1280x720,1920x1080", ofCaptureFormat::MJPEG, 1280, 720},
                      FormatCase{"MJPG:1920x1080 fps=5", ofCaptureFormat::MJPEG, 1920, 1080},
                      FormatCase{"GREY:320x240 MJPG:640x480,1280x720", ofCaptureFormat::MJPEG, 640, 480}));

TEST(V4L2Capture, WithoutTheDeviceOnlyTheGrabbersTwoLinesAppear) {
  REQUIRE_PRETEND_CAMERA();
  unsetenv("CAMP_FAKE_V4L2");
  ofVideoGrabber grabber;
  grabber.setGrabber(std::make_shared<ofV4L2Capture>());
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(grabber.initGrabber(320, 240));
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoCamera);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A camera held by another program, one the user may not open, one with no format we read: the
// capture layer's line naming the device and the reason, then the grabber's two lines.
TEST(V4L2Capture, AnUnusableCameraLogsItsReasonThenTheTwoLines) {
  REQUIRE_PRETEND_CAMERA();
  struct Case {
    const char* config;
    const char* line;
  };
  const Case cases[] = {
      {"YUYV:640x480 fail=busy", "/dev/video0: cannot set the format: Device or resource busy"},
      {"YUYV:640x480 fail=denied", "/dev/video0: cannot open the device: Permission denied"},
      {"GREY:640x480 NV12:640x480", "/dev/video0: offers none of the formats RGB24, BGR24, YUYV, MJPEG"},
  };
  for (const Case& c : cases) {
    FakeCamera camera(c.config);
    ofVideoGrabber grabber;
    grabber.setGrabber(std::make_shared<ofV4L2Capture>());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(grabber.initGrabber(320, 240));
    grabber.update();
    EXPECT_FALSE(grabber.isFrameNew());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("[ error ] ofV4L2Capture: ") + c.line + "\n" + kNoCamera);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(grabber.isInitialized());
  }
}

// EIO on every dequeue while queueing still works, and a camera unplugged: a few frames, then four
// failed tries with pauses between them, and the capture gives up; the last frame stays.
TEST(V4L2Capture, ACameraThatFailsMidRunIsGivenUpAfterFourTriesAndTheLastFrameStays) {
  REQUIRE_PRETEND_CAMERA();
  for (const char* config :
       {"YUYV:640x480 fps=30 fail=eio after=3", "MJPG:1280x720 fps=30 fail=enodev after=3"}) {
    FakeCamera camera(config);
    auto source = std::make_shared<ofV4L2Capture>();
    ofVideoGrabber grabber;
    grabber.setGrabber(source);
    ASSERT_TRUE(grabber.initGrabber(320, 240));
    ASSERT_TRUE(waitForFrame(grabber)) << config;
    ASSERT_TRUE(eventually([&] { return !source->isDelivering(); })) << config;
    grabber.update();
    for (int i = 0; i < 5; ++i) {
      grabber.update();
      EXPECT_FALSE(grabber.isFrameNew());
    }
    EXPECT_TRUE(showsTheScene(grabber.getPixels())) << config;
    grabber.close();
    // Each failure was one call to the driver: no spinning on a broken device.
    EXPECT_EQ(camera.count("failed"), 4) << config;
    EXPECT_EQ(camera.count("dequeued"), 3) << config;
  }
}

// A camera that never delivers: no frame, and closing does not wait for one.
TEST(V4L2Capture, ASilentCameraNeverHoldsUpClosing) {
  REQUIRE_PRETEND_CAMERA();
  FakeCamera camera("MJPG:640x480 fail=silent");
  auto source = std::make_shared<ofV4L2Capture>();
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  ASSERT_TRUE(grabber.initGrabber(320, 240));
  std::this_thread::sleep_for(300ms);
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
  EXPECT_TRUE(source->isDelivering());
  const auto start = std::chrono::steady_clock::now();
  grabber.close();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_FALSE(source->isDelivering());
  EXPECT_EQ(camera.count("dequeued"), 0);
}

// Every second MJPEG frame damaged: each is one lost frame, never a shown one, and the camera goes on.
TEST(V4L2Capture, CorruptMjpegFramesAreDroppedOneByOne) {
  REQUIRE_PRETEND_CAMERA();
  FakeCamera camera("MJPG:640x480 fps=60 corrupt=2");
  auto source = std::make_shared<ofV4L2Capture>();
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  testing::internal::CaptureStderr();
  ASSERT_TRUE(grabber.initGrabber(320, 240));
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(waitForFrame(grabber));
    EXPECT_TRUE(showsTheScene(grabber.getPixels()));
  }
  EXPECT_TRUE(source->isDelivering());
  grabber.close();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_GE(camera.count("dequeued"), 15);
}

// Frames that arrive while one is held are dequeued and queued again: the device keeps its rate
// while nobody takes a frame, and the next update gets a fresh one.
TEST(V4L2Capture, FramesNobodyTakesKeepTheBuffersCirculating) {
  REQUIRE_PRETEND_CAMERA();
  FakeCamera camera("MJPG:1920x1080 fps=60");
  auto source = std::make_shared<ofV4L2Capture>();
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  ASSERT_TRUE(grabber.initGrabber(320, 240));
  ASSERT_TRUE(waitForFrame(grabber));
  std::this_thread::sleep_for(500ms);
  ASSERT_TRUE(waitForFrame(grabber, 2s));
  EXPECT_TRUE(showsTheScene(grabber.getPixels()));
  grabber.close();
  // At 60 frames a second, well over the four buffers went round while none was taken.
  EXPECT_GT(camera.count("dequeued"), 8);
}

// The capture thread ends when the main loop returns, before main does and long before the
// application (and with it the grabber) is destroyed at exit.
TEST(V4L2Capture, TheCaptureThreadIsStoppedWhenTheMainLoopReturns) {
  REQUIRE_PRETEND_CAMERA();
  FakeCamera camera("MJPG:1280x720 fps=30");
  auto source = std::make_shared<ofV4L2Capture>();
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  ASSERT_TRUE(grabber.initGrabber(320, 240));
  ASSERT_TRUE(waitForFrame(grabber));
  EXPECT_TRUE(source->isDelivering());
  // No window: the loop returns at once.
  EXPECT_EQ(ofRunMainLoop(), 0);
  EXPECT_FALSE(source->isDelivering());
  EXPECT_TRUE(showsTheScene(grabber.getPixels()));
  EXPECT_GE(camera.count("dequeued"), 1);
}

}  // namespace
