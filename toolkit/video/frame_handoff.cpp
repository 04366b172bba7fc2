// The hand-off's bookkeeping under one lock; the pixels move by swapping, never by copying.
#include "video/frame_handoff.h"

bool ofFrameHandoff::offer(ofPixels& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++offered_;
  if (holding_) {
    ++dropped_;
    return false;
  }
  // The caller gets back stale pixels, possibly of another shape or unallocated, so it must refill
  // the buffer before offering again.
  held_.swap(frame);
  holding_ = true;
  return true;
}

bool ofFrameHandoff::dropIfHolding() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!holding_) return false;
  // Counted here because a caller that gets true skips offer, which would otherwise count the
  // frame.
  ++offered_;
  ++dropped_;
  return true;
}

bool ofFrameHandoff::take(ofPixels& out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!holding_) return false;
  held_.swap(out);
  holding_ = false;
  return true;
}

void ofFrameHandoff::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Both counters keep their totals, and held_ keeps its storage as the next offer's spare.
  holding_ = false;
}

std::uint64_t ofFrameHandoff::offeredCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return offered_;
}

std::uint64_t ofFrameHandoff::droppedCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}
