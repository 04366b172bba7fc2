// The piece's panel in a real window on an X screen: where its pixels land, and presses, drags,
// the wheel and typed text arriving from a real X client (xdotool) through the window's events.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../unit/gui/piece_panel.h"
#include "child_process.h"
#include "core/data_path.h"
#include "gl/bitmap_font.h"
#include "gui/look.h"
#include "screen_readback.h"
#include "screen_window.h"

namespace fs = std::filesystem;
using camp::gui_testing::PiecePanel;
using camp::testing::frontPixel;
using camp::testing::Rgb;
using camp::testing::runCommand;

namespace {

// Black, then the panel, every frame (unless the test hides it); presses that reach the
// application are recorded.
class PanelApp : public camp::testing::LambdaApp {
 public:
  std::unique_ptr<PiecePanel> piece;
  bool showPanel = true;
  std::function<void()> extraDraw;
  std::vector<int> appPresses;

  void setup() override {
    ofSetBackgroundAuto(false);
    piece = std::make_unique<PiecePanel>();
  }
  void draw() override {
    ofSetColor(0, 0, 0, 255);
    ofDrawRectangle(0, 0, float(ofGetWidth()), float(ofGetHeight()));
    if (showPanel) piece->panel.draw();
    if (extraDraw) extraDraw();
  }
  void mousePressed(int x, int, int) override { appPresses.push_back(x); }
};

Rgb blend(const ofColor& src, const Rgb& dst) {
  auto mix = [&](int s, int d) { return (s * src.a + d * (255 - src.a) + 127) / 255; };
  return {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b)};
}

bool near(const Rgb& a, const Rgb& b) {
  return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

class PanelOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/camp-panel-screen-XXXXXX";
    folder_ = mkdtemp(pattern);
    fs::create_directories(folder_ / "data");
    of::testing::setExecutableDirectoryForTesting(folder_.string());
    window_ = camp::testing::openWindow();
    auto app = std::make_shared<PanelApp>();
    app_ = app.get();
    ofRunApp(window_, std::move(app));
    // Past the toolkit's three clearing frames.
    for (int i = 0; i < 5; ++i) camp::testing::runPass();
  }
  void TearDown() override {
    camp::testing::closeWindow(window_);
    of::testing::setExecutableDirectoryForTesting("");
    fs::remove_all(folder_);
  }

  // Runs passes until pred holds; false if it never did within a generous bound.
  bool passUntil(const std::function<bool()>& pred) {
    for (int i = 0; i < 400 && !pred(); ++i) {
      camp::testing::runPass();
      usleep(10000);
    }
    return pred();
  }
  void xdotool(const std::string& args) { ASSERT_EQ(runCommand("xdotool " + args), 0) << args; }
  PiecePanel& piece() { return *app_->piece; }

  fs::path folder_;
  std::shared_ptr<ofAppGLFWWindow> window_;
  PanelApp* app_ = nullptr;
};

TEST_F(PanelOnScreen, PixelsShowThePanelWhereTheLayoutSays) {
  using namespace ofxGuiLook;
  const Rgb black{0, 0, 0};
  const Rgb background = blend(kBackground, black);
  const Rgb header = blend(kHeader, background);
  const Rgb row = blend(kRow, background);
  const Rgb fill = blend(kFill, row);
  const Rgb frame{kBoxFrame.r, kBoxFrame.g, kBoxFrame.b};

  struct Probe {
    int x, y;
    Rgb expected;
    const char* what;
  };
  const Probe probes[] = {
      {9, 50, black, "left of the panel"},
      {210, 50, black, "right of the panel"},
      {100, 9, black, "above the panel"},
      {100, 123, black, "below the panel"},
      {10, 10, header, "header's top-left pixel"},
      {209, 27, header, "header's bottom-right pixel"},
      {120, 46, background, "gap under speed"},
      {120, 65, background, "gap under noise"},
      {120, 84, background, "gap under trail"},
      {120, 103, background, "gap under threshold"},
      {120, 122, background, "last pixel row of the panel"},
      {120, 70, row, "trail row beyond its fill"},
      {150, 29, fill, "speed's fill bar (2.5 of 3)"},
      {179, 29, row, "speed row beyond its fill"},
      {11, 112, frame, "check box's left edge"},
      {26, 105, frame, "check box's top-right pixel"},
      {18, 112, {kBoxOff.r, kBoxOff.g, kBoxOff.b}, "check box off"},
      {28, 112, row, "right of the check box"},
  };
  for (const auto& p : probes)
    EXPECT_TRUE(near(frontPixel(p.x, p.y), p.expected))
        << p.what << ": " << frontPixel(p.x, p.y) << " vs " << p.expected;

  // No title: the header is one colour from its left edge to the icons.
  auto strip = camp::testing::readFront(10, 10, 157, 18);
  for (std::size_t i = 0; i < strip.size(); i += 3) {
    ASSERT_TRUE(near({strip[i], strip[i + 1], strip[i + 2]}, header)) << "header pixel " << i / 3;
  }
  // The icons and the collapse button show ink in their boxes.
  for (int left : {168, 183, 198}) {
    auto box = camp::testing::readFront(left, 14, 9, 10);
    EXPECT_GT(*std::max_element(box.begin(), box.end()), 200) << left;
  }

  // Switched on, the check box is filled; the panel drawn restores the caller's colour.
  piece().captureToggle = true;
  ofSetColor(12, 34, 56, 78);
  ofDisableAlphaBlending();
  ofNoFill();
  camp::testing::beginFrame(*window_);
  piece().panel.draw();
  EXPECT_EQ(ofGetStyle().color, (ofColor{12, 34, 56, 78}));
  EXPECT_EQ(ofGetStyle().blendingMode, OF_BLENDMODE_DISABLED);
  EXPECT_FALSE(ofGetFill());
  ofEnableAlphaBlending();
  ofFill();
  camp::testing::runPass();
  EXPECT_TRUE(near(frontPixel(18, 112), {kBoxOn.r, kBoxOn.g, kBoxOn.b}));
}

TEST_F(PanelOnScreen, XInputDrivesTheControls) {
  // Press and drag on "speed": 1.5 under the press, 0.75 after the drag.
  xdotool("mousemove 110 37 mousedown 1");
  ASSERT_TRUE(passUntil([&] { return float(piece().speedSlider) == 1.5f; }));
  xdotool("mousemove 60 37 mouseup 1");
  ASSERT_TRUE(passUntil([&] { return float(piece().speedSlider) == 0.75f; }));

  // The wheel over "threshold", then a click in the toggle's box.
  xdotool("mousemove 110 94 click 4");
  ASSERT_TRUE(passUntil([&] { return int(piece().thresholdSlider) == 171; }));
  xdotool("mousemove 19 113 click 1");
  ASSERT_TRUE(passUntil([&] { return bool(piece().captureToggle); }));

  // A right click opens the text field; typed digits and Return set the value in range.
  xdotool("mousemove 110 94 click 3");
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.isEditing(); }));
  xdotool("key BackSpace BackSpace BackSpace 4 2 Return");
  ASSERT_TRUE(passUntil([&] { return int(piece().thresholdSlider) == 42; }));
  // Escape in an open field cancels it and does not end the program.
  xdotool("click 3");
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.isEditing(); }));
  xdotool("key 9 Escape");
  ASSERT_TRUE(passUntil([&] { return !piece().thresholdSlider.isEditing(); }));
  for (int i = 0; i < 3; ++i) camp::testing::runPass();
  EXPECT_FALSE(window_->getWindowShouldClose());
  EXPECT_EQ(int(piece().thresholdSlider), 42);
  // None of these presses reached the application.
  EXPECT_TRUE(app_->appPresses.empty());
  xdotool("mousemove 600 600 click 1");
  ASSERT_TRUE(passUntil([&] { return app_->appPresses == std::vector<int>{600}; }));
}

TEST_F(PanelOnScreen, TheSaveIconWritesTheFileAndAHiddenPanelIgnoresClicks) {
  xdotool("mousemove 188 19 click 1");
  const fs::path file = folder_ / "data" / "settings.xml";
  ASSERT_TRUE(passUntil([&] { return fs::exists(file); }));
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str().size(), 157u);

  app_->showPanel = false;
  for (int i = 0; i < 3; ++i) camp::testing::runPass();
  xdotool("mousemove 110 37 click 1");
  ASSERT_TRUE(passUntil([&] { return app_->appPresses.size() == 1; }));
  EXPECT_EQ(float(piece().speedSlider), 2.5f);
}

TEST_F(PanelOnScreen, DraggingTheHeaderMovesThePanelOnScreen) {
  const Rgb before = frontPixel(300, 300);
  xdotool("mousemove 50 19 mousedown 1 mousemove 150 119 mousemove 340 310 mouseup 1");
  ASSERT_TRUE(passUntil([&] { return piece().panel.getShape().x == 300.f; }));
  EXPECT_EQ(piece().panel.getShape(), ofRectangle(300, 301, 200, 113));
  for (int i = 0; i < 2; ++i) camp::testing::runPass();
  EXPECT_EQ(before, (Rgb{0, 0, 0}));
  EXPECT_NE(frontPixel(300, 301), (Rgb{0, 0, 0}));
  EXPECT_EQ(frontPixel(100, 50), (Rgb{0, 0, 0}));
}

TEST_F(PanelOnScreen, BitmapTextStandsOnItsBaselineInTheCurrentColour) {
  app_->showPanel = false;
  app_->extraDraw = [] {
    ofSetColor(255, 0, 0, 255);
    ofDrawBitmapString("M", 100, 100);
  };
  for (int i = 0; i < 2; ++i) camp::testing::runPass();
  // Read a margin around the glyph's cell (x 100 to 107, y 89 to 102).
  const auto block = camp::testing::readFront(96, 84, 16, 24);
  int top = 99999, bottom = -1, left = 99999, right = -1;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 16; ++x) {
      const unsigned char* p = &block[(y * 16 + x) * 3];
      EXPECT_EQ(p[1], 0);
      EXPECT_EQ(p[2], 0);
      if (p[0] > 128) {
        top = std::min(top, 84 + y);
        bottom = std::max(bottom, 84 + y);
        left = std::min(left, 96 + x);
        right = std::max(right, 96 + x);
      }
    }
  }
  EXPECT_EQ(bottom, 99);
  EXPECT_GE(top, 89);
  EXPECT_LE(top, 91);
  EXPECT_GE(left, 100);
  EXPECT_LE(right, 107);
}

}  // namespace
