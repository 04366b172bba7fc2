// ofCvCaptureBackend: a frame source over OpenCV's videoio on a capture thread of its own — the
// camera at /dev/videoN through V4L2, or a video file (which plays at its own frame rate, once).
// When the source stops delivering it backs off, gives up after a few failed reads and stays
// silent from then on; it never reopens the source.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "video/capture_backend.h"

namespace cv {
class VideoCapture;
}

class ofCvCaptureBackend : public ofBaseVideoGrabber {
 public:
  static std::shared_ptr<ofCvCaptureBackend> camera(int deviceId);
  static std::shared_ptr<ofCvCaptureBackend> file(const std::string& path);
  ~ofCvCaptureBackend() override;

  bool open(int width, int height, ofFrameDelivery deliver) override;
  void close() override;

  // True from a successful open until the source ended or failed for good, or was closed.
  bool isDelivering() const { return running_; }

 private:
  enum class Kind { Camera, File };
  ofCvCaptureBackend(Kind kind, int deviceId, std::string path);
  void run(std::unique_ptr<cv::VideoCapture> capture, double period);
  // Sleeps up to `seconds`, waking early when close() asks; true when asked to stop.
  bool pause(double seconds);

  Kind kind_;
  int deviceId_;
  std::string path_;
  ofFrameDelivery deliver_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> running_{false};
};
