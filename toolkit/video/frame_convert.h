// Turns a frame as a capture source delivers it (grey, packed RGB/BGR with or without alpha,
// YUYV, or MJPEG, at any size) into the grabber's form: width x height RGB, red first, rows
// tightly packed. Scaling is bilinear; an MJPEG frame larger than needed is first decoded at the
// largest reduced scale that still covers the target. It does no cropping and keeps no state
// besides its scratch buffers and its JPEG decoder.
#pragma once

#include <cstddef>
#include <opencv2/core/mat.hpp>

#include "core/pixels.h"

// The byte order of a delivered colour frame held in a cv::Mat.
enum class ofFrameOrder { BGR, RGB };

// The pixel layouts a source can deliver.
enum class ofCaptureFormat { GRAY, RGB24, BGR24, RGBA32, BGRA32, YUYV, MJPEG };

// One frame as a source delivers it; the bytes are the source's and valid only during delivery.
struct ofCapturedFrame {
  ofCaptureFormat format = ofCaptureFormat::RGB24;
  const unsigned char* data = nullptr;
  std::size_t bytes = 0;  // bytes of image data (for MJPEG the compressed size)
  int width = 0;          // for MJPEG the size the device announced; the stream's own header wins
  int height = 0;
  std::size_t stride = 0;  // bytes from one row to the next; unused for MJPEG

  // A view of an 8-bit matrix with 1, 3 or 4 channels; any other matrix gives an empty frame.
  static ofCapturedFrame fromMat(const cv::Mat& frame, ofFrameOrder order);
};

class ofFrameConverter {
 public:
  ofFrameConverter() = default;
  ~ofFrameConverter();
  ofFrameConverter(const ofFrameConverter&) = delete;
  ofFrameConverter& operator=(const ofFrameConverter&) = delete;

  // Writes `frame` into `out`, reallocating `out` only when its shape differs. Returns false, and
  // leaves `out` alone, for a frame it cannot read: empty, too short for its size, or a JPEG
  // stream that is corrupt or not a JPEG at all.
  bool convert(const ofCapturedFrame& frame, int width, int height, ofPixels& out);
  bool convert(const cv::Mat& frame, ofFrameOrder order, int width, int height, ofPixels& out) {
    return convert(ofCapturedFrame::fromMat(frame, order), width, height, out);
  }

 private:
  bool decodeJpeg(const ofCapturedFrame& frame, int width, int height, ofPixels& out);

  cv::Mat scratch_;
  void* jpeg_ = nullptr;  // the TurboJPEG decompressor, made at the first MJPEG frame
};
