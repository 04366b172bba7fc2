// ofScriptedVideoSource: a frame source that delivers exactly the frames its owner pushes, on the
// pushing thread, for tests and demos without a camera. It can also be told to fail opening, like
// a machine with no camera. It has no thread or timing of its own.
#pragma once

#include <mutex>

#include "core/pixels.h"
#include "video/capture_backend.h"

class ofScriptedVideoSource : public ofBaseVideoGrabber {
 public:
  explicit ofScriptedVideoSource(bool opens = true) : opens_(opens) {}

  bool open(int width, int height, ofFrameDelivery deliver) override;
  void close() override;

  // Delivers one frame as if the device had just produced it: RGB, grey or RGBA pixels, a
  // cv::Mat in the given order, or raw bytes in any capture format (YUYV, MJPEG). Returns false
  // (and delivers nothing) while the source is closed.
  bool push(const ofPixels& frame);
  bool push(const cv::Mat& frame, ofFrameOrder order);
  bool push(const ofCapturedFrame& frame);

  bool isOpen() const;
  int requestedWidth() const;
  int requestedHeight() const;

 private:
  mutable std::mutex mutex_;
  bool opens_;
  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  ofFrameDelivery deliver_;
};
