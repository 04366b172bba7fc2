// The application's frame drawing on a real full-screen window, read back from the front buffer
// or, where multisampled edges show, from the X screen: the three plain grey frames, the veil's
// alpha from the "trail" value, the particles' white discs, the image column and outline box over
// them, the panel over everything, and the style the draw leaves behind. Every probe reads where
// the test itself put a disc or kept all discs away. No camera frame arrives here;
// tests/screen/app/camera_test.cpp feeds some.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "piece_harness.h"
#include "screen_shot.h"

using camp::testing::frontPixel;
using camp::testing::readFront;
using camp::testing::readScreen;
using camp::testing::Rgb;
using camp::testing::RunningPiece;

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBoxGrey{51, 51, 51};

Rgb at(const std::vector<unsigned char>& screen, int width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
  return {screen[i], screen[i + 1], screen[i + 2]};
}

// One particle to a cell of a grid right of the column, row by row from the top: each disc (radius
// at most 5) is alone in its cell, and the cells' corners and everything below the last row are
// free of discs.
constexpr int kCell = 24;
constexpr int kGridLeft = 340;

std::vector<std::pair<int, int>> gridCentres(int w, int h) {
  std::vector<std::pair<int, int>> centres;
  for (int y = kCell / 2; y + kCell / 2 < h && centres.size() < 750; y += kCell)
    for (int x = kGridLeft + kCell / 2; x + kCell / 2 < w && centres.size() < 750; x += kCell)
      centres.emplace_back(x, y);
  return centres;
}

// Holds the particles still, each on the centre of a pixel of its own cell.
std::vector<std::pair<int, int>> placeOnGrid(const RunningPiece& piece, int w, int h) {
  piece.holdParticlesStill();
  const auto centres = gridCentres(w, h);
  for (std::size_t i = 0; i < centres.size() && i < piece.app->particles.size(); ++i)
    piece.app->particles[i].position =
        glm::vec2(static_cast<float>(centres[i].first) + 0.5f, static_cast<float>(centres[i].second) + 0.5f);
  return centres;
}

TEST(PieceDraw, TheFirstThreeFramesArePlainGreyAndThePictureBuildsUpFromTheFourth) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  const std::vector<unsigned char> grey(static_cast<std::size_t>(w) * h * 3, 60);
  for (int pass = 1; pass <= 3; ++pass) {
    piece.passes(1);
    ASSERT_EQ(piece.app->draws, pass);
    EXPECT_TRUE(readFront(0, 0, w, h) == grey) << "frame " << pass;
  }
  const auto centres = placeOnGrid(piece, w, h);
  ASSERT_EQ(centres.size(), 750u);
  piece.passes(1);
  const auto screen = readScreen(0, 0, w, h);
  EXPECT_EQ(at(screen, w, 170, 200), kBlack);  // the camera image, black without a frame
  // The veil has darkened the grey a little (60 x 249/255 is 58.6) where no disc stands: below the
  // grid and at the grid's corners.
  for (const auto& [x, y] : {std::pair{w - 1, h - 1}, std::pair{kGridLeft + 3 * kCell, 2 * kCell}}) {
    const Rgb field = at(screen, w, x, y);
    EXPECT_LT(field.r, 60) << x << ", " << y;
    EXPECT_GT(field.r, 50) << x << ", " << y;
    EXPECT_EQ(field.g, field.r);
    EXPECT_EQ(field.b, field.r);
  }
  // And each disc stands on it in white.
  for (const auto& [x, y] : centres) EXPECT_EQ(at(screen, w, x, y), kWhite) << x << ", " << y;
}

// The veil's alpha is measured on a pixel that one frame paints white and the next one leaves
// to the veil alone: black at alpha a over white gives exactly 255 - a.
TEST(PieceDraw, TheVeilsAlphaIsTheTrailValueTruncatedAndClampedByTheColour) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  piece.pastClearingDraws();
  piece.holdParticlesStill();
  const glm::vec2 far(static_cast<float>(w - 30), static_cast<float>(h - 30));
  piece.moveAllParticlesTo(far);
  const int px = w / 2;
  const int py = h / 2;
  Particle& probe = piece.app->particles[0];

  struct Case {
    float trail;
    int left;  // what is left of the white
  };
  const Case cases[] = {
      {6.2f, 249}, {0.9f, 255},   {19.99f, 236}, {20.0f, 235}, {1.5f, 254},
      {0.0f, 255}, {255.0f, 0},   {300.0f, 0},   {-3.7f, 255}, {std::numeric_limits<float>::quiet_NaN(), 255},
      {1e20f, 0},  {-1e20f, 255},
  };
  for (const auto& c : cases) {
    piece.app->trailSlider = c.trail;
    probe.position = glm::vec2(static_cast<float>(px) + 0.5f, static_cast<float>(py) + 0.5f);
    piece.passes(1);
    ASSERT_EQ(frontPixel(px, py), kWhite) << "trail " << c.trail;
    probe.position = far;
    piece.passes(1);
    EXPECT_EQ(frontPixel(px, py), (Rgb{c.left, c.left, c.left})) << "trail " << c.trail;
  }
}

// With an opaque veil only the current frame's discs are on screen, each alone in its cell, so
// each can be measured on its own as a person sees it: the 4x multisampled edges cover a pixel by
// quarters (64, 128 or 191), and the coverage adds up to the area of the twenty-sided polygon.
TEST(PieceDraw, EachParticleIsAnOpaqueWhiteDiscOfItsOwnRadiusWithMultisampledEdges) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  piece.pastClearingDraws();
  piece.app->trailSlider = 255.0f;
  const auto centres = placeOnGrid(piece, w, h);
  ASSERT_EQ(centres.size(), 750u);
  piece.passes(1);

  const auto screen = readScreen(0, 0, w, h);
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const auto [cx, cy] = centres[i];
    const float r = piece.app->particles[i].radius;
    float covered = 0;
    int edge = 0;
    for (int y = cy - kCell / 2; y < cy + kCell / 2; ++y) {
      for (int x = cx - kCell / 2; x < cx + kCell / 2; ++x) {
        const Rgb c = at(screen, w, x, y);
        const float d = std::hypot(static_cast<float>(x - cx), static_cast<float>(y - cy));
        ASSERT_TRUE(c.g == c.r && c.b == c.r &&
                    (c.r == 0 || c.r == 64 || c.r == 128 || c.r == 191 || c.r == 255))
            << "particle " << i << " at " << x << ", " << y << ": " << c;
        covered += static_cast<float>(c.r) / 255.0f;
        edge += c.r != 0 && c.r != 255;
        if (d <= r - 1.0f) {
          ASSERT_EQ(c, kWhite) << "particle " << i << " radius " << r;
        }
        if (d >= r + 1.0f) {
          ASSERT_EQ(c, kBlack) << "particle " << i << " radius " << r;
        }
      }
    }
    EXPECT_GT(edge, 0) << "particle " << i << ": no multisampled edge";
    const float polygon =
        10.0f * r * r * std::sin(3.14159265f / 10.0f);  // twenty sides, corners on the circle
    EXPECT_NEAR(covered, polygon, 0.1f * polygon) << "particle " << i << " radius " << r;
  }
}

// Particles parked under the images, the outline box and the panel's check box: the column and
// the box are opaque and drawn after the discs, the panel after everything.
TEST(PieceDraw, TheColumnTheBoxAndThePanelAreDrawnOverTheDiscs) {
  const auto [w, h] = camp::testing::screenSize();
  RunningPiece piece;
  piece.pastClearingDraws();
  piece.holdParticlesStill();
  piece.moveAllParticlesTo(glm::vec2(static_cast<float>(w - 30), static_cast<float>(h - 30)));
  const glm::vec2 hidden[] = {{170.5f, 200.5f},  {12.5f, 130.5f}, {327.5f, 480.5f}, {170.5f, 700.5f},
                              {170.5f, 1000.5f}, {19.5f, 113.5f}, {300.5f, 1083.5f}};
  std::size_t n = 0;
  for (const glm::vec2& p : hidden)
    if (p.y < static_cast<float>(h)) piece.app->particles[n++].position = p;
  piece.passes(3);

  // The three images are black without a camera frame, the box (51, 51, 51) with no outlines.
  const int bottom = std::min(h, 1085);
  const auto column = readFront(10, 125, 320, bottom - 125);
  for (int y = 125; y < bottom; ++y) {
    for (int x = 10; x < 330; ++x) {
      const Rgb expected = y < 845 ? kBlack : kBoxGrey;
      ASSERT_EQ(at(column, 320, x - 10, y - 125), expected) << x << ", " << y;
    }
  }
  // Just outside the column, away from the discs parked under it, the veiled grey of the field
  // shows, as in the corner where no disc is.
  const Rgb field = frontPixel(w - 1, 0);
  EXPECT_NE(field, kBlack);
  EXPECT_NE(field, kBoxGrey);
  for (int y : {150, 500, 700, 900}) {
    if (y >= h) continue;
    EXPECT_EQ(frontPixel(9, y), field) << y;
    EXPECT_EQ(frontPixel(330, y), field) << y;
  }
  EXPECT_EQ(frontPixel(170, 124), field);

  // The "capture bg" check box: its frame and its off-state inside, over the disc under it.
  EXPECT_EQ(frontPixel(11, 105), (Rgb{168, 174, 190}));
  EXPECT_EQ(frontPixel(19, 113), (Rgb{24, 26, 32}));

  const ofStyle& style = piece.app->styleAfterDraw;
  EXPECT_EQ(style.color, (ofColor{255, 255, 255, 255}));
  EXPECT_TRUE(style.bFill);
  EXPECT_EQ(style.blendingMode, OF_BLENDMODE_ALPHA);
  EXPECT_EQ(style.rectMode, OF_RECTMODE_CORNER);
  EXPECT_EQ(style.circleResolution, 20);
}

}  // namespace
