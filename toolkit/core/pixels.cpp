// Storage and copying for ofPixels.
#include "core/pixels.h"

#include <cstring>
#include <limits>
#include <utility>

namespace {
// Keeps an image's byte buffer and its width, height and channel count in step. Both ways of
// filling it check the shape first, and a refused shape ends in clear(), which leaves no bytes and
// zeroes all three fields.
bool validShape(int width, int height, int channels) {
  if (width <= 0 || height <= 0) return false;
  if (channels != 1 && channels != 3 && channels != 4) return false;
  // Refuse sizes whose byte count would not fit, rather than wrap around.
  const auto limit = std::numeric_limits<std::size_t>::max() / 4;
  // Dividing instead of multiplying keeps the test itself from overflowing. The limit is a quarter
  // of the maximum because a pixel takes at most 4 bytes.
  return std::size_t(width) <= limit / std::size_t(height);
}
}  // namespace

void ofPixels::allocate(int width, int height, int channels) {
  if (!validShape(width, height, channels)) {
    clear();
    return;
  }
  data_.assign(std::size_t(width) * std::size_t(height) * std::size_t(channels), 0);
  width_ = width;
  height_ = height;
  channels_ = channels;
}

void ofPixels::setFromPixels(const unsigned char* data, int width, int height, int channels) {
  if (data == nullptr || !validShape(width, height, channels)) {
    clear();
    return;
  }
  const std::size_t bytes = std::size_t(width) * std::size_t(height) * std::size_t(channels);
  // The source must not lie in this object's own buffer, since resizing may move it.
  data_.resize(bytes);
  std::memcpy(data_.data(), data, bytes);
  width_ = width;
  height_ = height;
  channels_ = channels;
}

void ofPixels::clear() {
  data_.clear();
  // Clearing alone would keep the capacity; this asks for the memory back.
  data_.shrink_to_fit();
  width_ = 0;
  height_ = 0;
  channels_ = 0;
}

void ofPixels::swap(ofPixels& other) noexcept {
  data_.swap(other.data_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(channels_, other.channels_);
}
