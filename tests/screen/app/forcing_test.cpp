// The outlines pushing the particles, through the whole application on a real window: the update
// steps every particle with the window points of the last analysis, new camera frame or not, and
// over a second of frames the discs clear the band around a bright blob's outline.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/clock.h"
#include "outline_forcing.h"
#include "piece_harness.h"

using camp::testing::dimGradientFrame;
using camp::testing::paintDisc;
using camp::testing::readFront;
using camp::testing::RunningPiece;

namespace {

ofPixels blobFrame(int cx, int cy, int radius) {
  ofPixels frame = dimGradientFrame();
  paintDisc(frame, cx, cy, radius, 255, 255, 255);
  return frame;
}

bool sameBits(const std::vector<Particle>& a, const std::vector<Particle>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Particle)) == 0;
}

// With the clock held still the noise is the same for every run, so an update can be replayed
// outside the application.
TEST(PieceForcing, EachUpdateStepsTheParticlesWithTheOutlinesOfTheLastAnalysis) {
  of::testing::setFixedElapsedTimeMillis(7919);
  {
    RunningPiece piece;
    piece.push(blobFrame(160, 120, 40));
    piece.passes(1);
    ASSERT_EQ(piece.app->contourFinder.nBlobs, 1);

    struct Case {
      const char* what;
      bool newFrame;
    };
    for (const Case c :
         {Case{"no new frame", false}, Case{"another frame", true}, Case{"no new frame", false}}) {
      const std::vector<Particle> before = piece.app->particles;
      if (c.newFrame) {
        ASSERT_TRUE(piece.push(blobFrame(60, 60, 30)));
      }
      piece.passes(1);
      ASSERT_EQ(piece.app->contourFinder.nBlobs, 1) << c.what;

      std::vector<glm::vec2> points;
      buildPointList(piece.app->contourFinder.blobs, piece.app->contourFinder.nBlobs, 320, points);
      ASSERT_GT(points.size(), 50u);
      std::vector<Particle> expected = before;
      stepParticlesPlain(expected, points, piece.app->speedSlider, piece.app->noiseSlider);
      EXPECT_TRUE(sameBits(piece.app->particles, expected)) << c.what;
      // The outline pushed some particles in this very update.
      int pushed = 0;
      for (const Particle& p : piece.app->particles) pushed += p.repelForce != glm::vec2(0, 0);
      EXPECT_GT(pushed, 0) << c.what;
    }
  }
  of::testing::setFixedElapsedTimeMillis(std::nullopt);
}

// Marks every window pixel within `reach` of a point.
std::vector<bool> bandAround(const std::vector<glm::vec2>& points, float reach, int w, int h) {
  std::vector<bool> band(static_cast<std::size_t>(w) * h, false);
  const int r = static_cast<int>(reach);
  for (const glm::vec2& p : points) {
    for (int y = static_cast<int>(p.y) - r; y <= static_cast<int>(p.y) + r; ++y) {
      for (int x = static_cast<int>(p.x) - r; x <= static_cast<int>(p.x) + r; ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const float dx = static_cast<float>(x) + 0.5f - p.x;
        const float dy = static_cast<float>(y) + 0.5f - p.y;
        if (dx * dx + dy * dy <= reach * reach) band[static_cast<std::size_t>(y) * w + x] = true;
      }
    }
  }
  return band;
}

struct Occupancy {
  int particles = 0;    // particles whose position lies in the band
  int whitePixels = 0;  // pixels of the band showing a disc of the last frame
};

// Runs the piece for a second from particles at rest, with or without the blob in the camera
// image, and sees how much of the field ends up in the band.
Occupancy runWithCamera(const ofPixels& frame, const std::vector<bool>& band, int w, int h,
                        std::vector<glm::vec2>* pointsOut) {
  RunningPiece piece;
  for (auto& p : piece.app->particles) p.velocity = glm::vec2(0, 0);
  piece.push(frame);
  piece.passes(pointsOut ? 1 : 60);
  if (pointsOut) {
    buildPointList(piece.app->contourFinder.blobs, piece.app->contourFinder.nBlobs, 320, *pointsOut);
    return {};
  }
  Occupancy o;
  for (const Particle& p : piece.app->particles) {
    const int x = static_cast<int>(p.position.x);
    const int y = static_cast<int>(p.position.y);
    if (x >= 0 && y >= 0 && x < w && y < h && band[static_cast<std::size_t>(y) * w + x]) ++o.particles;
  }
  const auto screen = readFront(0, 0, w, h);
  for (std::size_t i = 0; i < band.size(); ++i)
    o.whitePixels += band[i] && screen[i * 3] == 255 && screen[i * 3 + 1] == 255 && screen[i * 3 + 2] == 255;
  return o;
}

TEST(PieceForcing, DiscsLeaveTheBandAroundABrightBlobsOutline) {
  const auto [w, h] = camp::testing::screenSize();
  const ofPixels withBlob = blobFrame(200, 110, 36);
  // The outline's points in window pixels, both axes scaled by the width ratio.
  std::vector<glm::vec2> points;
  runWithCamera(withBlob, {}, w, h, &points);
  ASSERT_GT(points.size(), 50u);
  const float scale = static_cast<float>(w) / 320.0f;
  for (const glm::vec2& p : points) {
    ASSERT_GE(p.x, 163 * scale);
    ASSERT_LE(p.x, 237 * scale);
    ASSERT_GE(p.y, 73 * scale);
    ASSERT_LE(p.y, 147 * scale);
  }
  const std::vector<bool> band = bandAround(points, 30.0f, w, h);

  const Occupancy without = runWithCamera(dimGradientFrame(), band, w, h, nullptr);
  const Occupancy with = runWithCamera(withBlob, band, w, h, nullptr);
  // About 6 to 9 % of a uniform field lies in the band.
  EXPECT_GE(without.particles, 10);
  EXPECT_LT(with.particles * 4, without.particles)
      << "with " << with.particles << ", without " << without.particles;
  EXPECT_LT(with.whitePixels * 4, without.whitePixels)
      << "with " << with.whitePixels << ", without " << without.whitePixels;
}

}  // namespace
