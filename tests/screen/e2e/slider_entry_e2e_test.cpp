// The sliders' text fields of the real executable, used as a person would with xdotool: a right
// click opens a field holding the value, typing replaces it, Return applies it within the range,
// a long value stays inside the slider's row, and ESC ends the piece even while a field is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "piece_process.h"

using namespace std::chrono_literals;
using camp::e2e::PieceProcess;
using camp::e2e::readFile;
using camp::e2e::screenSize;
using camp::e2e::Shot;

namespace {

// The text stored under the tag, or "(missing)".
std::string stored(const std::string& doc, const std::string& tag) {
  const std::string open = "<" + tag + ">";
  const auto from = doc.find(open);
  if (from == std::string::npos) return "(missing)";
  const auto start = from + open.size();
  return doc.substr(start, doc.find('<', start) - start);
}

// Row centres of the sliders (the rows start at y 28, 47, 66 and 85 and are 18 high).
constexpr int kRowX = 110;
constexpr int kSpeedY = 37;
constexpr int kNoiseY = 56;
constexpr int kTrailY = 75;
constexpr int kThresholdY = 94;

// Right-clicks the slider's row and sends the keys to its field.
void typeInto(PieceProcess& piece, int y, const std::string& keys) {
  piece.click(kRowX, y, 3);
  std::this_thread::sleep_for(150ms);
  piece.key(keys);
  std::this_thread::sleep_for(150ms);
}

// Clicks the save icon and returns the file it wrote.
std::string save(PieceProcess& piece) {
  const auto file = piece.dataDir() / "settings.xml";
  std::filesystem::remove(file);
  piece.click(188, 19);
  for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(200ms);
  return readFile(file);
}

// The panel takes clicks only once it has been drawn, which a slow start can put off: click its
// save icon until a file appears (bounded).
void waitForPanel(PieceProcess& piece) {
  for (int i = 0; i < 10 && save(piece).empty(); ++i) {
  }
}

// Pixels that differ between the shots outside the rectangle [x0, x1) x [y0, y1).
long changedOutside(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
  long changed = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
      if (a.r(x, y) != b.r(x, y) || a.g(x, y) != b.g(x, y) || a.b(x, y) != b.b(x, y)) ++changed;
    }
  return changed;
}

// Where the shots differ outside the rectangle, for a failure message: the box around those pixels.
std::string whereChanged(const Shot& a, const Shot& b, int x0, int y0, int x1, int y1) {
  int left = a.width, top = a.height, right = -1, bottom = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (x >= x0 && x < x1 && y >= y0 && y < y1) continue;
      if (a.r(x, y) != b.r(x, y) || a.g(x, y) != b.g(x, y) || a.b(x, y) != b.b(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  if (right < 0) return "nowhere";
  return "within x " + std::to_string(left) + ".." + std::to_string(right) + ", y " + std::to_string(top) +
         ".." + std::to_string(bottom);
}

// Bright (text) pixels in [x0, x1) x [y0, y1).
int inkIn(const Shot& shot, int x0, int y0, int x1, int y1) {
  int ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (shot.r(x, y) > 128 && shot.g(x, y) > 128) ++ink;
  return ink;
}

// Screenshots until one satisfies pred (generously bounded) and returns the last one.
template <class Pred>
Shot waitForShot(PieceProcess& piece, Pred pred) {
  Shot shot = piece.screenshot();
  for (int i = 0; i < 100 && !pred(shot); ++i) {
    std::this_thread::sleep_for(100ms);
    shot = piece.screenshot();
  }
  return shot;
}

// Screenshots until the screen has stayed the same for two seconds (generously bounded, so a slow
// or loaded machine only makes it wait longer) and returns the last one. Two seconds, because a
// loaded machine can hold back a frame for a few hundred milliseconds while things still move.
Shot waitForStill(PieceProcess& piece) {
  Shot last = piece.screenshot();
  int same = 0;
  for (int i = 0; i < 200 && same < 4; ++i) {
    std::this_thread::sleep_for(500ms);
    Shot shot = piece.screenshot();
    same = shot.rgb == last.rgb ? same + 1 : 0;
    last = std::move(shot);
  }
  return last;
}

}  // namespace

TEST(SliderField, TypedValuesReplaceTheShownValueAndReturnAppliesThemInRange) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  waitForPanel(piece);

  // The field opens on the value with all of it selected: what is typed takes its place, and
  // Backspace empties it.
  typeInto(piece, kSpeedY, "1 period 2 5 Return");
  typeInto(piece, kThresholdY, "1 0 0 Return");
  typeInto(piece, kNoiseY, "BackSpace 2 Return");
  std::string doc = save(piece);
  EXPECT_EQ(stored(doc, "speed"), "1.25") << doc;
  EXPECT_EQ(stored(doc, "threshold"), "100") << doc;
  EXPECT_EQ(stored(doc, "noise"), "2") << doc;
  EXPECT_EQ(stored(doc, "trail"), "6.2") << doc;

  // Values beyond the range are brought into it.
  typeInto(piece, kThresholdY, "3 0 0 Return");
  typeInto(piece, kSpeedY, "minus 4 Return");
  typeInto(piece, kTrailY, "9 9 period 5 Return");
  doc = save(piece);
  EXPECT_EQ(stored(doc, "threshold"), "255") << doc;
  EXPECT_EQ(stored(doc, "speed"), "0") << doc;
  EXPECT_EQ(stored(doc, "trail"), "20") << doc;
  EXPECT_EQ(stored(doc, "noise"), "2") << doc;

  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0) << piece.stderrText();
}

TEST(SliderField, ALongValueStaysInsideTheRowAndLeavesNothingBehind) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  waitForPanel(piece);
  // Still particles and no fading: whatever lands outside the row would stay on screen.
  std::ofstream(piece.dataDir() / "settings.xml", std::ios::binary)
      << "<?xml version=\"1.0\"?>\n<group>\n\t<speed>0</speed>\n\t<noise>0</noise>\n"
         "\t<trail>0</trail>\n\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n";
  piece.click(172, 19);
  // The panel handles clicks in order, so once the save the next click asks for has written the
  // loaded values, the load is done; from then on nothing moves or fades.
  const std::string loaded = save(piece);
  ASSERT_EQ(stored(loaded, "speed"), "0") << loaded;
  const Shot before = waitForStill(piece);
  // (11, 87) is inside the row, left of any text: the fill colour at 170 and at 255, the field's
  // colour while it is open.
  auto fieldShown = [&](const Shot& shot) {
    return shot.r(11, 87) != before.r(11, 87) || shot.b(11, 87) != before.b(11, 87);
  };

  // Forty digits into "threshold", whose row is x 10 to 210, y 85 to 103.
  piece.click(kRowX, kThresholdY, 3);
  waitForShot(piece, fieldShown);
  const Shot opened = waitForStill(piece);
  ASSERT_TRUE(fieldShown(opened));
  std::string digits;
  for (int i = 0; i < 40; ++i) digits += std::to_string((i + 1) % 10) + " ";
  piece.key(digits);
  // The cursor reaches the last cell once the text fills the field.
  waitForShot(piece, [](const Shot& shot) { return inkIn(shot, 198, 99, 206, 103) > 0; });
  // The field stops changing once every key has arrived. The window draws into the front buffer,
  // so a screenshot can catch a frame half drawn: what a fault leaves outside the row stays there,
  // so wait (bounded) for a shot without it rather than trust the first.
  waitForStill(piece);
  const Shot typed = waitForShot(piece, [&](const Shot& shot) {
    return changedOutside(before, shot, 10, 85, 210, 103) == 0 &&
           changedOutside(opened, shot, 10, 0, 206, h) == 0;
  });

  EXPECT_EQ(changedOutside(before, typed, 10, 85, 210, 103), 0)
      << whereChanged(before, typed, 10, 85, 210, 103);
  // Inside the row the text ends at its right inset (x 206): the last 4 columns are as before.
  EXPECT_EQ(changedOutside(opened, typed, 10, 0, 206, h), 0) << whereChanged(opened, typed, 10, 0, 206, h);
  // The end of the text shows: the last digit typed ("0", ink above the baseline at y 99) and
  // then the cursor ("_", ink only from the baseline on) in the last cell.
  EXPECT_GT(inkIn(typed, 190, 88, 198, 99), 0);
  EXPECT_EQ(inkIn(typed, 198, 85, 206, 99), 0);
  EXPECT_GT(inkIn(typed, 198, 99, 206, 103), 0);

  piece.key("Return");
  const Shot closed = waitForShot(piece, [&](const Shot& shot) {
    return !fieldShown(shot) && changedOutside(before, shot, 10, 85, 210, 103) == 0;
  });
  EXPECT_FALSE(fieldShown(closed));
  EXPECT_EQ(changedOutside(before, closed, 10, 85, 210, 103), 0)
      << whereChanged(before, closed, 10, 85, 210, 103);
  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0) << piece.stderrText();
}

TEST(SliderField, EscWithAFieldOpenEndsThePieceWithStatusZero) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  waitForPanel(piece);
  typeInto(piece, kThresholdY, "9");
  ASSERT_TRUE(piece.running());
  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0) << piece.stderrText();
}
