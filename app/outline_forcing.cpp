// Building the frame's point list and stepping the particles through it.
//
// The fast repel keeps every particle's sum exactly as Particle::repel forms it: each SIMD lane is
// one particle, the points are visited in list order, and a point that is out of reach adds +0.0f,
// which leaves any sum unchanged (a sum that starts at +0.0f can never become -0.0f). Work is saved
// only where no point can count: runs of consecutive list points (blocks, and spans of blocks)
// whose bounding box is far from a whole group of nearby particles are passed over unread. The
// arithmetic runs in SSE2, or in AVX where the processor has it; it uses no threads. The noise of
// the update is taken in one batch (core/noise), which gives the scalar lookup's bits.
#include "outline_forcing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "core/clock.h"
#include "core/noise.h"
#include "core/runner.h"

void buildPointList(const std::vector<ofxCvBlob>& blobs, int nBlobs, int captureWidth,
                    std::vector<glm::vec2>& pointList) {
  pointList.clear();
  // Without a capture width there is nothing to scale from; the list stays empty.
  if (nBlobs <= 0 || captureWidth <= 0) return;
  const std::size_t count = std::min(static_cast<std::size_t>(nBlobs), blobs.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += blobs[i].points.size();
  pointList.reserve(total);

  // The width cannot change during the loop, so it is asked once.
  const float width = static_cast<float>(ofGetWidth());
  const float r = 1.0f / static_cast<float>(captureWidth);
  for (std::size_t i = 0; i < count; ++i) {
    for (const glm::vec3& p : blobs[i].points) pointList.emplace_back((width * p.x) * r, (width * p.y) * r);
  }
}

void stepParticlesPlain(std::vector<Particle>& particles, const std::vector<glm::vec2>& pointList,
                        float speed, float noise) {
  for (Particle& particle : particles) {
    const std::vector<glm::vec2> copy = pointList;  // each particle works on its own copy
    particle.repel(copy);
    particle.update(speed, noise);
  }
}

namespace {

constexpr std::size_t kLanes = 8;
constexpr std::size_t kBlockSize = 16;  // points per block
constexpr std::size_t kSpanSize = 16;   // blocks per span
// A block is skipped when it lies at least this far from the group on one axis. The margin above
// kRepelRadius absorbs the rounding of that one subtraction: a float difference of 151 or more
// means every exact point-to-particle difference on that axis exceeds 150, so its float square is
// at least 22500 and the point cannot pass the distance test.
constexpr float kSkipMargin = kRepelRadius + 1.0f;

constexpr float kInf = std::numeric_limits<float>::infinity();

// Whether no point inside box b can be within reach of any particle inside box g. Written as
// "some axis is far" so that a NaN difference never counts as far.
bool farApart(const ParticleStepper::Block& b, const ParticleStepper::Block& g) {
  return b.minX - g.maxX >= kSkipMargin || g.minX - b.maxX >= kSkipMargin || b.minY - g.maxY >= kSkipMargin ||
         g.minY - b.maxY >= kSkipMargin;
}

// Interleaves the low ten bits of a and b, so that nearby cells get nearby keys.
std::uint32_t interleave(std::uint32_t a, std::uint32_t b) {
  std::uint32_t key = 0;
  for (int bit = 0; bit < 10; ++bit) {
    key |= ((a >> bit) & 1u) << (2 * bit);
    key |= ((b >> bit) & 1u) << (2 * bit + 1);
  }
  return key;
}

// A coordinate's cell of 32 pixels, in 0..1023; NaN goes to cell 0, far values to the border.
std::uint32_t cellOf(float v) {
  float c = v / 32.0f + 512.0f;
  if (!(c >= 0.0f)) c = 0.0f;
  if (c > 1023.0f) c = 1023.0f;
  return static_cast<std::uint32_t>(c);
}

}  // namespace

void ParticleStepper::buildBlocks(const std::vector<glm::vec2>& pointList) {
  blocks_.clear();
  for (std::size_t begin = 0; begin < pointList.size(); begin += kBlockSize) {
    Block b{kInf, -kInf, kInf, -kInf, begin, std::min(begin + kBlockSize, pointList.size())};
    bool unbounded = false;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      const glm::vec2& p = pointList[i];
      if (std::isnan(p.x) || std::isnan(p.y)) unbounded = true;
      b.minX = std::min(b.minX, p.x);
      b.maxX = std::max(b.maxX, p.x);
      b.minY = std::min(b.minY, p.y);
      b.maxY = std::max(b.maxY, p.y);
    }
    // A block with a NaN point is never skipped: the distance tests themselves reject it.
    if (unbounded) b = Block{-kInf, kInf, -kInf, kInf, b.begin, b.end};
    blocks_.push_back(b);
  }
  // Spans of consecutive blocks, so that a group can pass over a far stretch of outline at once.
  spans_.clear();
  for (std::size_t begin = 0; begin < blocks_.size(); begin += kSpanSize) {
    Block span{kInf, -kInf, kInf, -kInf, begin, std::min(begin + kSpanSize, blocks_.size())};
    for (std::size_t i = span.begin; i < span.end; ++i) {
      span.minX = std::min(span.minX, blocks_[i].minX);
      span.maxX = std::max(span.maxX, blocks_[i].maxX);
      span.minY = std::min(span.minY, blocks_[i].minY);
      span.maxY = std::max(span.maxY, blocks_[i].maxY);
    }
    spans_.push_back(span);
  }
}

void ParticleStepper::sortParticles(const std::vector<Particle>& particles) {
  order_.clear();
  for (std::size_t i = 0; i < particles.size(); ++i) {
    const glm::vec2& p = particles[i].position;
    const std::uint64_t key = interleave(cellOf(p.x), cellOf(p.y));
    order_.push_back(key << 32 | static_cast<std::uint64_t>(i));
  }
  std::sort(order_.begin(), order_.end());
}

#if defined(__SSE2__)
namespace {

// The sums of one group of kLanes particles over the candidate blocks, in block order and, within a
// block, point order. Per lane: if (x - px)^2 + (y - py)^2 < bound, add ((px - x) * k, (py - y) * k);
// out of reach, the masked term is +0.0f. In xs/ys the positions, out rx/ry the sums.
void pushGroupSse2(const std::vector<const ParticleStepper::Block*>& candidates, const glm::vec2* points,
                   const float* xs, const float* ys, float* rx, float* ry) {
  const __m128 bound = _mm_set1_ps(kRepelSquaredBound);
  const __m128 factor = _mm_set1_ps(kRepelFactor);
  const __m128 x0 = _mm_loadu_ps(xs), x1 = _mm_loadu_ps(xs + 4);
  const __m128 y0 = _mm_loadu_ps(ys), y1 = _mm_loadu_ps(ys + 4);
  __m128 rx0 = _mm_setzero_ps(), rx1 = _mm_setzero_ps();
  __m128 ry0 = _mm_setzero_ps(), ry1 = _mm_setzero_ps();
  for (const ParticleStepper::Block* b : candidates) {
    for (std::size_t i = b->begin; i < b->end; ++i) {
      const __m128 px = _mm_set1_ps(points[i].x);
      const __m128 py = _mm_set1_ps(points[i].y);
      __m128 dx = _mm_sub_ps(x0, px);
      __m128 dy = _mm_sub_ps(y0, py);
      __m128 near = _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), bound);
      rx0 = _mm_add_ps(rx0, _mm_and_ps(near, _mm_mul_ps(_mm_sub_ps(px, x0), factor)));
      ry0 = _mm_add_ps(ry0, _mm_and_ps(near, _mm_mul_ps(_mm_sub_ps(py, y0), factor)));
      dx = _mm_sub_ps(x1, px);
      dy = _mm_sub_ps(y1, py);
      near = _mm_cmplt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), bound);
      rx1 = _mm_add_ps(rx1, _mm_and_ps(near, _mm_mul_ps(_mm_sub_ps(px, x1), factor)));
      ry1 = _mm_add_ps(ry1, _mm_and_ps(near, _mm_mul_ps(_mm_sub_ps(py, y1), factor)));
    }
  }
  _mm_storeu_ps(rx, rx0);
  _mm_storeu_ps(rx + 4, rx1);
  _mm_storeu_ps(ry, ry0);
  _mm_storeu_ps(ry + 4, ry1);
}

// The same operations on all eight lanes at once, for processors with AVX (chosen at run time).
__attribute__((target("avx"))) void pushGroupAvx(const std::vector<const ParticleStepper::Block*>& candidates,
                                                 const glm::vec2* points, const float* xs, const float* ys,
                                                 float* rx, float* ry) {
  const __m256 bound = _mm256_set1_ps(kRepelSquaredBound);
  const __m256 factor = _mm256_set1_ps(kRepelFactor);
  const __m256 x = _mm256_loadu_ps(xs);
  const __m256 y = _mm256_loadu_ps(ys);
  __m256 sx = _mm256_setzero_ps();
  __m256 sy = _mm256_setzero_ps();
  for (const ParticleStepper::Block* b : candidates) {
    for (std::size_t i = b->begin; i < b->end; ++i) {
      const __m256 px = _mm256_set1_ps(points[i].x);
      const __m256 py = _mm256_set1_ps(points[i].y);
      const __m256 dx = _mm256_sub_ps(x, px);
      const __m256 dy = _mm256_sub_ps(y, py);
      const __m256 s = _mm256_add_ps(_mm256_mul_ps(dx, dx), _mm256_mul_ps(dy, dy));
      const __m256 near = _mm256_cmp_ps(s, bound, _CMP_LT_OS);
      sx = _mm256_add_ps(sx, _mm256_and_ps(near, _mm256_mul_ps(_mm256_sub_ps(px, x), factor)));
      sy = _mm256_add_ps(sy, _mm256_and_ps(near, _mm256_mul_ps(_mm256_sub_ps(py, y), factor)));
    }
  }
  _mm256_storeu_ps(rx, sx);
  _mm256_storeu_ps(ry, sy);
}

}  // namespace
#endif

bool ParticleStepper::cpuHasWideLanes() {
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
  __builtin_cpu_init();  // safe to repeat; needed if asked before static constructors ran
  return __builtin_cpu_supports("avx");
#else
  return false;
#endif
}

void ParticleStepper::repelParticles(std::vector<Particle>& particles,
                                     const std::vector<glm::vec2>& pointList) {
#if !defined(__SSE2__)
  // Without SSE2 the plain loop is the path: it is the reference, so it is identical.
  for (Particle& particle : particles) particle.repel(pointList);
#else
  if (pointList.empty()) {
    for (Particle& particle : particles) particle.repelForce = glm::vec2(0.0f, 0.0f);
    return;
  }
  buildBlocks(pointList);
  sortParticles(particles);

  const std::size_t count = order_.size();
  for (std::size_t first = 0; first < count; first += kLanes) {
    // Lanes past the end repeat the group's last particle; their sums are thrown away.
    std::size_t index[kLanes];
    float xs[kLanes];
    float ys[kLanes];
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      index[lane] = static_cast<std::uint32_t>(order_[std::min(first + lane, count - 1)]);
      xs[lane] = particles[index[lane]].position.x;
      ys[lane] = particles[index[lane]].position.y;
    }
    Block group{xs[0], xs[0], ys[0], ys[0], 0, 0};
    bool bounded = true;
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
      bounded = bounded && std::isfinite(xs[lane]) && std::isfinite(ys[lane]);
      group.minX = std::min(group.minX, xs[lane]);
      group.maxX = std::max(group.maxX, xs[lane]);
      group.minY = std::min(group.minY, ys[lane]);
      group.maxY = std::max(group.maxY, ys[lane]);
    }
    // A group with a particle off the finite plane skips nothing.
    if (!bounded) group = Block{-kInf, kInf, -kInf, kInf, 0, 0};

    candidates_.clear();
    for (const Block& span : spans_) {
      if (farApart(span, group)) continue;
      for (std::size_t i = span.begin; i < span.end; ++i) {
        if (!farApart(blocks_[i], group)) candidates_.push_back(&blocks_[i]);
      }
    }
    // The two kernels do the same single-precision operations in the same order, lane by lane.
    float rx[kLanes];
    float ry[kLanes];
    if (wideLanes_) {
      pushGroupAvx(candidates_, pointList.data(), xs, ys, rx, ry);
    } else {
      pushGroupSse2(candidates_, pointList.data(), xs, ys, rx, ry);
    }
    for (std::size_t lane = 0; lane < kLanes && first + lane < count; ++lane) {
      particles[index[lane]].repelForce = glm::vec2(rx[lane], ry[lane]);
    }
  }
#endif
}

void ParticleStepper::stepParticles(std::vector<Particle>& particles, const std::vector<glm::vec2>& pointList,
                                    float speed, float noise) {
  repelParticles(particles, pointList);
  const std::size_t lookups = 2 * particles.size();
  noiseSeeds_.resize(lookups);
  noiseTimes_.resize(lookups);
  noiseValues_.resize(lookups);
  for (std::size_t k = 0; k < particles.size(); ++k) {
    noiseSeeds_[2 * k] = particles[k].noiseSeed.x;
    noiseTimes_[2 * k] = static_cast<float>(ofGetElapsedTimeMillis());
    noiseSeeds_[2 * k + 1] = particles[k].noiseSeed.y;
    noiseTimes_[2 * k + 1] = static_cast<float>(ofGetElapsedTimeMillis());
  }
  ofSignedNoiseBatch(noiseSeeds_.data(), noiseTimes_.data(), noiseValues_.data(), lookups, wideLanes_);
  // In vector order, as the plain step: a reset draws random numbers and asks the window's size.
  for (std::size_t k = 0; k < particles.size(); ++k) {
    particles[k].updateWithNoise(noiseValues_[2 * k], noiseValues_[2 * k + 1], speed, noise);
  }
}
