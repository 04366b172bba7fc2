// Once warmed up, a frame's outline forcing allocates nothing: the point list keeps its storage
// and the stepper its working buffers. The global allocator is replaced here to count calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "core/clock.h"
#include "fake_window.h"
#include "outline_forcing.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC takes the replaced pair for a mismatch when it inlines them into the same function.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

ofxCvBlob ring(float cx, float cy, float r, int count) {
  ofxCvBlob b;
  for (int i = 0; i < count; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
    b.points.push_back({std::round(cx + r * std::cos(a)), std::round(cy + r * std::sin(a)), 0});
  }
  b.pointCount = count;
  return b;
}

TEST(FrameAllocation, AWarmedUpFrameAllocatesNothing) {
  camp::testing::sizeWindow().set(1920, 1080);
  camp::testing::sizeWindow().logQueries = false;
  of::testing::setFixedElapsedTimeMillis(1000);
  std::vector<Particle> particles(750);
  for (Particle& p : particles) p.reset();
  std::vector<ofxCvBlob> blobs;
  for (int i = 0; i < 10; ++i) blobs.push_back(ring(30.0f + 25.0f * i, 120, 20 + 5.0f * i, 400));
  std::vector<glm::vec2> pointList;
  ParticleStepper stepper;

  buildPointList(blobs, 10, 320, pointList);  // warm-up: storage grows to this frame's size
  stepper.stepParticles(particles, pointList, 2.5f, 0.255f);

  allocations = 0;
  counting = true;
  for (int frame = 0; frame < 5; ++frame) {
    buildPointList(blobs, frame % 2 == 0 ? 10 : 4, 320, pointList);  // same or fewer points
    stepper.stepParticles(particles, pointList, 2.5f, 0.255f);
  }
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  of::testing::setFixedElapsedTimeMillis(std::nullopt);
}

}  // namespace
