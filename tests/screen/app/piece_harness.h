// Test helper for the screen tests of the whole application, header only: the real ofApp on a
// full-screen window with a scripted camera, passes of the loop run by hand, capture-sized frames
// built to order and particles held still where a test wants them. It asserts nothing itself.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/pixels.h"
#include "gl/graphics.h"
#include "of_app.h"
#include "screen_readback.h"
#include "screen_window.h"
#include "video/scripted_source.h"

namespace camp::testing {

// The application under test; it also notes what its own draw saw and left behind.
class ProbedApp : public ofApp {
 public:
  void draw() override {
    toggleAtDraw = captureToggle;
    ofApp::draw();
    styleAfterDraw = ofGetStyle();
    ++draws;
  }

  bool toggleAtDraw = false;
  ofStyle styleAfterDraw;
  int draws = 0;
};

// One run of the piece: the window opens, set-up runs inside ofRunApp, and the window is closed
// through the loop's own road at the end. Without a source the grabber opens its default camera.
class RunningPiece {
 public:
  explicit RunningPiece(
      std::shared_ptr<ofBaseVideoGrabber> source = std::make_shared<ofScriptedVideoSource>())
      : source_(source) {
    window = openWindow();
    auto owned = std::make_shared<ProbedApp>();
    app = owned.get();
    if (source) app->camera.setGrabber(source);
    ofRunApp(window, std::move(owned));
  }
  RunningPiece(const RunningPiece&) = delete;
  RunningPiece& operator=(const RunningPiece&) = delete;
  ~RunningPiece() { closeWindow(window); }

  // The scripted camera, or null when the default one was used.
  ofScriptedVideoSource* camera() const { return dynamic_cast<ofScriptedVideoSource*>(source_.get()); }
  // Hands the camera a frame; the next pass takes it.
  bool push(const ofPixels& frame) const { return camera() && camera()->push(frame); }

  void passes(int n) const {
    for (int i = 0; i < n; ++i) runPass();
  }
  // Past the toolkit's three clearing draws, so that what a frame draws stays on screen.
  void pastClearingDraws() const { passes(3); }

  // Speed and noise 0 and no velocity: with no outline to push them, the particles then stay
  // exactly where a test puts them.
  void holdParticlesStill() const {
    app->speedSlider = 0.0f;
    app->noiseSlider = 0.0f;
    for (auto& p : app->particles) p.velocity = glm::vec2(0.0f, 0.0f);
  }
  void moveAllParticlesTo(glm::vec2 at) const {
    for (auto& p : app->particles) p.position = at;
  }

  std::shared_ptr<ofAppGLFWWindow> window;
  ProbedApp* app = nullptr;  // owned by the main loop until the window closes

 private:
  std::shared_ptr<ofBaseVideoGrabber> source_;
};

// A capture-sized RGB frame filled with one colour.
inline ofPixels solidFrame(unsigned char r, unsigned char g, unsigned char b) {
  ofPixels frame;
  frame.allocate(320, 240, OF_PIXELS_RGB);
  for (std::size_t i = 0; i < frame.size(); i += 3) {
    frame[i] = r;
    frame[i + 1] = g;
    frame[i + 2] = b;
  }
  return frame;
}

// A capture-sized frame whose colour changes across it but stays dim (grey level below 100), so
// that only what a test paints over it passes the start threshold.
inline ofPixels dimGradientFrame() {
  ofPixels frame;
  frame.allocate(320, 240, OF_PIXELS_RGB);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      unsigned char* px = frame.getData() + (static_cast<std::size_t>(y) * 320 + x) * 3;
      px[0] = static_cast<unsigned char>(x * 100 / 320);
      px[1] = static_cast<unsigned char>(y * 100 / 240);
      px[2] = static_cast<unsigned char>((x + y) % 97);
    }
  }
  return frame;
}

// Paints a filled disc (pixel centres within radius) in one colour.
inline void paintDisc(ofPixels& frame, int cx, int cy, int radius, unsigned char r, unsigned char g,
                      unsigned char b) {
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= frame.getWidth() || y >= frame.getHeight()) continue;
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      unsigned char* px = frame.getData() + (static_cast<std::size_t>(y) * frame.getWidth() + x) * 3;
      px[0] = r;
      px[1] = g;
      px[2] = b;
    }
  }
}

// The grey level the pipeline gives an RGB pixel (15-bit fixed-point weights, rounded).
inline int greyOf(int r, int g, int b) { return (9798 * r + 19235 * g + 3735 * b + 16384) >> 15; }

inline bool samePixels(const ofPixels& a, const ofPixels& b) {
  return a.size() == b.size() && a.getWidth() == b.getWidth() &&
         std::memcmp(a.getData(), b.getData(), a.size()) == 0;
}

}  // namespace camp::testing
