// Elapsed time since the toolkit's time base, and the frame timer that paces the main loop.
// The time base is set once at the first window creation; tests may freeze the clock.
#pragma once

#include <cstdint>
#include <optional>

void ofResetElapsedTime();
std::uint64_t ofGetElapsedTimeMillis();
std::uint64_t ofGetElapsedTimeMicros();
float ofGetElapsedTimef();
// Milliseconds from the system's monotonic tick, the stand-in for a system tick count.
std::uint64_t ofGetSystemTimeMillis();

namespace of::testing {
// While set, ofGetElapsedTimeMillis returns this value (and the other readings follow it).
void setFixedElapsedTimeMillis(std::optional<std::uint64_t> millis);
}  // namespace of::testing

// Wakes the main loop at a fixed period. The period is kept in whole 100-nanosecond units
// (1/60 s is 166666 units, 16.6666 ms); every setPeriod restarts the timer from now.
class ofFrameTimer {
 public:
  void setPeriodicEvent(std::int64_t nanoseconds);  // rounds down to whole 100 ns units
  void setPeriod(double seconds) { setPeriodicEvent(static_cast<std::int64_t>(seconds * 1e9)); }
  // Blocks until the wake time, then schedules the next one a period later (or a period from
  // now when the loop has fallen behind, so late frames are never followed by short ones).
  void waitNext();
  std::int64_t periodIn100ns() const { return period100ns_; }
  // Nanoseconds on the monotonic clock at which waitNext will return.
  std::int64_t wakeTimeNanos() const { return wakeNanos_; }

 private:
  std::int64_t period100ns_ = 0;
  std::int64_t wakeNanos_ = 0;
};
