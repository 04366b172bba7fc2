// Particle::draw on a real window: a disc of the particle's radius times the scale, centred on its
// position, in the current colour; read back from the front buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "drawing_suite.h"
#include "particle.h"
#include "screen_readback.h"
#include "screen_window.h"

using camp::testing::frontPixel;
using camp::testing::Rgb;

namespace {

using ParticleDraw = camp::testing::DrawingSuite<0>;

TEST_F(ParticleDraw, DrawsADiscOfRadiusTimesScaleAtItsPosition) {
  struct Case {
    float scale;
    int inside;   // pixels from the centre along an axis that are covered
    int outside;  // and that are not
  };
  const Case cases[] = {{1.0f, 3, 5}, {2.0f, 7, 9}, {0.5f, 1, 3}};
  Particle p;
  p.radius = 4.0f;
  float x = 100.5f;
  for (const Case& c : cases) {
    p.position = {x, 200.5f};
    const Particle before = p;
    ofSetColor(255, 255, 255, 255);
    p.draw(c.scale);
    const int cx = static_cast<int>(x);
    EXPECT_EQ(frontPixel(cx, 200), (Rgb{255, 255, 255})) << c.scale;
    for (int sign : {-1, 1}) {
      EXPECT_EQ(frontPixel(cx + sign * c.inside, 200), (Rgb{255, 255, 255})) << c.scale;
      EXPECT_EQ(frontPixel(cx, 200 + sign * c.inside), (Rgb{255, 255, 255})) << c.scale;
      EXPECT_EQ(frontPixel(cx + sign * c.outside, 200), (Rgb{0, 0, 0})) << c.scale;
      EXPECT_EQ(frontPixel(cx, 200 + sign * c.outside), (Rgb{0, 0, 0})) << c.scale;
    }
    EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
    x += 50;
  }
}

TEST_F(ParticleDraw, UsesWhateverColourIsCurrent) {
  Particle p;
  p.radius = 5.0f;
  p.position = {300.5f, 300.5f};
  ofSetColor(200, 40, 10, 255);
  p.draw(1.0f);
  EXPECT_EQ(frontPixel(300, 300), (Rgb{200, 40, 10}));
}

}  // namespace
