// Outline forcing: the point list scaled by the window width, the exact single-precision bound
// behind the fast distance test, and the fast stepping compared bit for bit with the plain one on
// many random fields, including points on the exact float neighbours of the 150-pixel boundary.
#include "outline_forcing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

#include "core/clock.h"
#include "core/random.h"
#include "fake_window.h"

namespace {

using camp::testing::sizeWindow;

ofxCvBlob blobOf(std::vector<glm::vec3> points) {
  ofxCvBlob b;
  b.points = std::move(points);
  b.pointCount = static_cast<int>(b.points.size());
  return b;
}

class PointListTest : public ::testing::Test {
 protected:
  void SetUp() override { sizeWindow().set(1920, 1080); }
};

TEST_F(PointListTest, BothAxesScaleByWindowWidthTimesTheReciprocalOfCaptureWidth) {
  struct Case {
    int width;
    glm::vec3 point;
    glm::vec2 expected;
  };
  const Case cases[] = {
      {2560, {318, 238, 0}, {2544, 1904}},
      {2560, {1, 180, 0}, {8, 1440}},
      {1920, {318, 238, 0}, {1908, 1428}},
      {3840, {318, 238, 0}, {3816, 2856}},
      {2048, {9, 0, 0}, {57.600002f, 0}},
      {0, {318, 238, 0}, {0, 0}},
      {0, {1, 1, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    sizeWindow().set(c.width, 1440);
    std::vector<glm::vec2> list;
    buildPointList({blobOf({c.point})}, 1, 320, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(list[0].x), std::bit_cast<std::uint32_t>(c.expected.x)) << c.width;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(list[0].y), std::bit_cast<std::uint32_t>(c.expected.y)) << c.width;
  }
  // The reciprocal matters: a division would land a float lower.
  EXPECT_EQ(2048.0f * 9.0f / 320.0f, 57.599998f);
  EXPECT_NE(57.599998f, 57.600002f);
}

TEST_F(PointListTest, OutlinesFollowEachOtherInOrderAndNothingIsMerged) {
  const std::vector<ofxCvBlob> blobs = {
      blobOf({{10, 20, 0}, {30, 40, 7}}),
      blobOf({{30, 40, 0}}),  // also in the first outline: it counts twice
      blobOf({{50, 60, 0}}),  // beyond nBlobs: not read
  };
  std::vector<glm::vec2> list = {{-1, -1}, {-2, -2}, {-3, -3}, {-4, -4}};  // last frame's points
  buildPointList(blobs, 2, 320, list);
  const std::vector<glm::vec2> expected = {{60, 120}, {180, 240}, {180, 240}};
  EXPECT_EQ(list, expected);

  buildPointList(blobs, 0, 320, list);
  EXPECT_TRUE(list.empty());
  // A count larger than the blobs held reads only what is there.
  buildPointList(blobs, 11, 320, list);
  EXPECT_EQ(list.size(), 4u);
}

TEST_F(PointListTest, AFrameWithTheSameOutlinesRebuildsTheSameListInTheSameStorage) {
  const std::vector<ofxCvBlob> blobs = {blobOf({{10, 20, 0}, {30, 40, 0}, {318, 1, 0}})};
  std::vector<glm::vec2> list;
  buildPointList(blobs, 1, 320, list);
  const std::vector<glm::vec2> first = list;
  const glm::vec2* storage = list.data();
  buildPointList(blobs, 1, 320, list);
  EXPECT_EQ(list, first);
  EXPECT_EQ(list.data(), storage);
}

TEST(RepelBound, SquaredBoundAgreesWithTheSquareRootTestForEveryFloatAroundIt) {
  auto agrees = [](float s) { return (std::sqrt(s) < kRepelRadius) == (s < kRepelSquaredBound); };
  const std::uint32_t centre = std::bit_cast<std::uint32_t>(kRepelSquaredBound);
  // The flip itself: the bound's lower neighbour passes, the bound does not.
  EXPECT_LT(std::sqrt(std::nextafter(kRepelSquaredBound, 0.0f)), kRepelRadius);
  EXPECT_FALSE(std::sqrt(kRepelSquaredBound) < kRepelRadius);
  EXPECT_FALSE(std::sqrt(22499.998046875f) < kRepelRadius);  // below 22500, yet its root is 150
  // Every float within four million steps of the bound (the square root is monotonic, so the
  // answer cannot flip again farther out).
  std::uint64_t mismatches = 0;
  for (std::uint32_t bits = centre - (1u << 22); bits != centre + (1u << 22); ++bits) {
    mismatches += agrees(std::bit_cast<float>(bits)) ? 0 : 1;
  }
  EXPECT_EQ(mismatches, 0u);
  const float inf = std::numeric_limits<float>::infinity();
  for (float s : {0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), 1.0f, 22500.0f, 22501.0f,
                  std::numeric_limits<float>::max(), inf, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(agrees(s)) << s;
  }
}

// Random fields of particles and points, stepped by both paths from the same start.
// Run once with each kernel: eight lanes in one AVX register, and two SSE2 halves.
class FastAgainstPlain : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !ParticleStepper::cpuHasWideLanes()) GTEST_SKIP() << "no AVX on this processor";
    sizeWindow().set(1920, 1080);
    of::testing::setFixedElapsedTimeMillis(987654);
  }
  void TearDown() override { of::testing::setFixedElapsedTimeMillis(std::nullopt); }

  std::mt19937 rng{20240611};
  float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  Particle randomParticle() {
    Particle p;
    p.position = {uniform(-200, 2100), uniform(-200, 1300)};
    p.velocity = {uniform(-4, 4), uniform(-4, 4)};
    p.damping = uniform(0.97f, 0.99f);
    p.noiseSeed = {uniform(-1000, 1000), uniform(-1000, 1000)};
    p.radius = uniform(3, 5);
    p.repelForce = {uniform(-1, 1), uniform(-1, 1)};  // stale: must be rebuilt
    return p;
  }

  // Points that test the edges of the rule around particle `near`: its own position, the exact
  // float neighbours of 150 on an axis and of the (90, 120) diagonal, and points a hair inside.
  void addBoundaryPoints(const Particle& near, std::vector<glm::vec2>& points) {
    const glm::vec2 c = near.position;
    points.push_back(c);
    for (float d : {150.0f, std::nextafter(150.0f, 0.0f), std::nextafter(150.0f, 200.0f),
                    std::nextafter(std::nextafter(150.0f, 0.0f), 0.0f)}) {
      points.push_back({c.x + d, c.y});
      points.push_back({c.x - d, c.y});
      points.push_back({c.x, c.y + d});
      points.push_back({c.x, c.y - d});
    }
    for (float step : {-2.0f, -1.0f, 0.0f, 1.0f, 2.0f}) {
      const float dx = std::nextafter(90.0f, 90.0f + step);
      const float dy = step == 0 ? 120.0f : std::nextafter(120.0f, 120.0f - step);
      points.push_back({c.x + dx, c.y + dy});
      points.push_back({c.x - dx, c.y - dy});
    }
  }

  // An outline-like chain: a wandering closed loop of small steps.
  void addOutline(int count, std::vector<glm::vec2>& points) {
    glm::vec2 centre{uniform(0, 1920), uniform(0, 1440)};
    const float radius = uniform(20, 400);
    for (int i = 0; i < count; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
      const float r = radius * (1.0f + 0.2f * std::sin(7.0f * angle)) + uniform(-6, 6);
      points.push_back(
          {std::round(centre.x + r * std::cos(angle)), std::round(centre.y + r * std::sin(angle))});
    }
  }

  // A particle on a 1/1024 grid below 100, where adding an exact boundary offset is exact.
  Particle onExactGrid() {
    Particle p = randomParticle();
    p.position = {static_cast<float>(pick(0, 102400)) / 1024.0f,
                  static_cast<float>(pick(0, 102400)) / 1024.0f};
    return p;
  }

  // The fast path with this run's kernel.
  ParticleStepper stepper() const {
    ParticleStepper s;
    s.setWideLanes(GetParam());
    return s;
  }

  // Repels every particle with both paths and compares the results bit for bit.
  void expectRepelAlike(std::vector<Particle> plain, const std::vector<glm::vec2>& points) const {
    std::vector<Particle> fast = plain;
    for (Particle& p : plain) p.repel(points);
    stepper().repelParticles(fast, points);
    expectSameBits(fast, plain, "repel");
  }

  static void expectSameBits(const std::vector<Particle>& a, const std::vector<Particle>& b,
                             const char* what) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(Particle)), 0)
          << what << ": particle " << i << " repel (" << a[i].repelForce.x << ", " << a[i].repelForce.y
          << ") vs (" << b[i].repelForce.x << ", " << b[i].repelForce.y << ")";
    }
  }
};

TEST_P(FastAgainstPlain, RandomFieldsGiveIdenticalBitsFrameAfterFrame) {
  ParticleStepper fastPath = stepper();
  int pointsCounted = 0;
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<Particle> plain(static_cast<std::size_t>(pick(1, 60)));
    for (Particle& p : plain) p = randomParticle();
    std::vector<glm::vec2> points;
    const int outlines = pick(0, 4);
    for (int i = 0; i < outlines; ++i) addOutline(pick(1, 300), points);
    for (int i = pick(0, 3); i > 0; --i)
      addBoundaryPoints(plain[static_cast<std::size_t>(pick(0, (int)plain.size() - 1))], points);
    // Shuffle part of the list so that near and far points interleave in the blocks.
    if (trial % 3 == 0) std::shuffle(points.begin(), points.end(), rng);
    std::vector<Particle> fast = plain;
    const float speed = uniform(-1, 3);
    const float noise = uniform(-1, 3);
    for (int frame = 0; frame < 3; ++frame) {
      stepParticlesPlain(plain, points, speed, noise);
      fastPath.stepParticles(fast, points, speed, noise);
      expectSameBits(fast, plain, "step");
    }
    for (const Particle& p : plain) pointsCounted += p.repelForce != glm::vec2(0, 0);
  }
  EXPECT_GT(pointsCounted, 1000);  // the fields really push
}

// Offsets (dx, dy) whose squared distance, as the particle computes it, is exactly the bound
// moved by -3 .. +3 float steps: the points the distance test must split correctly. Both parts
// are multiples of 1/1024, so adding them to a coordinate of the same grid below 100 is exact.
std::vector<std::pair<glm::vec2, int>> exactBoundaryOffsets() {
  std::vector<std::pair<glm::vec2, int>> offsets;
  for (int steps = -3; steps <= 3; ++steps) {
    float target = kRepelSquaredBound;
    for (int i = 0; i < std::abs(steps); ++i) target = std::nextafter(target, steps < 0 ? 0.0f : 1e9f);
    int found = 0;
    for (int i = 1; i < 2000 && found < 3; ++i) {
      const float dx = 150.0f - static_cast<float>(i) / 1024.0f;
      const volatile float a = dx * dx;
      const float guess = std::round(std::sqrt(target - a) * 1024.0f);
      for (float k = guess - 2; k <= guess + 2; k += 1) {
        const float dy = k / 1024.0f;
        const volatile float b = dy * dy;
        const volatile float s = a + b;
        if (s == target) {
          offsets.push_back({{dx, dy}, steps});
          ++found;
          break;
        }
      }
    }
  }
  return offsets;
}

TEST_P(FastAgainstPlain, PointsOnTheExactFloatNeighboursOfTheBoundaryAreSplitAlike) {
  const auto offsets = exactBoundaryOffsets();
  ASSERT_GE(offsets.size(), 7u * 3u);
  // Particles on coordinates where adding an offset of about 150 is exact, so the particle sees
  // exactly the squared distance the offset was built for.
  std::vector<Particle> plain;
  std::vector<glm::vec2> points;
  int counted = 0;
  for (int i = 0; i < 24; ++i) {
    const Particle p = onExactGrid();
    for (const auto& [d, steps] : offsets) {
      for (glm::vec2 o : {d, -d, glm::vec2(d.y, -d.x), glm::vec2(-d.y, d.x)}) {
        const glm::vec2 q = p.position + o;
        ASSERT_EQ(q - p.position, o);
        Particle alone = p;
        alone.repel({q});
        const bool pushes = alone.repelForce != glm::vec2(0, 0);
        EXPECT_EQ(pushes, steps < 0) << "offset " << o.x << ", " << o.y << " at " << steps << " steps";
        counted += pushes;
        points.push_back(q);
      }
    }
    plain.push_back(p);
  }
  EXPECT_GT(counted, 0);
  std::shuffle(points.begin(), points.end(), rng);
  expectRepelAlike(plain, points);
}

TEST_P(FastAgainstPlain, RunsOfPointsJustWithinReachOnOneSideStillPush) {
  // Long runs of one repeated point fill whole runs of the list on one side of a particle, so
  // nothing else in their stretch of the list is near it; each must still be counted.
  const auto offsets = exactBoundaryOffsets();
  std::vector<Particle> plain;
  std::vector<glm::vec2> points;
  for (int i = 0; i < 12; ++i) {
    const Particle p = onExactGrid();
    for (const auto& [d, steps] : offsets) {
      for (glm::vec2 o : {d, -d, glm::vec2(d.y, -d.x), glm::vec2(-d.y, d.x)}) {
        points.insert(points.end(), 64, p.position + o);
      }
    }
    plain.push_back(p);
  }
  expectRepelAlike(plain, points);
  for (Particle& p : plain) {
    p.repel(points);
    EXPECT_NE(p.repelForce, glm::vec2(0, 0));
  }
}

TEST_P(FastAgainstPlain, BoundaryNeighboursAloneGiveIdenticalPushes) {
  // Many particles, each with its own boundary points, all in one list: every group meets them.
  std::vector<Particle> plain(203);
  std::vector<glm::vec2> points;
  for (Particle& p : plain) {
    p = randomParticle();
    addBoundaryPoints(p, points);
  }
  expectRepelAlike(plain, points);
}

TEST_P(FastAgainstPlain, NonFinitePositionsAndPointsGiveIdenticalPushes) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Particle> plain(40);
  for (Particle& p : plain) p = randomParticle();
  plain[3].position = {nan, 500};
  plain[11].position = {inf, 500};
  plain[12].position = {-inf, -inf};
  plain[20].position = {3e38f, -3e38f};
  std::vector<glm::vec2> points;
  addOutline(200, points);
  for (const Particle& p : plain) points.push_back(p.position + glm::vec2(10, -10));
  points.insert(points.begin() + 17, {nan, 100});
  points.insert(points.begin() + 50, {inf, inf});
  points.insert(points.begin() + 90, {-3e38f, 3e38f});
  expectRepelAlike(plain, points);
}

TEST_P(FastAgainstPlain, AnEmptyListLeavesEveryPushAtZeroAndOnlyDampsAndAddsNoise) {
  ParticleStepper fastPath = stepper();
  std::vector<Particle> plain(750);
  for (Particle& p : plain) p = randomParticle();
  std::vector<Particle> fast = plain;
  const std::vector<Particle> before = plain;
  stepParticlesPlain(plain, {}, 1.0f, 0.0f);
  fastPath.stepParticles(fast, {}, 1.0f, 0.0f);
  expectSameBits(fast, plain, "empty");
  for (std::size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(plain[i].repelForce, glm::vec2(0, 0));
    EXPECT_EQ(plain[i].velocity.x, before[i].velocity.x * before[i].damping);
  }
}

TEST_P(FastAgainstPlain, AWholeFrameAtFullSizeGivesIdenticalBits) {
  // The size of a busy frame: 750 particles and ten outlines of two thousand points.
  ParticleStepper fastPath = stepper();
  std::vector<Particle> plain(750);
  for (Particle& p : plain) p = randomParticle();
  std::vector<glm::vec2> points;
  for (int i = 0; i < 10; ++i) addOutline(2000, points);
  std::vector<Particle> fast = plain;
  stepParticlesPlain(plain, points, 2.5f, 0.255f);
  fastPath.stepParticles(fast, points, 2.5f, 0.255f);
  expectSameBits(fast, plain, "full frame");
}

TEST_P(FastAgainstPlain, ParticlesThatAreResetTakeTheSameDrawsInTheSameOrder) {
  // Lost particles among ordinary ones, and values of speed and noise that lose many more: both
  // paths must reset the same particles, in vector order, from the same random sequence.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float speeds[] = {2.5f, nan, 1e9f, -1e30f, inf, 1.0f};
  const float noises[] = {0.255f, 0.255f, nan, inf, 3.0f, -2.0f};
  ParticleStepper fastPath = stepper();
  int resets = 0;
  for (int trial = 0; trial < 60; ++trial) {
    std::vector<Particle> plain(static_cast<std::size_t>(pick(1, 80)));
    for (Particle& p : plain) {
      p = randomParticle();
      switch (pick(0, 7)) {
        case 0:
          p.position.x = nan;
          break;
        case 1:
          p.velocity.y = -inf;
          break;
        case 2:
          p.position = {uniform(3e4f, 1e9f), uniform(-1e9f, -2e4f)};  // beyond 16 sizes
          break;
        case 3:
          p.position.y = uniform(1e3f, 1.8e4f);  // may come back by one height
          break;
        default:
          break;
      }
    }
    std::vector<glm::vec2> points;
    for (int i = pick(0, 2); i > 0; --i) addOutline(pick(1, 200), points);
    std::vector<Particle> fast = plain;
    const float speed = speeds[trial % 6];
    const float noise = noises[trial / 6 % 6];
    for (int frame = 0; frame < 3; ++frame) {
      // The same scripted sequence for each path; each counts what it drew.
      std::uint32_t state = 12345u + static_cast<std::uint32_t>(trial * 7 + frame);
      int drawsPlain = 0;
      of::testing::setRandomSource([&] {
        ++drawsPlain;
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 1) % RAND_MAX;
      });
      stepParticlesPlain(plain, points, speed, noise);
      state = 12345u + static_cast<std::uint32_t>(trial * 7 + frame);
      int drawsFast = 0;
      of::testing::setRandomSource([&] {
        ++drawsFast;
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 1) % RAND_MAX;
      });
      fastPath.stepParticles(fast, points, speed, noise);
      of::testing::setRandomSource(nullptr);
      ASSERT_EQ(drawsFast, drawsPlain) << "trial " << trial << ", frame " << frame;
      expectSameBits(fast, plain, "step with resets");
      resets += drawsPlain / 8;
      // Whatever was loaded, every particle ends its update finite.
      for (const Particle& p : plain) {
        ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y)) << "trial " << trial;
      }
    }
  }
  EXPECT_GT(resets, 1000);
}

INSTANTIATE_TEST_SUITE_P(Kernels, FastAgainstPlain, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Avx" : "Sse2";
                         });

}  // namespace
