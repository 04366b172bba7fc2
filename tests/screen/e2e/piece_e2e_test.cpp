// The real executable on a virtual screen, used as a person would: it opens full screen, reports a
// missing camera, draws its column and panel, saves and loads settings on clicks, and quits with
// status 0 on ESC or a window manager's close request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "piece_process.h"

using namespace std::chrono_literals;
using camp::e2e::PieceProcess;
using camp::e2e::readFile;
using camp::e2e::screenSize;
using camp::e2e::Shot;

namespace {

// The veil's 8-bit steps stop darkening at about 21 (black at alpha 6 takes less than half a step
// off anything darker), so a field that nothing lights stays there, never reaching black; the
// start grey (60) is below 40 after some twenty frames. What shines above 40 is what was drawn.
constexpr int kAboveTheVeil = 40;

// Share of pixels in the region with some component above the level.
double fractionAbove(const Shot& shot, int level, int x0, int y0, int x1, int y1) {
  long lit = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++all)
      if (shot.r(x, y) > level || shot.g(x, y) > level || shot.b(x, y) > level) ++lit;
  return all ? static_cast<double>(lit) / static_cast<double>(all) : 0;
}

// Pixels of the region in exactly this colour.
long countColour(const Shot& shot, int r, int g, int b, int x0, int y0, int x1, int y1) {
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += shot.r(x, y) == r && shot.g(x, y) == g && shot.b(x, y) == b;
  return n;
}

// Takes screenshots until one satisfies done, for at most the timeout; returns the last one.
template <class Done>
Shot shotWhen(PieceProcess& piece, Done done, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  Shot shot = piece.screenshot();
  while (!done(shot) && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    shot = piece.screenshot();
  }
  return shot;
}

// The "capture bg" box's frame is on screen: the piece is drawing, past its plain grey frames.
bool drawing(const Shot& shot) { return countColour(shot, 168, 174, 190, 11, 105, 12, 106) == 1; }

const char kStartDocument[] =
    "<?xml version=\"1.0\"?>\n<group>\n\t<speed>2.5</speed>\n\t<noise>0.255</noise>\n"
    "\t<trail>6.2</trail>\n\t<threshold>170</threshold>\n\t<capture_bg>0</capture_bg>\n</group>\n";

}  // namespace

TEST(Piece, OpensFullScreenWithoutCameraAndEscExitsZero) {
  auto [w, h] = screenSize();
  PieceProcess piece({"--ignored", "arguments", "-x"});
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  Shot shot = shotWhen(piece, drawing, 30s);

  std::string err = piece.stderrText();
  auto first = err.find("[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n");
  auto second = err.find(
      "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other "
      "software\n");
  ASSERT_NE(first, std::string::npos) << err;
  ASSERT_NE(second, std::string::npos) << err;
  EXPECT_LT(first, second);

  ASSERT_EQ(shot.width, w);
  // The three images are black without a camera; the outline box is dark grey where it is on screen.
  for (int y : {200, 400, 700}) {
    if (y >= h) continue;
    EXPECT_EQ(shot.r(170, y) + shot.g(170, y) + shot.b(170, y), 0) << "y " << y;
  }
  if (h > 1000) {
    EXPECT_EQ(shot.r(170, 1000), 51);
    EXPECT_EQ(shot.g(170, 1000), 51);
    EXPECT_EQ(shot.b(170, 1000), 51);
  }
  // The panel is drawn over everything in the top-left corner: its opaque text (236, 236, 240;
  // 234 pixels of it), and the "capture bg" box's frame and off-state, colours that no disc,
  // trail or veil has.
  EXPECT_GT(countColour(shot, 236, 236, 240, 11, 11, 209, 122), 100);
  EXPECT_EQ(countColour(shot, 168, 174, 190, 11, 105, 12, 106), 1);
  EXPECT_EQ(countColour(shot, 24, 26, 32, 19, 113, 20, 114), 1);
  // Particles are white discs somewhere in the field.
  bool white = false;
  for (int y = 0; y < h && !white; ++y)
    for (int x = 400; x < w && !white; ++x)
      white = shot.r(x, y) == 255 && shot.g(x, y) == 255 && shot.b(x, y) == 255;
  EXPECT_TRUE(white);

  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0) << piece.stderrText();
}

TEST(Piece, CloseRequestExitsZero) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  piece.key("a");
  piece.key("space");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(piece.running());
  piece.sendDeleteWindow();
  EXPECT_EQ(piece.waitExit(10s), 0) << piece.stderrText();
}

TEST(Piece, SaveIconWritesTheStartValuesByteForByte) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  std::this_thread::sleep_for(500ms);
  auto file = piece.dataDir() / "settings.xml";
  ASSERT_FALSE(std::filesystem::exists(file));
  piece.click(188, 19);
  for (int i = 0; i < 100 && !std::filesystem::exists(file); ++i) std::this_thread::sleep_for(50ms);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(readFile(file), kStartDocument);
  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0);
}

TEST(Piece, LoadedTrailOf255TurnsTheVeilOpaque) {
  auto [w, h] = screenSize();
  PieceProcess piece;
  {
    std::string doc = kStartDocument;
    doc.replace(doc.find("6.2"), 3, "255");
    std::ofstream(piece.dataDir() / "settings.xml", std::ios::binary) << doc;
  }
  ASSERT_TRUE(piece.waitForFullScreenWindow(w, h, 30s)) << piece.stderrText();
  ASSERT_TRUE(drawing(shotWhen(piece, drawing, 30s)));
  // With the start trail the paths build up over a few seconds.
  std::this_thread::sleep_for(3s);
  const int x0 = 400;
  double before = fractionAbove(piece.screenshot(), kAboveTheVeil, x0, 0, w, h);
  piece.click(172, 19);
  // The load takes effect at the next pass; a loaded machine may take a while to show it.
  double after = fractionAbove(
      shotWhen(
          piece, [&](const Shot& s) { return fractionAbove(s, kAboveTheVeil, x0, 0, w, h) < 0.08; }, 10s),
      kAboveTheVeil, x0, 0, w, h);
  // Trails cover a third to two thirds of the field (0.37 to 0.46 at 1920 x 1200, 0.67 to 0.70
  // at 1280 x 720); the discs alone, as without trails, about a twentieth or less (0.019; 0.045
  // to 0.050).
  EXPECT_GT(before, 0.1) << "after " << after;
  // Only the current frame's discs remain on black.
  EXPECT_LT(after, 0.08) << "before " << before;
  piece.key("Escape");
  EXPECT_EQ(piece.waitExit(10s), 0);
}

TEST(Piece, WithoutADisplayItSaysSoAndFails) {
  std::string errFile = "/tmp/camp-nodisplay-" + std::to_string(getpid()) + ".txt";
  std::string cmd = std::string("env -u DISPLAY ") + CAMP_PIECE_EXE + " > /dev/null 2> " + errFile;
  int rc = std::system(cmd.c_str());
  EXPECT_NE(rc, 0);
  std::string err = readFile(errFile);
  std::filesystem::remove(errFile);
  EXPECT_NE(err.find("[ error ] ofAppGLFWWindow: "), std::string::npos) << err;
}
