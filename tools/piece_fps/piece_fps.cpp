// Runs the real piece full screen against a scripted camera that shows several big, ragged,
// drifting blobs (thousands of outline points a frame), for a number of seconds, and prints the
// frame rate and the mean cost of the application's update and draw. A measuring tool, not a
// test: it asserts nothing, and its figures depend on the machine it runs on.
#include <GL/glew.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "core/main_loop.h"
#include "core/runner.h"
#include "of_app.h"
#include "video/scripted_source.h"
#include "window/create_window.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  double seconds = 10;
  double cameraFps = 30;
  int blobs = 8;
  bool finish = false;  // wait for the GPU inside the timed draw
};

struct Figures {
  long frames = 0;  // updates after the warm-up
  double updateMs = 0, drawMs = 0, maxUpdateMs = 0, maxDrawMs = 0;
  double restMs = 0;  // from the end of a draw to the next update: frame wait, flush, polling
  long blobs = 0, points = 0, analysed = 0;
  Clock::time_point first, last;
};

double millisSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A small integer hash, for the ragged edge: the same angle step and time step always give the
// same jitter, so the blobs change shape smoothly from frame to frame.
float jitter(std::uint32_t a, std::uint32_t b) {
  std::uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
  x ^= x >> 15;
  x *= 0x2C1B3C6Du;
  x ^= x >> 12;
  return static_cast<float>(x & 0xFFFF) / 65535.0f * 2.0f - 1.0f;
}

// One camera frame: white blobs on black, each a wobbling disc with a ragged rim, drifting about
// its own cell of a grid over the 320 x 240 image. White on black passes the start threshold.
void paintFrame(ofPixels& frame, int blobs, double t) {
  std::memset(frame.getData(), 0, frame.size());
  const int columns = std::max(1, (blobs + 1) / 2);
  const int rows = blobs > 1 ? 2 : 1;
  const float cellW = 320.0f / static_cast<float>(columns);
  const float cellH = 240.0f / static_cast<float>(rows);
  const float base = 0.36f * std::min(cellW, cellH);
  const auto step = static_cast<std::uint32_t>(t * 6);  // the ragged edge changes six times a second
  for (int b = 0; b < blobs; ++b) {
    const float phase = 1.7f * static_cast<float>(b);
    const float ft = static_cast<float>(t);
    const float cx =
        (static_cast<float>(b % columns) + 0.5f) * cellW + 0.12f * cellW * std::sin(0.9f * ft + phase);
    const float cy =
        (static_cast<float>(b / columns) + 0.5f) * cellH + 0.12f * cellH * std::cos(0.7f * ft + phase);
    const float reach = base * 1.5f + 3;
    for (int y = std::max(0, static_cast<int>(cy - reach)); y <= std::min(239, static_cast<int>(cy + reach));
         ++y) {
      for (int x = std::max(0, static_cast<int>(cx - reach));
           x <= std::min(319, static_cast<int>(cx + reach)); ++x) {
        const float dx = static_cast<float>(x) - cx;
        const float dy = static_cast<float>(y) - cy;
        const float theta = std::atan2(dy, dx);
        const auto slot = static_cast<std::uint32_t>((theta + 3.14159265f) * base);
        const float r = base * (1.0f + 0.22f * std::sin(3 * theta + phase + ft) +
                                0.1f * std::sin(7 * theta - 1.3f * ft)) +
                        3.0f * jitter(slot + 1000u * static_cast<std::uint32_t>(b), step);
        if (dx * dx + dy * dy < r * r) {
          unsigned char* px = frame.getData() + (static_cast<std::size_t>(y) * 320 + x) * 3;
          px[0] = px[1] = px[2] = 255;
        }
      }
    }
  }
}

// The piece, timed around its own update and draw.
class TimedPiece : public ofApp {
 public:
  TimedPiece(const Options& options, Figures& figures) : options_(options), figures_(figures) {}

  void update() override {
    const auto t0 = Clock::now();
    ofApp::update();
    const double ms = millisSince(t0);
    ++updates_;
    if (updates_ == kWarmUp) {
      figures_.first = t0;
      start_ = t0;
    }
    if (updates_ > kWarmUp) {
      ++figures_.frames;
      figures_.last = t0;
      figures_.updateMs += ms;
      figures_.maxUpdateMs = std::max(figures_.maxUpdateMs, ms);
      figures_.restMs += std::chrono::duration<double, std::milli>(t0 - drawEnd_).count();
      if (camera.isFrameNew()) ++figures_.analysed;
      figures_.blobs += contourFinder.nBlobs;
      for (int i = 0; i < contourFinder.nBlobs; ++i) figures_.points += contourFinder.blobs[i].pointCount;
      if (std::chrono::duration<double>(t0 - start_).count() >= options_.seconds)
        ofGetMainLoop()->shouldClose(0);
    }
  }

  void draw() override {
    const auto t0 = Clock::now();
    ofApp::draw();
    if (options_.finish) glFinish();
    const double ms = millisSince(t0);
    drawEnd_ = Clock::now();
    if (updates_ > kWarmUp) {
      figures_.drawMs += ms;
      figures_.maxDrawMs = std::max(figures_.maxDrawMs, ms);
    }
  }

 private:
  // The first frames show the window, switch it to full screen and clear it; they are not timed.
  static constexpr long kWarmUp = 30;
  const Options& options_;
  Figures& figures_;
  long updates_ = 0;
  Clock::time_point start_;
  Clock::time_point drawEnd_;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seconds" && hasValue) {
      o.seconds = std::strtod(argv[++i], nullptr);
    } else if (a == "--camera-fps" && hasValue) {
      o.cameraFps = std::strtod(argv[++i], nullptr);
    } else if (a == "--blobs" && hasValue) {
      o.blobs = std::atoi(argv[++i]);
    } else if (a == "--finish") {
      o.finish = true;
    } else {
      return false;
    }
  }
  return o.seconds > 0 && o.cameraFps > 0 && o.blobs >= 0 && o.blobs <= 10;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: piece_fps [--seconds N] [--camera-fps F] [--blobs 0..10] [--finish]\n"
                 "  runs the piece full screen on the current display against moving blobs and prints\n"
                 "  frames per second and the mean update and draw cost per frame\n");
    return 2;
  }

  ofGLWindowSettings settings;
  settings.windowMode = OF_FULLSCREEN;
  settings.setSize(2560, 1440);
  settings.setGLVersion(2, 1);
  auto window = ofCreateWindow(settings);
  if (!window) return 1;

  Figures figures;
  auto source = std::make_shared<ofScriptedVideoSource>();
  {
    auto app = std::make_shared<TimedPiece>(options, figures);
    app->camera.setGrabber(source);
    ofRunApp(window, std::move(app));
  }

  // The camera: its own thread, its own frame rate, as a real one delivers.
  std::atomic<bool> stop{false};
  std::thread camera([&] {
    ofPixels frame;
    frame.allocate(320, 240, OF_PIXELS_RGB);
    const auto t0 = Clock::now();
    const auto period = std::chrono::duration<double>(1.0 / options.cameraFps);
    for (long n = 0; !stop; ++n) {
      paintFrame(frame, options.blobs, std::chrono::duration<double>(Clock::now() - t0).count());
      source->push(frame);
      std::this_thread::sleep_until(t0 + std::chrono::duration_cast<Clock::duration>(period * (n + 1)));
    }
  });

  ofRunMainLoop();
  stop = true;
  camera.join();

  const double seconds = std::chrono::duration<double>(figures.last - figures.first).count();
  const double frames = static_cast<double>(std::max(1L, figures.frames));
  std::printf("piece_fps: %dx%d window, camera %.0f frames per second, %d blobs%s\n", ofGetWidth(),
              ofGetHeight(), options.cameraFps, options.blobs,
              options.finish ? ", draw waits for the GPU" : "");
  std::printf("frames: %ld in %.2f s, %.2f per second\n", figures.frames, seconds,
              seconds > 0 ? static_cast<double>(figures.frames - 1) / seconds : 0.0);
  std::printf("update: mean %.3f ms per frame, max %.3f ms\n", figures.updateMs / frames,
              figures.maxUpdateMs);
  std::printf("draw: mean %.3f ms per frame, max %.3f ms (%s)\n", figures.drawMs / frames, figures.maxDrawMs,
              options.finish ? "until the GPU finished" : "submission only; --finish waits for the GPU");
  std::printf("rest of the frame (frame wait, flush, events): mean %.3f ms\n", figures.restMs / frames);
  std::printf(
      "outlines: mean %.1f per frame, %.0f points per frame; %ld camera frames analysed (%.1f per second)\n",
      static_cast<double>(figures.blobs) / frames, static_cast<double>(figures.points) / frames,
      figures.analysed, seconds > 0 ? static_cast<double>(figures.analysed) / seconds : 0.0);
  return 0;
}
