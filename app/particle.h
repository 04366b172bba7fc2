// One of the small circles that drift over the window: a plain record of twelve floats and the
// four operations that start, push, move and draw it. It knows nothing of the camera or the panel,
// and it keeps no window size of its own: it asks the toolkit every time.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

// A point closer than this (strictly) pushes a particle.
inline constexpr float kRepelRadius = 150.0f;
// The push of one point is its offset from the particle times this factor.
inline constexpr float kRepelFactor = 0.0001f;
// The smallest squared distance s for which sqrtf(s) < kRepelRadius fails: in single precision
// "sqrtf(s) < 150" and "s < kRepelSquaredBound" agree for every float s (22500 itself would let
// 22499.998046875 through, whose square root rounds to 150).
inline constexpr float kRepelSquaredBound = 0x1.5f8ffep+14f;  // 22499.998046875

// Farther than this many window widths (heights) beyond an edge, a particle is taken as lost: a
// window that shrank leaves particles at most a few widths out, which the wrap brings back one width
// per update, but a huge speed or noise value sends them where x - W rounds back to x.
inline constexpr float kLostAfterSizes = 16.0f;

class Particle {
 public:
  glm::vec2 position{0.0f, 0.0f};
  glm::vec2 velocity{0.0f, 0.0f};    // displacement per update at speed 1
  glm::vec2 noiseForce{0.0f, 0.0f};  // the noise term added by the last update
  glm::vec2 repelForce{0.0f, 0.0f};  // the push summed by the last repel; update subtracts it
  float damping = 0.0f;
  glm::vec2 noiseSeed{0.0f, 0.0f};  // first noise coordinate for x and for y; fixed after reset
  float radius = 0.0f;

  // A random start: eight draws, in the order position, velocity, seeds, radius, damping.
  void reset();
  // Rebuilds repelForce from the points closer than kRepelRadius, summed in list order.
  void repel(const std::vector<glm::vec2>& points);
  // Noise, damping and the push make the new velocity; then wrap at the edges and move. A particle
  // that no wrap can bring back (see updateWithNoise) is reset.
  void update(float speed, float noiseAmount);
  // The rest of update once its two noise lookups are done: a for the x component, b for y. A
  // position or velocity that is not finite, or a position more than kLostAfterSizes window widths
  // (heights) beyond an edge, with a size above 0, then resets the particle.
  void updateWithNoise(float a, float b, float speed, float noiseAmount);
  // A circle of radius scale * radius at the position, in the current colour and style.
  void draw(float scale) const;
};

// The fast path and the settings of the piece rely on this exact shape: twelve floats, no more.
static_assert(sizeof(Particle) == 12 * sizeof(float));
