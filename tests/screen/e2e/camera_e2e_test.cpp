// The real executable with a pretend USB webcam preloaded (tests/support/fake_v4l2.c), used as a
// person would: for each format a webcam delivers in (BGR24, YUYV, MJPEG) the column shows the
// camera's red block red and its blue block blue where they are in the scene, the outline box
// shows the white block's outline, and ESC or the window's close request ends the piece with
// status 0, soon, on every run. Cameras that are silent, fail with EIO or are unplugged never
// hold up ESC; a busy one is reported and the piece runs on without it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "piece_process.h"

using namespace std::chrono_literals;
using camp::e2e::PieceProcess;
using camp::e2e::screenSize;
using camp::e2e::Shot;

namespace {

// The camera image is drawn 1:1 at (10, 125), the outline box at (10, 845).
constexpr int kImageX = 10;
constexpr int kImageY = 125;
constexpr int kBoxY = 125 + 3 * 240;

const std::string kNoCamera =
    "[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n"
    "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other software\n";

std::vector<std::string> cameraEnv(const std::string& config) {
  return {std::string("LD_PRELOAD=") + CAMP_FAKE_V4L2_PRELOAD, "CAMP_FAKE_V4L2=" + config};
}

bool near(const Shot& s, int x, int y, int r, int g, int b, int tolerance = 24) {
  return std::abs(s.r(x, y) - r) <= tolerance && std::abs(s.g(x, y) - g) <= tolerance &&
         std::abs(s.b(x, y) - b) <= tolerance;
}

// Screen position of a point of the 320 x 240 camera image.
int sx(int x) { return kImageX + x; }
int sy(int y) { return kImageY + y; }

// Waits until the camera image shows the red block; the limit only guards a hang.
bool waitForCameraImage(PieceProcess& piece, Shot& shot) {
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end && piece.running()) {
    shot = piece.screenshot();
    if (near(shot, sx(72), sy(72), 255, 0, 0)) return true;
    std::this_thread::sleep_for(100ms);
  }
  return false;
}

// Pixels drawn over the outline box's dark grey around the white block: its outline.
int outlinePixels(const Shot& s) {
  int n = 0;
  for (int y = kBoxY + 30; y < kBoxY + 102; ++y)
    for (int x = kImageX + 122; x < kImageX + 182; ++x)
      if (!near(s, x, y, 51, 51, 51, 40)) ++n;
  return n;
}

void expectTheScene(const Shot& shot) {
  // The camera image: red top left, white top middle, blue bottom right, black around them.
  EXPECT_TRUE(near(shot, sx(72), sy(72), 255, 0, 0));
  EXPECT_TRUE(near(shot, sx(40), sy(45), 255, 0, 0));
  EXPECT_TRUE(near(shot, sx(152), sy(66), 255, 255, 255));
  EXPECT_TRUE(near(shot, sx(232), sy(168), 0, 0, 255));
  EXPECT_TRUE(near(shot, sx(265), sy(195), 0, 0, 255));
  for (auto [x, y] : {std::pair{300, 20}, {20, 220}, {160, 120}, {232, 72}, {72, 168}})
    EXPECT_TRUE(near(shot, sx(x), sy(y), 0, 0, 0)) << x << "," << y;
  // The grey image: red and blue turned grey, the white block white.
  EXPECT_TRUE(near(shot, sx(72), sy(240 + 72), 76, 76, 76));
  EXPECT_TRUE(near(shot, sx(232), sy(240 + 168), 29, 29, 29));
  // The thresholded difference holds only the white block.
  EXPECT_TRUE(near(shot, sx(152), sy(480 + 66), 255, 255, 255, 0));
  EXPECT_TRUE(near(shot, sx(72), sy(480 + 72), 0, 0, 0, 0));
  // Its outline in the box.
  EXPECT_GT(outlinePixels(shot), 40);
}

// How long the piece may take to end after ESC or a close request.
constexpr auto kExitBound = std::chrono::milliseconds(CAMP_EXIT_BOUND_MS);

enum class Ending { Esc, Close };

// Ends the piece as a person would; returns its status, -1 if it did not end within the bound.
int endPiece(PieceProcess& piece, Ending how, std::chrono::milliseconds& took) {
  const auto start = std::chrono::steady_clock::now();
  if (how == Ending::Esc) {
    piece.key("Escape");
  } else {
    piece.sendDeleteWindow();
  }
  const int status = piece.waitExit(kExitBound);
  took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // The time itself is a figure to read, not to assert: the bound above only catches a held-up exit.
  std::printf("ending took %lld ms\n", static_cast<long long>(took.count()));
  return status;
}

struct Camera {
  const char* name;
  const char* config;  // the device's formats in its own order, and its rate
};

class CameraFormats : public ::testing::TestWithParam<Camera> {};

// Several runs per way of ending, at different frame rates: every one ends with status 0.
TEST_P(CameraFormats, ShowsTheSceneAndEndsWithStatusZeroEveryRun) {
  auto [w, h] = screenSize();
  ASSERT_GE(h, kBoxY + 240) << "the outline box must be on screen";
  for (Ending how : {Ending::Esc, Ending::Close}) {
    for (const char* fps : {"fps=30", "fps=5", "fps=15"}) {
      SCOPED_TRACE(std::string(how == Ending::Esc ? "ESC, " : "close request, ") + fps);
      PieceProcess piece({}, true, cameraEnv(std::string(GetParam().config) + " " + fps));
      ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
      Shot shot;
      ASSERT_TRUE(waitForCameraImage(piece, shot)) << piece.stderrText();
      // Outlines follow a frame or two after the first image.
      for (int i = 0; i < 50 && outlinePixels(shot) <= 40; ++i) {
        std::this_thread::sleep_for(100ms);
        shot = piece.screenshot();
      }
      expectTheScene(shot);
      std::chrono::milliseconds took{};
      EXPECT_EQ(endPiece(piece, how, took), 0) << "after " << took.count() << " ms\n" << piece.stderrText();
      EXPECT_EQ(piece.stderrText(), "");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Webcams, CameraFormats,
                         ::testing::Values(Camera{"BGR24", "BGR3:640x480,1280x720"},
                                           Camera{"YUYV", "MJPG:1280x720,1920x1080 YUYV:640x480"},
                                           Camera{"MJPEG", "MJPG:1280x720,1920x1080"},
                                           Camera{"MJPEG1080", "MJPG:1920x1080"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cameras that stop delivering: the piece runs on with whatever it last had, and ESC or a close
// request still ends it at once.
TEST(CameraTrouble, SilentFailingAndUnpluggedCamerasNeverHoldUpTheEnd) {
  auto [w, h] = screenSize();
  const char* configs[] = {"MJPG:640x480 fail=silent", "YUYV:640x480 fail=eio",
                           "MJPG:1280x720 fail=eio after=5", "YUYV:640x480 fail=enodev after=5"};
  for (const char* config : configs) {
    for (Ending how : {Ending::Esc, Ending::Close}) {
      SCOPED_TRACE(std::string(config) + (how == Ending::Esc ? ", ESC" : ", close request"));
      PieceProcess piece({}, true, cameraEnv(config));
      ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
      std::this_thread::sleep_for(1500ms);
      ASSERT_TRUE(piece.running());
      std::chrono::milliseconds took{};
      EXPECT_EQ(endPiece(piece, how, took), 0) << "after " << took.count() << " ms\n" << piece.stderrText();
      EXPECT_EQ(piece.stderrText(), "");
    }
  }
}

// Another program holds the camera: the capture layer's line, the grabber's two, and the piece
// runs on without a camera until ESC.
TEST(CameraTrouble, ABusyCameraIsReportedAndThePieceRunsOn) {
  auto [w, h] = screenSize();
  PieceProcess piece({}, true, cameraEnv("YUYV:640x480 MJPG:1280x720 fail=busy"));
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  // The first frames after the switch to full screen are the toolkit's grey; wait, generously
  // bounded, for the piece's own drawing: the outline box.
  Shot shot = piece.screenshot();
  for (int i = 0; i < 300 && !near(shot, sx(152), kBoxY + 66, 51, 51, 51, 0); ++i) {
    std::this_thread::sleep_for(100ms);
    shot = piece.screenshot();
  }
  EXPECT_EQ(
      piece.stderrText(),
      "[ error ] ofV4L2Capture: /dev/video0: cannot set the format: Device or resource busy\n" + kNoCamera);
  EXPECT_TRUE(near(shot, sx(72), sy(72), 0, 0, 0, 0));
  EXPECT_TRUE(near(shot, sx(152), sy(66), 0, 0, 0, 0));
  EXPECT_TRUE(near(shot, sx(160), sy(120), 0, 0, 0, 0));
  EXPECT_TRUE(near(shot, sx(152), kBoxY + 66, 51, 51, 51, 0));
  EXPECT_EQ(outlinePixels(shot), 0);
  EXPECT_TRUE(piece.running());
  std::chrono::milliseconds took{};
  EXPECT_EQ(endPiece(piece, Ending::Esc, took), 0) << "after " << took.count() << " ms";
}

}  // namespace
