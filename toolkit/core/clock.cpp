// The elapsed-time clock on the monotonic clock, and the frame timer.
#include "core/clock.h"

#include <chrono>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point timeBase = Clock::now();
// While this holds a value, it replaces the elapsed time but not the system tick or the frame
// timer.
std::optional<std::uint64_t> fixedMillis;

std::int64_t nowNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}
}  // namespace

void ofResetElapsedTime() { timeBase = Clock::now(); }

std::uint64_t ofGetElapsedTimeMicros() {
  if (fixedMillis) return *fixedMillis * 1000;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - timeBase).count());
}

std::uint64_t ofGetElapsedTimeMillis() {
  if (fixedMillis) return *fixedMillis;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - timeBase).count());
}

// Dividing in double leaves a single rounding to float, at the end.
float ofGetElapsedTimef() { return static_cast<float>(static_cast<double>(ofGetElapsedTimeMicros()) / 1e6); }

std::uint64_t ofGetSystemTimeMillis() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

void of::testing::setFixedElapsedTimeMillis(std::optional<std::uint64_t> millis) { fixedMillis = millis; }

void ofFrameTimer::setPeriodicEvent(std::int64_t nanoseconds) {
  // At 60 frames a second, 16666666 ns becomes 166666 units, and the wake time lies 16666600 ns
  // ahead.
  period100ns_ = nanoseconds / 100;
  wakeNanos_ = nowNanos() + period100ns_ * 100;
}

void ofFrameTimer::waitNext() {
  if (period100ns_ <= 0) return;
  std::int64_t now = nowNanos();
  if (now < wakeNanos_) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(wakeNanos_ - now));
    now = nowNanos();
  }
  // Counting from the planned wake time keeps oversleeping from adding up. With a 10 ms period, a
  // wake time of 100 and now at 125, 110 is already past, so the next is 135.
  wakeNanos_ += period100ns_ * 100;
  if (wakeNanos_ < now) wakeNanos_ = now + period100ns_ * 100;
}
