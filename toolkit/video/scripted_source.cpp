// Delivery under the source's lock, so that close() waits for a push in progress.
#include "video/scripted_source.h"

#include <utility>

// Hands each pushed frame straight to the callback that open() stored. The pixel and cv::Mat forms
// of push() wrap their input and end in the ofCapturedFrame form, the one place that delivers. The
// callback runs with the non-recursive mutex held, so it must not call back into this source.
bool ofScriptedVideoSource::open(int width, int height, ofFrameDelivery deliver) {
  std::lock_guard<std::mutex> lock(mutex_);
  width_ = width;
  height_ = height;
  open_ = opens_;
  // A source told to fail still records the requested size, but drops the callback.
  deliver_ = opens_ ? std::move(deliver) : nullptr;
  return open_;
}

void ofScriptedVideoSource::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
  deliver_ = nullptr;
}

bool ofScriptedVideoSource::push(const ofPixels& frame) {
  if (!frame.isAllocated()) return false;
  // Borrows the frame's bytes without copying; rows come before columns here.
  const cv::Mat view(frame.getHeight(), frame.getWidth(), CV_MAKETYPE(CV_8U, frame.getNumChannels()),
                     const_cast<unsigned char*>(frame.getData()));
  return push(view, ofFrameOrder::RGB);
}

bool ofScriptedVideoSource::push(const cv::Mat& frame, ofFrameOrder order) {
  return push(ofCapturedFrame::fromMat(frame, order));
}

bool ofScriptedVideoSource::push(const ofCapturedFrame& frame) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!open_ || !deliver_) return false;
  deliver_(frame);
  return true;
}

bool ofScriptedVideoSource::isOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

int ofScriptedVideoSource::requestedWidth() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return width_;
}

int ofScriptedVideoSource::requestedHeight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return height_;
}
