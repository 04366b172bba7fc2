// The particle record on its own: the push of the points, the update's noise, damping, wrap and
// move in single precision, and the order of reset's draws. The window is a SizeWindow, the
// clock is frozen and the random draws are scripted where a test needs them.
#include "particle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "core/clock.h"
#include "core/noise.h"
#include "core/random.h"
#include "fake_window.h"

namespace {

using camp::testing::sizeWindow;

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sizeWindow().set(1000, 700);
    of::testing::setFixedElapsedTimeMillis(4321);
  }
  void TearDown() override {
    of::testing::setFixedElapsedTimeMillis(std::nullopt);
    of::testing::setRandomSource(nullptr);
  }

  // A particle that keeps its velocity through an update: damping 1, no push, no noise.
  static Particle coasting(glm::vec2 position, glm::vec2 velocity) {
    Particle p;
    p.position = position;
    p.velocity = velocity;
    p.damping = 1.0f;
    return p;
  }
};

TEST_F(ParticleTest, IsAPlainRecordOfTwelveFloatsAllZeroAtConstruction) {
  static_assert(std::is_trivially_copyable_v<Particle>);
  static_assert(std::is_standard_layout_v<Particle>);
  const Particle p;
  const float zeros[12] = {};
  EXPECT_EQ(std::memcmp(&p, zeros, sizeof zeros), 0);
  EXPECT_EQ(offsetof(Particle, damping), 8 * sizeof(float));
  EXPECT_EQ(offsetof(Particle, noiseSeed), 9 * sizeof(float));
  EXPECT_EQ(offsetof(Particle, radius), 11 * sizeof(float));
}

TEST_F(ParticleTest, RepelSumsOffsetsOfPointsStrictlyInsideTheRadius) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> points;
    glm::vec2 expected;
  };
  const float k = kRepelFactor;
  const Case cases[] = {
      {"exactly 150 to the right", {{650, 500}}, {0, 0}},
      {"exactly 150 on a diagonal (90, 120)", {{590, 620}}, {0, 0}},
      {"149 to the right", {{649, 500}}, {149.0f * k, 0}},
      {"149 above", {{500, 351}}, {0, -149.0f * k}},
      {"at the particle itself", {{500, 500}}, {0, 0}},
      {"two opposite points cancel", {{600, 500}, {400, 500}}, {0, 0}},
      {"far points count nothing, near ones add", {{2000, 2000}, {510, 480}, {-900, 500}}, {10 * k, -20 * k}},
      {"a point listed twice counts twice", {{520, 500}, {520, 500}}, {20 * k + 20 * k, 0}},
      {"an empty list", {}, {0, 0}},
  };
  for (const Case& c : cases) {
    Particle p;
    p.position = {500, 500};
    p.velocity = {1, 2};
    p.repelForce = {7, 7};  // whatever the last frame left is replaced
    p.repel(c.points);
    EXPECT_EQ(p.repelForce.x, c.expected.x) << c.what;
    EXPECT_EQ(p.repelForce.y, c.expected.y) << c.what;
    EXPECT_EQ(p.position, glm::vec2(500, 500)) << c.what;
    EXPECT_EQ(p.velocity, glm::vec2(1, 2)) << c.what;
  }
  EXPECT_NEAR(149.0f * k, 0.0149f, 1e-7f);
}

TEST_F(ParticleTest, RepelThenUpdateMovesAwayFromThePoint) {
  Particle p = coasting({500, 500}, {0, 0});
  p.repel({{649, 500}});
  p.update(1.0f, 0.0f);
  EXPECT_NEAR(p.velocity.x, -0.0149f, 1e-7f);
  EXPECT_EQ(p.velocity.x, -(149.0f * kRepelFactor));
  EXPECT_LT(p.position.x, 500.0f);
}

TEST_F(ParticleTest, UpdateAddsTheNoiseOfTheFrozenClockScaledByTheAmount) {
  of::testing::setFixedElapsedTimeMillis(16777217);  // a float holds it as 16777216
  Particle p;
  p.noiseSeed = {17.3f, 456.5f};
  p.damping = 0.98f;
  p.velocity = {1.5f, -2.0f};
  p.position = {300, 300};
  const float a = ofSignedNoise(17.3f, 16777216.0f);
  const float b = ofSignedNoise(456.5f, 16777216.0f);
  ASSERT_NE(a, 0.0f);
  ASSERT_NE(b, 0.0f);
  ASSERT_NE(a, ofSignedNoise(17.3f, 16777218.0f));  // so the rounding of the time shows

  Particle q = p;
  p.update(1.0f, 0.75f);
  EXPECT_EQ(p.noiseForce, glm::vec2(0.75f * a, 0.75f * b));
  EXPECT_EQ(p.velocity.x, (1.5f * 0.98f - 0.0f) + 0.75f * a);

  q.update(1.0f, -0.75f);  // a negative amount reverses the term
  EXPECT_EQ(q.noiseForce, glm::vec2(-0.75f * a, -0.75f * b));

  Particle quiet = coasting({300, 300}, {1.5f, -2.0f});
  quiet.damping = 0.98f;
  quiet.update(1.0f, 0.0f);
  EXPECT_EQ(quiet.noiseForce, glm::vec2(0, 0));
  EXPECT_EQ(quiet.velocity, glm::vec2(1.5f * 0.98f, -2.0f * 0.98f));
}

TEST_F(ParticleTest, EveryOperationIsRoundedToFloatOnItsOwn) {
  // Values for which rounding once, at the end, would give a different last bit.
  Particle p = coasting({17.3f, 200}, {3.3f, 0});
  p.damping = 0.98765f;
  p.repelForce = {0.00731f, 0};
  p.update(0.0f, 0.0f);
  volatile float product = 3.3f * 0.98765f;
  const float stepwise = product - 0.00731f;
  EXPECT_EQ(p.velocity.x, stepwise);
  EXPECT_NE(p.velocity.x, static_cast<float>(static_cast<double>(3.3f) * static_cast<double>(0.98765f) -
                                             static_cast<double>(0.00731f)));

  Particle q = coasting({17.3f, 200}, {-1.234567f, 0});
  q.update(2.5f, 0.0f);
  volatile float move = 2.5f * -1.234567f;
  EXPECT_EQ(q.position.x, 17.3f + move);
  EXPECT_NE(q.position.x, static_cast<float>(17.3f + 2.5 * static_cast<double>(-1.234567f)));
}

// The wrap on one axis; the other axis rests in the middle of the window.
struct WrapCase {
  const char* what;
  int size;
  float pos, vel, speed;
  float expected;
};

TEST_F(ParticleTest, WrapTestsPositionPlusVelocityStrictlyThenMovesBySpeedTimesVelocity) {
  const WrapCase cases[] = {
      {"exactly at the far edge: no wrap", 800, 799, 1, 1, 800},
      {"just past the far edge", 800, 799, 1.5f, 1, -1 + 1.5f},
      {"exactly at zero: no wrap", 800, 0.5f, -0.5f, 1, 0},
      {"just below zero", 800, 0.5f, -1, 1, 800.5f - 1},
      {"speed above one ends beyond the edge", 800, 799, 0.5f, 2.5f, 800.25f},
      {"speed 0 still wraps", 800, 799, 2, 0, -1},
      {"speed 0 no wrap stays", 800, 400, 3, 0, 400},
      {"negative speed moves against the velocity", 800, 100, 2, -1, 98},
      {"negative speed with the wrap", 800, 799, 2, -1, -3},
      {"far outside comes back one width per update", 800, 5000, 0, 1, 4200},
      {"far below zero", 800, -3000, 0, 1, -2200},
      {"a zero size adds nothing", 0, 10, 1, 1, 11},
      {"a zero size, below zero", 0, -10, 1, 1, -9},
  };
  for (int axis = 0; axis < 2; ++axis) {
    for (const WrapCase& c : cases) {
      const float other = 50;
      Particle p = axis == 0 ? coasting({c.pos, other}, {c.vel, 0}) : coasting({other, c.pos}, {0, c.vel});
      sizeWindow().set(axis == 0 ? c.size : 100, axis == 0 ? 100 : c.size);
      p.update(c.speed, 0.0f);
      EXPECT_EQ(p.position[axis], c.expected) << c.what << " on axis " << axis;
      EXPECT_EQ(p.position[1 - axis], other) << c.what << " on axis " << axis;
    }
  }
}

// After its update a particle that no wrap can bring back starts afresh: a position or velocity
// that is not finite, or a position more than 16 sizes beyond an edge of an axis whose size is
// above 0. Everything else keeps the one jump per axis and update.
TEST_F(ParticleTest, AParticleThatCannotComeBackIsResetAfterItsUpdate) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    int size;
    float pos, vel, speed;
    bool resets;
    float expected;  // the position on the axis when it does not reset
  };
  const Case cases[] = {
      {"a NaN position", 800, nan, 1, 1, true, 0},
      {"an infinite position", 800, inf, 0, 1, true, 0},
      {"an infinite velocity", 800, 400, inf, 1, true, 0},
      {"a NaN velocity held still by speed 0", 800, 400, nan, 0, true, 0},
      {"a NaN speed", 800, 400, 1, nan, true, 0},
      {"a huge speed", 800, 400, 1, 1e9f, true, 0},
      {"a huge negative speed", 800, 400, 1, -1e30f, true, 0},
      {"just beyond 16 widths past the far edge", 800, 14401, 0, 1, true, 0},
      {"at 16 widths past the far edge: one width back", 800, 14400, 0, 1, false, 13600},
      {"just beyond 16 widths below zero", 800, -13601, 0, 1, true, 0},
      {"at 16 widths below zero: one width back", 800, -13600, 0, 1, false, -12800},
      {"a zero size has no far limit", 0, 1e30f, 1, 1, false, 1e30f},
      {"a zero size still resets NaN", 0, nan, 1, 1, true, 0},
  };
  for (int axis = 0; axis < 2; ++axis) {
    for (const Case& c : cases) {
      int draws = 0;
      of::testing::setRandomSource([&draws] {
        ++draws;
        return 0;  // every draw at its lower bound
      });
      const float other = 50;
      Particle p = axis == 0 ? coasting({c.pos, other}, {c.vel, 0}) : coasting({other, c.pos}, {0, c.vel});
      if (c.resets) p.repelForce = {0.5f, 0.5f};  // to show that a reset leaves it
      sizeWindow().set(axis == 0 ? c.size : 100, axis == 0 ? 100 : c.size);
      p.update(c.speed, 0.0f);
      const std::string where = std::string(c.what) + " on axis " + std::to_string(axis);
      if (c.resets) {
        EXPECT_EQ(draws, 8) << where;
        EXPECT_EQ(p.position, glm::vec2(0, 0)) << where;
        EXPECT_EQ(p.velocity, glm::vec2(-4, -4)) << where;
        EXPECT_EQ(p.noiseSeed, glm::vec2(-1000, -1000)) << where;
        EXPECT_EQ(p.damping, 0.97f) << where;
        EXPECT_EQ(p.repelForce, glm::vec2(0.5f, 0.5f)) << where;  // reset leaves the push
      } else {
        EXPECT_EQ(draws, 0) << where;
        EXPECT_EQ(p.position[axis], c.expected) << where;
      }
    }
  }
}

TEST_F(ParticleTest, TheLostTestUsesTheSizeOfTheWrapTestAndAsksNothingMore) {
  // The wrap test sees 800, the jump 100: 14401 - 100 = 14301 is beyond 17 * 800 = 13600.
  sizeWindow().set(800, 600);
  sizeWindow().widthScript = {800, 100};
  of::testing::setRandomSource([] { return 0; });
  Particle p = coasting({14401, 300}, {0, 0});
  p.update(1.0f, 0.0f);
  // The two queries of the wrap, then one of each for the reset's random start.
  EXPECT_EQ(sizeWindow().queries, "WWHWH");
  EXPECT_EQ(p.position, glm::vec2(0, 0));
}

TEST_F(ParticleTest, BeyondACornerBothAxesJumpInTheSameUpdate) {
  sizeWindow().set(800, 600);
  Particle p = coasting({799, 1}, {2, -2});
  p.update(1.0f, 0.0f);
  EXPECT_EQ(p.position, glm::vec2(799 - 800 + 2, 1 + 600 - 2));
}

TEST_F(ParticleTest, SizeIsAskedForEachTestAndAgainForTheJumpXBeforeY) {
  struct Case {
    const char* what;
    glm::vec2 pos, vel;
    std::deque<int> widths;
    const char* queries;
    float expectedX;
  };
  const Case cases[] = {
      {"no wrap: one width query", {400, 300}, {1, 0}, {800}, "WH", 401},
      {"far edge: the jump asks again", {799, 300}, {2, 0}, {800, 1000}, "WWH", 799 - 1000 + 2},
      {"below zero: the jump asks again", {10, 300}, {-20, 0}, {800, 1000}, "WWH", 10 + 1000 - 20},
      // With a negative width both tests hold; the width test comes first and wins.
      {"width test before zero test", {10, 300}, {-20, 0}, {-100, -100}, "WWH", 10 + 100 - 20},
  };
  for (const Case& c : cases) {
    sizeWindow().set(800, 600);
    sizeWindow().widthScript = c.widths;
    Particle p = coasting(c.pos, c.vel);
    p.update(1.0f, 0.0f);
    EXPECT_EQ(sizeWindow().queries, c.queries) << c.what;
    EXPECT_EQ(p.position.x, c.expectedX) << c.what;
  }
  sizeWindow().set(800, 600);
  Particle corner = coasting({799, 599}, {2, 2});
  corner.update(1.0f, 0.0f);
  EXPECT_EQ(sizeWindow().queries, "WWHH");
}

TEST_F(ParticleTest, ResetTakesItsEightDrawsInOrder) {
  // Draw i yields value[i]; each field must come from the draw of its turn with its own bounds.
  const int values[8] = {RAND_MAX / 7, RAND_MAX / 5,  RAND_MAX / 3,  RAND_MAX / 2,
                         RAND_MAX / 9, RAND_MAX / 11, RAND_MAX / 13, RAND_MAX / 17};
  auto drawWith = [](int value, float lo, float hi) {
    of::testing::setRandomSource([value] { return value; });
    return ofRandom(lo, hi);
  };
  const float expected[8] = {
      drawWith(values[0], 0, 1000), drawWith(values[1], 0, 700),       drawWith(values[2], -4, 4),
      drawWith(values[3], -4, 4),   drawWith(values[4], -1000, 1000),  drawWith(values[5], -1000, 1000),
      drawWith(values[6], 3, 5),    drawWith(values[7], 0.97f, 0.99f),
  };
  int next = 0;
  of::testing::setRandomSource([&] { return values[next++ % 8]; });

  Particle p;
  p.noiseForce = {3, 3};
  p.repelForce = {7, 8};
  p.reset();
  EXPECT_EQ(next, 8);
  EXPECT_EQ(p.position, glm::vec2(expected[0], expected[1]));
  EXPECT_EQ(p.velocity, glm::vec2(expected[2], expected[3]));
  EXPECT_EQ(p.noiseSeed, glm::vec2(expected[4], expected[5]));
  EXPECT_EQ(p.radius, expected[6]);
  EXPECT_EQ(p.damping, expected[7]);
  EXPECT_EQ(p.noiseForce, glm::vec2(0, 0));
  EXPECT_EQ(p.repelForce, glm::vec2(7, 8));
}

TEST_F(ParticleTest, ResetDampingSpansTheFloatsNearest097And099) {
  of::testing::setRandomSource([] { return 0; });
  Particle low;
  low.reset();
  EXPECT_EQ(low.damping, 0.97f);
  EXPECT_EQ(low.radius, 3.0f);
  EXPECT_EQ(low.velocity, glm::vec2(-4, -4));
  of::testing::setRandomSource([] { return RAND_MAX; });
  Particle high;
  high.reset();
  EXPECT_LT(high.damping, 0.99f);
  EXPECT_GT(high.damping, 0.989f);
}

}  // namespace
