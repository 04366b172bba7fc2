// ofV4L2Capture: a camera read through the kernel's V4L2 streaming interface, by the C library's
// open/ioctl/mmap/poll, on a capture thread of its own. It takes RGB24 or BGR24 where the device
// offers them, else YUYV, else MJPEG, asks for the requested size and takes what the driver
// gives. The thread waits on the device and on a wake-up descriptor, so closing never waits for
// the camera. When the device keeps failing it backs off, gives up after a few failures in a row
// and stays silent from then on; it never reopens the device. It does not convert frames.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

#include "video/capture_backend.h"

class ofV4L2Capture : public ofBaseVideoGrabber {
 public:
  explicit ofV4L2Capture(std::string device = "/dev/video0");
  ~ofV4L2Capture() override;
  ofV4L2Capture(const ofV4L2Capture&) = delete;
  ofV4L2Capture& operator=(const ofV4L2Capture&) = delete;

  // A missing device node fails silently; any other failure logs one error line that names the
  // device and the reason.
  bool open(int width, int height, ofFrameDelivery deliver) override;
  void close() override;

  // True from a successful open until the device failed for good, or was closed.
  bool isDelivering() const { return running_; }
  // What the device agreed to at the last successful open.
  ofCaptureFormat format() const { return format_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  struct Buffer {
    void* start = nullptr;
    std::size_t length = 0;
  };
  // Returns the reason for a failure, or an empty string.
  std::string setUp(int width, int height);
  void run();
  // Counts a failure and waits before the next try; false when it is time to stop.
  bool failed(int& failures, int& backOffMs);
  // Waits up to ms milliseconds, waking early when close() asks; true when asked to stop.
  bool pause(int ms);
  void release();

  std::string device_;
  int fd_ = -1;
  int wake_ = -1;
  bool streaming_ = false;
  std::vector<Buffer> buffers_;
  ofCaptureFormat format_ = ofCaptureFormat::RGB24;
  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  ofFrameDelivery deliver_;
  std::thread thread_;
  std::atomic<bool> running_{false};
};
