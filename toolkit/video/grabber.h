// ofVideoGrabber: the camera as the application sees it. It opens a frame source (the camera at
// device 0 unless another source was set), and at each update takes the one frame the hand-off
// holds, as width x height RGB whatever the source delivers. It never reopens a source by itself.
#pragma once

#include <functional>
#include <memory>

#include "core/pixels.h"
#include "gl/texture.h"
#include "video/capture_backend.h"

class ofVideoGrabber {
 public:
  ofVideoGrabber();
  ofVideoGrabber(const ofVideoGrabber&) = delete;
  ofVideoGrabber& operator=(const ofVideoGrabber&) = delete;
  // Stops the source and waits for its capture thread.
  ~ofVideoGrabber();

  // The source to open at the next setup; closes the current one first.
  void setGrabber(std::shared_ptr<ofBaseVideoGrabber> source);
  std::shared_ptr<ofBaseVideoGrabber> getGrabber() const { return source_; }

  // Opens the source for frames of w x h. Without a camera it logs two error lines and returns
  // false; every later update then reports no new frame.
  bool setup(int w, int h);
  bool initGrabber(int w, int h) { return setup(w, h); }

  // Takes the frame that arrived since the last one was taken, if any.
  void update();
  // True exactly when the last update took a frame.
  bool isFrameNew() const { return frameNew_; }
  // The last frame taken: width x height RGB, black before the first one.
  const ofPixels& getPixels() const { return pixels_; }
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  bool isInitialized() const { return initialized_; }
  void close();

  // Draws the last frame taken, uploading it first if it is new; needs a context.
  void draw(float x, float y);
  void draw(float x, float y, float w, float h);

 private:
  struct Receiver;
  std::shared_ptr<ofBaseVideoGrabber> source_;
  std::shared_ptr<Receiver> receiver_;
  ofPixels pixels_;
  ofTexture texture_;
  bool textureDirty_ = true;
  bool frameNew_ = false;
  bool initialized_ = false;
  int width_ = 0;
  int height_ = 0;
};

// Makes the source a grabber opens when none was set; an empty function restores the camera at
// device 0. Meant for test programs that run the whole piece against scripted frames.
using ofVideoSourceFactory = std::function<std::shared_ptr<ofBaseVideoGrabber>()>;
void ofSetDefaultVideoSourceFactory(ofVideoSourceFactory factory);
