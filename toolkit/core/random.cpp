// ofRandom and friends over rand().
#include "core/random.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/clock.h"
#include "core/runner.h"

namespace {
// Turns integer draws into floats: the one-argument and fixed-range functions all go through the
// two-argument ofRandom, which scales one draw() into its range. An empty scriptedSource means
// rand(), whose seed has no effect on scripted draws.
std::function<int()> scriptedSource;

int draw() { return scriptedSource ? scriptedSource() : std::rand(); }
}  // namespace

void ofSeedRandom() { std::srand(static_cast<unsigned>(ofGetSystemTimeMillis())); }

void ofSeedRandom(unsigned seed) { std::srand(seed); }

void ofInitRandomEngine() { ofSeedRandom(); }

float ofRandom(float x, float y) {
  float low = x < y ? x : y;
  float high = x < y ? y : x;
  // Adding 1 in double avoids integer overflow and keeps u below 1.
  double u = static_cast<double>(draw()) / (static_cast<double>(RAND_MAX) + 1.0);
  // For ofRandom(5, 2) and u = 0.5 this gives 2 + 3 * 0.5 = 3.5. Equal arguments give that same
  // value.
  float r = static_cast<float>(static_cast<double>(low) + (static_cast<double>(high) - low) * u);
  // Rounding to float may reach the upper bound; it is excluded.
  if (r >= high && high > low) r = std::nextafter(high, low);
  if (r < low) r = low;
  return r;
}

float ofRandom(float max) { return ofRandom(0.f, max); }
float ofRandomf() { return ofRandom(-1.f, 1.f); }
float ofRandomuf() { return ofRandom(0.f, 1.f); }
float ofRandomWidth() { return ofRandom(0.f, static_cast<float>(ofGetWidth())); }
float ofRandomHeight() { return ofRandom(0.f, static_cast<float>(ofGetHeight())); }

void of::testing::setRandomSource(std::function<int()> source) { scriptedSource = std::move(source); }
