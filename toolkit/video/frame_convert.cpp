// Colour order first, at the source's size, then one bilinear resize straight into the output.
#include "video/frame_convert.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {
int conversionCode(int channels, ofFrameOrder order) {
  switch (channels) {
    case 1:
      return cv::COLOR_GRAY2RGB;
    case 3:
      return order == ofFrameOrder::BGR ? cv::COLOR_BGR2RGB : -1;
    default:
      return order == ofFrameOrder::BGR ? cv::COLOR_BGRA2RGB : cv::COLOR_RGBA2RGB;
  }
}
}  // namespace

bool ofConvertCapturedFrame(const cv::Mat& frame, ofFrameOrder order, int width, int height, ofPixels& out,
                            cv::Mat& scratch) {
  if (frame.empty() || frame.depth() != CV_8U || frame.dims != 2 || width <= 0 || height <= 0) return false;
  const int channels = frame.channels();
  if (channels != 1 && channels != 3 && channels != 4) return false;

  if (out.getWidth() != width || out.getHeight() != height || out.getNumChannels() != 3) {
    out.allocate(width, height, OF_PIXELS_RGB);
    if (!out.isAllocated()) return false;
  }
  cv::Mat target(height, width, CV_8UC3, out.getData());

  const int code = conversionCode(channels, order);
  const bool sameSize = frame.cols == width && frame.rows == height;
  if (code < 0) {
    if (sameSize) {
      frame.copyTo(target);
    } else {
      cv::resize(frame, target, target.size(), 0, 0, cv::INTER_LINEAR);
    }
  } else if (sameSize) {
    cv::cvtColor(frame, target, code);
  } else {
    cv::cvtColor(frame, scratch, code);
    cv::resize(scratch, target, target.size(), 0, 0, cv::INTER_LINEAR);
  }
  return true;
}
