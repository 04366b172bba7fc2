// ofPixels: an owned block of 8-bit pixels with 1, 3 or 4 channels, rows top to bottom with no
// padding between them. It knows nothing of textures, files or colour conversion.
#pragma once

#include <cstddef>
#include <vector>

enum ofPixelFormat { OF_PIXELS_GRAY = 1, OF_PIXELS_RGB = 3, OF_PIXELS_RGBA = 4 };

class ofPixels {
 public:
  ofPixels() = default;

  // Makes room for width x height pixels of `channels` bytes each, every byte 0. A size or channel
  // count that cannot be held (negative, zero, or channels other than 1, 3, 4) leaves it empty.
  void allocate(int width, int height, int channels);
  void allocate(int width, int height, ofPixelFormat format) { allocate(width, height, int(format)); }
  // Copies width x height pixels from tightly packed rows.
  void setFromPixels(const unsigned char* data, int width, int height, int channels);
  void clear();
  // Exchanges contents without copying; the frame hand-off recycles buffers this way.
  void swap(ofPixels& other) noexcept;

  bool isAllocated() const { return !data_.empty(); }
  unsigned char* getData() { return data_.data(); }
  const unsigned char* getData() const { return data_.data(); }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  int getNumChannels() const { return channels_; }
  int getBytesPerPixel() const { return channels_; }
  std::size_t getBytesStride() const { return std::size_t(width_) * std::size_t(channels_); }
  // Bytes in all: width x height x channels.
  std::size_t size() const { return data_.size(); }

  unsigned char& operator[](std::size_t i) { return data_[i]; }
  const unsigned char& operator[](std::size_t i) const { return data_[i]; }

 private:
  std::vector<unsigned char> data_;
  int width_ = 0;
  int height_ = 0;
  int channels_ = 0;
};
