// The OpenCV capture path for real: an MJPEG file written here is read back on the capture thread
// and arrives as RGB at the requested size; when the file ends the source stops for good.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>
#include <string>
#include <thread>

#include "video/cv_capture.h"
#include "video/grabber.h"

namespace {

const std::string kNoCamera =
    "[ error ] ofDirectShowGrabber: initGrabber(): error allocating a video device\n"
    "[ error ] ofDirectShowGrabber: initGrabber(): please check your camera with AMCAP or other software\n";

struct TempDir {
  TempDir() {
    path = std::filesystem::temp_directory_path() / ("camp-video-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// Writes `frames` frames of one BGR colour at 640 x 480, MJPEG in an AVI.
std::string writeClip(const std::filesystem::path& dir, const cv::Scalar& bgr, int frames) {
  const std::string file = (dir / "clip.avi").string();
  cv::VideoWriter writer(file, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 30, cv::Size(640, 480));
  EXPECT_TRUE(writer.isOpened());
  const cv::Mat frame(480, 640, CV_8UC3, bgr);
  for (int i = 0; i < frames; ++i) writer.write(frame);
  return file;
}

// Updates until a frame is new or the (generous) limit passes; the limit only guards a hang.
bool waitForFrame(ofVideoGrabber& grabber) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < limit) {
    grabber.update();
    if (grabber.isFrameNew()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

TEST(FileCapture, AnMjpegClipArrivesAsRgbAtTheRequestedSizeAndThenStops) {
  TempDir dir;
  const std::string clip = writeClip(dir.path, cv::Scalar(0, 0, 255), 6);  // red, in BGR
  auto source = ofCvCaptureBackend::file(clip);
  ofVideoGrabber grabber;
  grabber.setGrabber(source);
  ASSERT_TRUE(grabber.initGrabber(320, 240));
  ASSERT_TRUE(waitForFrame(grabber));

  const ofPixels& p = grabber.getPixels();
  EXPECT_EQ(p.getWidth(), 320);
  EXPECT_EQ(p.getHeight(), 240);
  EXPECT_EQ(p.getNumChannels(), 3);
  for (int y : {0, 120, 239}) {
    for (int x : {0, 160, 319}) {
      const unsigned char* px = p.getData() + (y * 320 + x) * 3;
      EXPECT_GE(px[0], 230) << x << "," << y;  // red first
      EXPECT_LE(px[1], 25) << x << "," << y;
      EXPECT_LE(px[2], 25) << x << "," << y;
    }
  }

  // The clip ends: the capture thread gives up by itself and no frame is new from then on.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (source->isDelivering() && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(source->isDelivering());
  grabber.update();
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
}

TEST(FileCapture, ClosingWhilePlayingJoinsTheCaptureThread) {
  TempDir dir;
  const std::string clip = writeClip(dir.path, cv::Scalar(255, 0, 0), 90);
  auto source = ofCvCaptureBackend::file(clip);
  {
    ofVideoGrabber grabber;
    grabber.setGrabber(source);
    ASSERT_TRUE(grabber.initGrabber(320, 240));
    ASSERT_TRUE(waitForFrame(grabber));
  }
  EXPECT_FALSE(source->isDelivering());
}

TEST(FileCapture, AMissingFileIsAnUnopenableSource) {
  ofVideoGrabber grabber;
  grabber.setGrabber(ofCvCaptureBackend::file("/nonexistent/clip.avi"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(grabber.initGrabber(320, 240));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), kNoCamera);
  grabber.update();
  EXPECT_FALSE(grabber.isFrameNew());
}

}  // namespace
