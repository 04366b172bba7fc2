// The capture thread: read, deliver, pace (files only), and a short back-off on failed reads.
#include "video/cv_capture.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <opencv2/videoio.hpp>
#include <system_error>
#include <utility>

#include "core/log.h"

namespace {
// A source that fails this many reads in a row has stopped; the pauses between them grow.
constexpr int kFailedReadsToGiveUp = 4;
constexpr double kFirstBackOff = 0.05;

bool pathExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
}  // namespace

std::shared_ptr<ofCvCaptureBackend> ofCvCaptureBackend::camera(int deviceId) {
  return std::shared_ptr<ofCvCaptureBackend>(new ofCvCaptureBackend(Kind::Camera, deviceId, {}));
}

std::shared_ptr<ofCvCaptureBackend> ofCvCaptureBackend::file(const std::string& path) {
  return std::shared_ptr<ofCvCaptureBackend>(new ofCvCaptureBackend(Kind::File, 0, path));
}

ofCvCaptureBackend::ofCvCaptureBackend(Kind kind, int deviceId, std::string path)
    : kind_(kind), deviceId_(deviceId), path_(std::move(path)) {}

ofCvCaptureBackend::~ofCvCaptureBackend() { close(); }

bool ofCvCaptureBackend::open(int width, int height, ofFrameDelivery deliver) {
  close();
  // Only a device node that exists is handed to OpenCV, so a machine without a camera gets the
  // grabber's own message and not the capture library's as well.
  const std::string source = kind_ == Kind::Camera ? "/dev/video" + std::to_string(deviceId_) : path_;
  if (deviceId_ < 0 || !pathExists(source)) return false;

  auto capture = std::make_unique<cv::VideoCapture>();
  double period = 0;
  if (kind_ == Kind::Camera) {
    if (!capture->open(deviceId_, cv::CAP_V4L2)) return false;
    capture->set(cv::CAP_PROP_FRAME_WIDTH, width);
    capture->set(cv::CAP_PROP_FRAME_HEIGHT, height);
  } else {
    if (!capture->open(path_)) return false;
    const double fps = capture->get(cv::CAP_PROP_FPS);
    period = fps > 0 && fps <= 1000 ? 1.0 / fps : 1.0 / 30.0;
  }
  if (!capture->isOpened()) return false;

  deliver_ = std::move(deliver);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
  }
  running_ = true;
  thread_ = std::thread(&ofCvCaptureBackend::run, this, std::move(capture), period);
  return true;
}

void ofCvCaptureBackend::close() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  deliver_ = nullptr;
  running_ = false;
}

bool ofCvCaptureBackend::pause(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return wake_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_; });
}

void ofCvCaptureBackend::run(std::unique_ptr<cv::VideoCapture> capture, double period) {
  using Clock = std::chrono::steady_clock;
  cv::Mat frame;
  int failedReads = 0;
  double backOff = kFirstBackOff;
  auto next = Clock::now();
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) break;
    }
    bool ok = false;
    try {
      ok = capture->read(frame) && !frame.empty();
      // Nothing may leave the capture thread: a frame that cannot be handled counts as a failed read.
      if (ok) deliver_(frame, ofFrameOrder::BGR);
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) {
      if (++failedReads >= kFailedReadsToGiveUp) {
        ofLogVerbose("ofVideoGrabber") << "the capture source stopped delivering frames";
        break;
      }
      if (pause(backOff)) break;
      backOff *= 2;
      continue;
    }
    failedReads = 0;
    backOff = kFirstBackOff;
    if (period > 0) {
      // A file plays at its own rate; a camera's read already waits for the next frame.
      next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
      const auto now = Clock::now();
      if (next < now) next = now;
      if (pause(std::chrono::duration<double>(next - now).count())) break;
    }
  }
  capture->release();
  running_ = false;
}
