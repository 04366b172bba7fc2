// ofFrameHandoff: the one rule between a capture thread and the main loop. It holds the first
// frame that arrives after the last one was taken, drops every frame that arrives while one is
// held, and hands the held frame to the next taker. It neither converts nor queues frames.
#pragma once

#include <cstdint>
#include <mutex>

#include "core/pixels.h"

class ofFrameHandoff {
 public:
  // Capture side. When nothing is held, keeps `frame` by swapping it with a spare buffer (so the
  // caller gets storage to reuse) and returns true; otherwise drops it and returns false.
  bool offer(ofPixels& frame);
  // Capture side, before preparing a frame: when one is held, counts the new one as offered and
  // dropped and returns true, so the caller can skip the work. Only a take can change the answer
  // afterwards, and only from true to false.
  bool dropIfHolding();
  // Main side. When a frame is held, swaps it into `out` and returns true.
  bool take(ofPixels& out);
  // Forgets a held frame, as if it had never arrived.
  void reset();

  std::uint64_t offeredCount() const;
  std::uint64_t droppedCount() const;

 private:
  mutable std::mutex mutex_;
  ofPixels held_;
  bool holding_ = false;
  std::uint64_t offered_ = 0;
  std::uint64_t dropped_ = 0;
};
