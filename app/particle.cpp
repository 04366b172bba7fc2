// The particle's four operations, in 32-bit floats with one rounding per operation, in the order
// written (the build forbids fused multiply-adds). The fast path in outline_forcing.cpp must
// reproduce repel() bit for bit, so keep the two in step; it shares updateWithNoise.
#include "particle.h"

#include <cmath>

#include "core/clock.h"
#include "core/noise.h"
#include "core/random.h"
#include "core/runner.h"
#include "gl/graphics.h"

void Particle::reset() {
  position.x = ofRandomWidth();
  position.y = ofRandomHeight();
  velocity.x = ofRandom(-4.0f, 4.0f);
  velocity.y = ofRandom(-4.0f, 4.0f);
  noiseForce = glm::vec2(0.0f, 0.0f);
  noiseSeed.x = ofRandom(-1000.0f, 1000.0f);
  noiseSeed.y = ofRandom(-1000.0f, 1000.0f);
  radius = ofRandom(3.0f, 5.0f);
  damping = ofRandom(0.97f, 0.99f);
  // repelForce is left as it is: the next repel rebuilds it.
}

void Particle::repel(const std::vector<glm::vec2>& points) {
  float rx = 0.0f;
  float ry = 0.0f;
  for (const glm::vec2& p : points) {
    const float dx = position.x - p.x;
    const float dy = position.y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < kRepelRadius) {
      rx = rx + (p.x - position.x) * kRepelFactor;
      ry = ry + (p.y - position.y) * kRepelFactor;
    }
  }
  repelForce = glm::vec2(rx, ry);
}

void Particle::update(float speed, float noiseAmount) {
  // The clock is read twice, once per noise lookup; the second reading may be a millisecond on.
  const float t1 = static_cast<float>(ofGetElapsedTimeMillis());
  const float a = ofSignedNoise(noiseSeed.x, t1);
  const float t2 = static_cast<float>(ofGetElapsedTimeMillis());
  const float b = ofSignedNoise(noiseSeed.y, t2);
  updateWithNoise(a, b, speed, noiseAmount);
}

namespace {
// Beyond kLostAfterSizes sizes past either edge of an axis of size w; never for a size of 0 or less.
bool lostOnAxis(float position, float w) {
  if (!(w > 0.0f)) return false;
  const float reach = kLostAfterSizes * w;
  return position < -reach || position > w + reach;
}
}  // namespace

void Particle::updateWithNoise(float a, float b, float speed, float noiseAmount) {
  noiseForce.x = noiseAmount * a;
  noiseForce.y = noiseAmount * b;

  velocity.x = (velocity.x * damping - repelForce.x) + noiseForce.x;
  velocity.y = (velocity.y * damping - repelForce.y) + noiseForce.y;

  // The window is asked again for each test and each jump: nothing of its size is cached. The
  // lost test below uses the width (height) of the wrap test.
  const float w = static_cast<float>(ofGetWidth());
  if (position.x + velocity.x > w) {
    position.x = position.x - static_cast<float>(ofGetWidth());
  } else if (position.x + velocity.x < 0.0f) {
    position.x = position.x + static_cast<float>(ofGetWidth());
  }
  const float h = static_cast<float>(ofGetHeight());
  if (position.y + velocity.y > h) {
    position.y = position.y - static_cast<float>(ofGetHeight());
  } else if (position.y + velocity.y < 0.0f) {
    position.y = position.y + static_cast<float>(ofGetHeight());
  }

  position.x = position.x + speed * velocity.x;
  position.y = position.y + speed * velocity.y;

  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(velocity.x) ||
      !std::isfinite(velocity.y) || lostOnAxis(position.x, w) || lostOnAxis(position.y, h)) {
    reset();
  }
}

void Particle::draw(float scale) const { ofDrawCircle(position.x, position.y, scale * radius); }
