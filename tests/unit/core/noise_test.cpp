// The simplex noise: its strength and smoothness at the float millisecond times of a long run, its
// values at arguments it cannot resolve, and the batch (AVX, or one by one) against the scalar
// function, bit for bit, on many random arguments, large times included.
#include "core/noise.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float kHour = 3600.0f * 1000.0f;

TEST(Noise, KeepsItsStrengthAndSmoothnessAtEveryRunTime) {
  struct Case {
    const char* what;
    double millis;
  };
  const Case cases[] = {{"start", 0},
                        {"1 h", 1 * kHour},
                        {"5 h", 5 * kHour},
                        {"13 h", 13 * kHour},
                        {"48 h", 48 * kHour},
                        {"30 days", 30 * 24 * double(kHour)},
                        {"a year", 365 * 24 * double(kHour)}};
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> seed(-1000.0f, 1000.0f);
  for (const Case& c : cases) {
    const float t = static_cast<float>(c.millis);  // the clock as the particle reads it
    double sum = 0;
    float largest = 0;
    float steepest = 0;
    for (int i = 0; i < 1000; ++i) {
      const float s = seed(rng);
      const float v = ofSignedNoise(s, t);
      ASSERT_TRUE(std::isfinite(v)) << c.what;
      ASSERT_LE(std::fabs(v), 1.0f) << c.what;
      sum += std::fabs(v);
      largest = std::max(largest, std::fabs(v));
      // Nearby arguments, nearby values: a hundredth of a unit along the seed.
      steepest = std::max(steepest, std::fabs(ofSignedNoise(s + 0.01f, t) - v));
      EXPECT_FLOAT_EQ(ofNoise(s, t), v * 0.5f + 0.5f);
    }
    EXPECT_GT(sum / 1000, 0.3) << c.what;
    EXPECT_GT(largest, 0.7f) << c.what;
    EXPECT_LT(steepest, 0.1f) << c.what;
  }
}

TEST(Noise, IsAFunctionOfItsArgumentsThatVariesOverAboutOneUnit) {
  // The same arguments give the same value, whatever was asked in between.
  const float first = ofSignedNoise(12.5f, 4.0e7f);
  ofSignedNoise(-3.0f, 99.0f);
  EXPECT_EQ(ofSignedNoise(12.5f, 4.0e7f), first);
  // Values a unit apart are practically unrelated; a few thousandths apart they nearly agree.
  std::mt19937 rng(99);
  std::uniform_real_distribution<float> coord(-1000.0f, 1000.0f);
  double apart = 0;
  double near = 0;
  for (int i = 0; i < 2000; ++i) {
    const float x = coord(rng);
    const float y = coord(rng) + 2.0e8f;
    apart += std::fabs(ofSignedNoise(x + 1.0f, y) - ofSignedNoise(x, y));
    near += std::fabs(ofSignedNoise(x + 0.002f, y) - ofSignedNoise(x, y));
  }
  EXPECT_GT(apart / 2000, 0.3);
  EXPECT_LT(near / 2000, 0.01);
}

TEST(Noise, ArgumentsBeyondTheLatticeGiveZeroAndNaNGivesNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (float big : {inf, -inf, 1e30f, -1e30f, std::numeric_limits<float>::max(), 0x1p51f}) {
    EXPECT_EQ(ofSignedNoise(big, 3.5f), 0.0f) << big;
    EXPECT_EQ(ofSignedNoise(3.5f, big), 0.0f) << big;
    EXPECT_EQ(ofNoise(big, 3.5f), 0.5f) << big;
  }
  EXPECT_TRUE(std::isnan(ofSignedNoise(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(ofSignedNoise(1.0f, nan)));
  EXPECT_TRUE(std::isnan(ofSignedNoise(nan, inf)));
  // Still resolved, and still noise, far beyond any run: 2^40 ms is about 35 years.
  EXPECT_NE(ofSignedNoise(0.3f, 0x1p40f), 0.0f);
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Random arguments: seeds and times of every size a run reaches and far beyond, lattice points,
// halves, signed zeros, neighbours of integers, and values the lattice cannot resolve.
std::vector<float> randomArguments(std::mt19937& rng, std::size_t count) {
  std::uniform_real_distribution<float> seed(-1000.0f, 1000.0f);
  std::uniform_real_distribution<float> exponent(-30.0f, 60.0f);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> whole(-3000000, 3000000);
  const float specials[] = {0.0f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max(),
                            0x1p49f,
                            0x1p50f,
                            -0x1p49f,
                            45837112.0f,
                            2592000000.0f};
  std::vector<float> out;
  for (std::size_t i = 0; i < count; ++i) {
    switch (kind(rng)) {
      case 0:
      case 1:
      case 2:
        out.push_back(seed(rng));
        break;
      case 3:
      case 4:
      case 5: {  // a float millisecond count, from a second to ten thousand years
        const float e = std::uniform_real_distribution<float>(3.0f, 15.5f)(rng);
        out.push_back(std::pow(10.0f, e));
        break;
      }
      case 6: {
        const float e = exponent(rng);
        out.push_back((rng() & 1 ? 1.0f : -1.0f) * std::exp2(e));
        break;
      }
      case 7: {  // integers and their neighbours, where the floor turns
        const float w = static_cast<float>(whole(rng));
        const int side = static_cast<int>(rng() % 3);
        out.push_back(side == 0 ? w : std::nextafter(w, side == 1 ? -1e30f : 1e30f));
        break;
      }
      case 8:
        out.push_back(static_cast<float>(whole(rng)) * 0.5f);
        break;
      default:
        out.push_back(specials[rng() % std::size(specials)]);
    }
  }
  return out;
}

class NoiseBatch : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !ofNoiseHasWideLanes()) GTEST_SKIP() << "no AVX on this processor";
  }
};

TEST_P(NoiseBatch, GivesTheScalarBitsOnManyRandomArguments) {
  std::mt19937 rng(20261221);
  const std::size_t n = 400000;
  const std::vector<float> xs = randomArguments(rng, n);
  const std::vector<float> ys = randomArguments(rng, n);
  std::vector<float> out(n);
  ofSignedNoiseBatch(xs.data(), ys.data(), out.data(), n, GetParam());
  int mismatches = 0;
  int resolved = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const float expected = ofSignedNoise(xs[i], ys[i]);
    resolved += expected != 0.0f && !std::isnan(expected);
    if (bits(out[i]) != bits(expected) && ++mismatches <= 10) {
      ADD_FAILURE() << "at (" << xs[i] << ", " << ys[i] << "): batch " << out[i] << ", scalar " << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(resolved, static_cast<int>(n / 2));
}

TEST_P(NoiseBatch, EveryLengthAndTailAgrees) {
  // The particle step's own arguments: seeds and the clock of a run of 13 hours, one to a few
  // lookups past a multiple of the lane count.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> seed(-1000.0f, 1000.0f);
  for (std::size_t n = 0; n <= 19; ++n) {
    std::vector<float> xs(n);
    std::vector<float> ys(n);
    for (std::size_t i = 0; i < n; ++i) {
      xs[i] = seed(rng);
      ys[i] = 13 * kHour + static_cast<float>(i / 2) * 4.0f;
    }
    std::vector<float> out(n + 1, 12345.0f);
    ofSignedNoiseBatch(xs.data(), ys.data(), out.data(), n, GetParam());
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(bits(out[i]), bits(ofSignedNoise(xs[i], ys[i]))) << n;
    EXPECT_EQ(out[n], 12345.0f) << "wrote past the end at length " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, NoiseBatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Avx" : "OneByOne";
                         });

}  // namespace
