// The grabber: source selection, the capture-side conversion into the hand-off, and the update.
#include "video/grabber.h"

#include <mutex>
#include <set>
#include <utility>

#include "core/log.h"
#include "core/runner.h"
#include "video/frame_handoff.h"
#include "video/v4l2_capture.h"

namespace {
std::mutex factoryMutex;
ofVideoSourceFactory defaultFactory;

std::shared_ptr<ofBaseVideoGrabber> makeDefaultSource() {
  std::lock_guard<std::mutex> lock(factoryMutex);
  if (defaultFactory) return defaultFactory();
  return std::make_shared<ofV4L2Capture>("/dev/video0");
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

  void deliver(const ofCapturedFrame& frame) {
    std::lock_guard<std::mutex> lock(mutex);
    // A frame that would be dropped is not worth converting (nor, for MJPEG, decoding).
    if (handoff.dropIfHolding()) return;
    // A frame that cannot be read (a corrupt JPEG) is one lost frame, not a failed camera.
    if (!converter.convert(frame, width, height, staging)) return;
    handoff.offer(staging);
  }

  const int width;
  const int height;
  ofFrameHandoff handoff;
  std::mutex mutex;  // one delivery at a time, whatever thread a source uses
  ofPixels staging;
  ofFrameConverter converter;
};

namespace {
// The grabbers whose source may be running, so their capture threads can be stopped when the main
// loop returns: before main returns and the process starts tearing down static objects (OpenCV's
// among them) that a capture thread may still be using.
std::mutex openMutex;
// Never destroyed, so a grabber that outlives this file's statics can still leave the set.
std::set<ofVideoGrabber*>& openGrabbers = *new std::set<ofVideoGrabber*>;

void stopOpenSources() {
  std::lock_guard<std::mutex> lock(openMutex);
  for (ofVideoGrabber* grabber : openGrabbers) {
    if (auto source = grabber->getGrabber()) source->close();
  }
}
}  // namespace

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
    opened = source_->open(w, h, [receiver](const ofCapturedFrame& frame) { receiver->deliver(frame); });
    if (opened) receiver_ = std::move(receiver);
  }
  if (!opened) {
    ofLogError("ofDirectShowGrabber") << "initGrabber(): error allocating a video device";
    ofLogError("ofDirectShowGrabber")
        << "initGrabber(): please check your camera with AMCAP or other software";
    return false;
  }
  static const bool stopsRegistered = (ofAddThreadStop(&stopOpenSources), true);
  (void)stopsRegistered;
  {
    std::lock_guard<std::mutex> lock(openMutex);
    openGrabbers.insert(this);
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
  {
    std::lock_guard<std::mutex> lock(openMutex);
    openGrabbers.erase(this);
  }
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
