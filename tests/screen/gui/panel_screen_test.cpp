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

  // A right click opens the text field on the value; typed digits replace it and Return sets it.
  xdotool("mousemove 110 94 click 3");
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.isEditing(); }));
  xdotool("key 4 2 Return");
  ASSERT_TRUE(passUntil([&] { return int(piece().thresholdSlider) == 42; }));
  // None of these presses reached the application.
  EXPECT_TRUE(app_->appPresses.empty());
  xdotool("mousemove 600 600 click 1");
  ASSERT_TRUE(passUntil([&] { return app_->appPresses == std::vector<int>{600}; }));

  // Escape in an open field drops the edit and goes on to end the program.
  xdotool("mousemove 110 94 click 3");
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.isEditing(); }));
  xdotool("key 9 Escape");
  ASSERT_TRUE(passUntil([&] { return window_->getWindowShouldClose(); }));
  EXPECT_FALSE(piece().thresholdSlider.isEditing());
  EXPECT_EQ(int(piece().thresholdSlider), 42);
}

// The open field on "threshold" (row x 10 to 210, y 85 to 103): the selection behind the value
// when it opens, and then a value longer than the row, scrolled so that its end and the cursor
// show, with no pixel outside the text's cells changed.
TEST_F(PanelOnScreen, TheFieldShowsItsSelectionAndTheEndOfALongValueInsideTheRow) {
  using namespace ofxGuiLook;
  constexpr int kRowY = 85;
  // The text's cells: from the left inset, 24 cells of 8 pixels, rows 88 to 101 (baseline 99).
  constexpr int kTextX = 14;
  constexpr int kTextWidth = 24 * ofBitmapGlyphAdvance;
  constexpr int kCellY = 99 - ofBitmapGlyphAscent;
  auto bluish = [](const std::vector<unsigned char>& px, int x0, int x1, int width) {
    int count = 0;
    for (std::size_t i = 0; i < px.size(); i += 3) {
      const int x = static_cast<int>(i / 3) % width;
      if (x >= x0 && x < x1 && px[i + 2] > px[i] + 60) ++count;
    }
    return count;
  };

  // Around the row: 40 pixels on each side and 20 above and below.
  constexpr int kAroundX = 0, kAroundY = kRowY - 20, kAroundW = 250, kAroundH = 58;
  const auto closed = camp::testing::readFront(kAroundX, kAroundY, kAroundW, kAroundH);
  xdotool("mousemove 110 94 click 3");
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.isEditing(); }));
  for (int i = 0; i < 2; ++i) camp::testing::runPass();
  // "170" is selected: the selection colour fills its three cells and nothing beyond.
  auto row = camp::testing::readFront(0, kCellY, 250, ofBitmapGlyphHeight);
  EXPECT_GT(bluish(row, kTextX, kTextX + 24, 250), 3 * 8 * 6);
  EXPECT_EQ(bluish(row, kTextX + 24, 250, 250), 0);
  const auto opened = camp::testing::readFront(kAroundX, kAroundY, kAroundW, kAroundH);

  std::string keys;
  for (int i = 0; i < 40; ++i) keys += " " + std::to_string((i + 1) % 10);
  xdotool("key" + keys);
  ASSERT_TRUE(passUntil([&] { return piece().thresholdSlider.editText().size() == 40; }));
  // The same text drawn plainly further down, for comparison: the last 23 digits and the cursor.
  const std::string tail = piece().thresholdSlider.editText().substr(17) + "_";
  app_->extraDraw = [tail] {
    ofSetColor(kText);
    ofDrawBitmapString(tail, kTextX, 399);
  };
  for (int i = 0; i < 2; ++i) camp::testing::runPass();
  const auto typed = camp::testing::readFront(kAroundX, kAroundY, kAroundW, kAroundH);
  const auto field = camp::testing::readFront(kTextX, kCellY, kTextWidth, ofBitmapGlyphHeight);
  const auto plain = camp::testing::readFront(kTextX, kCellY + 300, kTextWidth, ofBitmapGlyphHeight);

  // The field's dark ground differs from black by less than 20 per channel; a glyph by far more.
  int mismatched = 0;
  for (std::size_t i = 0; i < field.size(); ++i) mismatched += std::abs(field[i] - plain[i]) > 20;
  EXPECT_EQ(mismatched, 0) << "the field does not show " << tail;
  // Outside the text's cells nothing changed since the field opened, and outside the row nothing
  // changed since before.
  int outsideCells = 0, outsideRow = 0;
  for (int y = 0; y < kAroundH; ++y) {
    for (int x = 0; x < kAroundW; ++x) {
      const std::size_t i = (static_cast<std::size_t>(y) * kAroundW + x) * 3;
      const int wx = kAroundX + x, wy = kAroundY + y;
      const bool differsFromOpened =
          typed[i] != opened[i] || typed[i + 1] != opened[i + 1] || typed[i + 2] != opened[i + 2];
      const bool differsFromClosed =
          typed[i] != closed[i] || typed[i + 1] != closed[i + 1] || typed[i + 2] != closed[i + 2];
      const bool inCells = wx >= kTextX && wx < kTextX + kTextWidth && wy >= kCellY && wy < kCellY + 14;
      const bool inRow = wx >= 10 && wx < 210 && wy >= kRowY && wy < kRowY + 18;
      outsideCells += !inCells && differsFromOpened;
      outsideRow += !inRow && differsFromClosed;
    }
  }
  EXPECT_EQ(outsideCells, 0);
  EXPECT_EQ(outsideRow, 0);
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

// The field clips its text by drawing only whole cells, which holds only if no glyph inks
// outside its own 8 by 14 cell.
TEST_F(PanelOnScreen, EveryGlyphInksOnlyInsideItsCell) {
  app_->showPanel = false;
  constexpr int kSlot = 12, kLeft = 20, kBaseline = 200;
  constexpr int kGlyphs = 127 - 32;
  app_->extraDraw = [] {
    ofSetColor(255, 0, 0, 255);
    for (int i = 0; i < kGlyphs; ++i) {
      ofDrawBitmapString(std::string(1, static_cast<char>(32 + i)), float(kLeft + i * kSlot),
                         float(kBaseline));
    }
  };
  for (int i = 0; i < 2; ++i) camp::testing::runPass();
  constexpr int kTop = kBaseline - ofBitmapGlyphAscent - 4;
  constexpr int kWidth = kGlyphs * kSlot, kHeight = ofBitmapGlyphHeight + 8;
  const auto block = camp::testing::readFront(kLeft - 2, kTop, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const int rel = x - 2 + kSlot;  // from the left edge of the slot before the first
      const int slotX = rel % kSlot;  // 0 at a glyph's left edge
      const int cellY = kTop + y - (kBaseline - ofBitmapGlyphAscent);
      const bool inCell = slotX < ofBitmapGlyphAdvance && cellY >= 0 && cellY < ofBitmapGlyphHeight;
      if (!inCell) {
        ASSERT_EQ(block[(static_cast<std::size_t>(y) * kWidth + x) * 3], 0)
            << "ink of '" << static_cast<char>(31 + rel / kSlot) << "' at " << slotX << ", " << cellY;
      }
    }
  }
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
