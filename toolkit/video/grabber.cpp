// The grabber: source selection, the capture-side conversion into the hand-off, and the update.
#include "video/grabber.h"

#include <mutex>
#include <utility>

#include "core/log.h"
#include "video/cv_capture.h"
#include "video/frame_handoff.h"

namespace {
std::mutex factoryMutex;
ofVideoSourceFactory defaultFactory;

std::shared_ptr<ofBaseVideoGrabber> makeDefaultSource() {
  std::lock_guard<std::mutex> lock(factoryMutex);
  if (defaultFactory) return defaultFactory();
  return ofCvCaptureBackend::camera(0);
}
}  // namespace

void ofSetDefaultVideoSourceFactory(ofVideoSourceFactory factory) {
  std::lock_guard<std::mutex> lock(factoryMutex);
  defaultFactory = std::move(factory);
}

// What the capture side shares with the grabber. It outlives the source's callback, so a source
// that delivers late never touches a destroyed grabber.
struct ofVideoGrabber::Receiver {
  Receiver(int w, int h) : width(w), height(h) {}

  void deliver(const cv::Mat& frame, ofFrameOrder order) {
    std::lock_guard<std::mutex> lock(mutex);
    // A frame that would be dropped is not worth converting.
    if (handoff.dropIfHolding()) return;
    if (!ofConvertCapturedFrame(frame, order, width, height, staging, scratch)) return;
    handoff.offer(staging);
  }

  const int width;
  const int height;
  ofFrameHandoff handoff;
  std::mutex mutex;  // one delivery at a time, whatever thread a source uses
  ofPixels staging;
  cv::Mat scratch;
};

ofVideoGrabber::ofVideoGrabber() = default;

ofVideoGrabber::~ofVideoGrabber() { close(); }

void ofVideoGrabber::setGrabber(std::shared_ptr<ofBaseVideoGrabber> source) {
  close();
  source_ = std::move(source);
}

bool ofVideoGrabber::setup(int w, int h) {
  close();
  if (!source_) source_ = makeDefaultSource();
  bool opened = false;
  if (w > 0 && h > 0 && source_) {
    auto receiver = std::make_shared<Receiver>(w, h);
    opened = source_->open(
        w, h, [receiver](const cv::Mat& frame, ofFrameOrder order) { receiver->deliver(frame, order); });
    if (opened) receiver_ = std::move(receiver);
  }
  if (!opened) {
    ofLogError("ofDirectShowGrabber") << "initGrabber(): error allocating a video device";
    ofLogError("ofDirectShowGrabber")
        << "initGrabber(): please check your camera with AMCAP or other software";
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_.allocate(w, h, OF_PIXELS_RGB);
  textureDirty_ = true;
  initialized_ = true;
  return true;
}

void ofVideoGrabber::update() {
  frameNew_ = initialized_ && receiver_ && receiver_->handoff.take(pixels_);
  if (frameNew_) textureDirty_ = true;
}

void ofVideoGrabber::close() {
  if (source_) source_->close();
  receiver_.reset();
  initialized_ = false;
  frameNew_ = false;
  width_ = 0;
  height_ = 0;
  pixels_.clear();
  texture_.clear();
}

void ofVideoGrabber::draw(float x, float y) { draw(x, y, float(width_), float(height_)); }

void ofVideoGrabber::draw(float x, float y, float w, float h) {
  if (!initialized_) return;
  if (!texture_.isAllocated()) {
    texture_.allocate(width_, height_, 3);
    if (!texture_.isAllocated()) return;
    textureDirty_ = true;
  }
  if (textureDirty_) {
    texture_.loadData(pixels_.getData(), width_, height_, 3);
    textureDirty_ = false;
  }
  texture_.draw(x, y, w, h);
}
