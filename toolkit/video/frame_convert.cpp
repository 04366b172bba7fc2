// Colour order first, at the source's size, then one bilinear resize straight into the output;
// MJPEG is decoded by TurboJPEG at a reduced scale where the frame is larger than needed.
#include "video/frame_convert.h"

#include <turbojpeg.h>

#include <exception>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// A JPEG header claiming more than this is treated as corrupt rather than allocated for.
constexpr int kLargestJpegSide = 16384;

int bytesPerPixel(ofCaptureFormat format) {
  switch (format) {
    case ofCaptureFormat::GRAY:
      return 1;
    case ofCaptureFormat::YUYV:
      return 2;
    case ofCaptureFormat::RGB24:
    case ofCaptureFormat::BGR24:
      return 3;
    case ofCaptureFormat::RGBA32:
    case ofCaptureFormat::BGRA32:
      return 4;
    case ofCaptureFormat::MJPEG:
      break;
  }
  return 0;
}

// -1: already RGB.
int conversionCode(ofCaptureFormat format) {
  switch (format) {
    case ofCaptureFormat::GRAY:
      return cv::COLOR_GRAY2RGB;
    case ofCaptureFormat::BGR24:
      return cv::COLOR_BGR2RGB;
    case ofCaptureFormat::RGBA32:
      return cv::COLOR_RGBA2RGB;
    case ofCaptureFormat::BGRA32:
      return cv::COLOR_BGRA2RGB;
    case ofCaptureFormat::YUYV:
      return cv::COLOR_YUV2RGB_YUYV;
    default:
      return -1;
  }
}

bool prepareOutput(int width, int height, ofPixels& out) {
  if (out.getWidth() != width || out.getHeight() != height || out.getNumChannels() != 3) {
    out.allocate(width, height, OF_PIXELS_RGB);
  }
  return out.isAllocated();
}

void resizeInto(const cv::Mat& rgb, ofPixels& out) {
  cv::Mat target(out.getHeight(), out.getWidth(), CV_8UC3, out.getData());
  if (rgb.size() == target.size()) {
    rgb.copyTo(target);
  } else {
    cv::resize(rgb, target, target.size(), 0, 0, cv::INTER_LINEAR);
  }
}

}  // namespace

ofCapturedFrame ofCapturedFrame::fromMat(const cv::Mat& frame, ofFrameOrder order) {
  ofCapturedFrame f;
  if (frame.empty() || frame.depth() != CV_8U || frame.dims != 2) return f;
  const bool bgr = order == ofFrameOrder::BGR;
  switch (frame.channels()) {
    case 1:
      f.format = ofCaptureFormat::GRAY;
      break;
    case 3:
      f.format = bgr ? ofCaptureFormat::BGR24 : ofCaptureFormat::RGB24;
      break;
    case 4:
      f.format = bgr ? ofCaptureFormat::BGRA32 : ofCaptureFormat::RGBA32;
      break;
    default:
      return f;
  }
  f.data = frame.data;
  f.width = frame.cols;
  f.height = frame.rows;
  f.stride = frame.step[0];
  f.bytes = f.stride * static_cast<std::size_t>(frame.rows);
  return f;
}

ofFrameConverter::~ofFrameConverter() {
  if (jpeg_) tjDestroy(static_cast<tjhandle>(jpeg_));
}

bool ofFrameConverter::convert(const ofCapturedFrame& frame, int width, int height, ofPixels& out) {
  if (!frame.data || frame.bytes == 0 || width <= 0 || height <= 0) return false;
  try {
    if (frame.format == ofCaptureFormat::MJPEG) return decodeJpeg(frame, width, height, out);

    const int bpp = bytesPerPixel(frame.format);
    if (frame.width <= 0 || frame.height <= 0) return false;
    const std::size_t row = static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(bpp);
    if (frame.stride < row || frame.bytes < frame.stride * static_cast<std::size_t>(frame.height - 1) + row)
      return false;
    if (frame.format == ofCaptureFormat::YUYV && frame.width % 2 != 0) return false;
    if (!prepareOutput(width, height, out)) return false;

    const cv::Mat source(frame.height, frame.width, CV_MAKETYPE(CV_8U, bpp),
                         const_cast<unsigned char*>(frame.data), frame.stride);
    const int code = conversionCode(frame.format);
    if (code < 0) {
      resizeInto(source, out);
    } else if (frame.width == width && frame.height == height) {
      cv::Mat target(height, width, CV_8UC3, out.getData());
      cv::cvtColor(source, target, code);
    } else {
      cv::cvtColor(source, scratch_, code);
      resizeInto(scratch_, out);
    }
    return true;
  } catch (const std::exception&) {
    // Nothing may leave a capture thread: a frame that cannot be handled is just not a frame.
    return false;
  }
}

bool ofFrameConverter::decodeJpeg(const ofCapturedFrame& frame, int width, int height, ofPixels& out) {
  if (!jpeg_) jpeg_ = tjInitDecompress();
  auto* handle = static_cast<tjhandle>(jpeg_);
  if (!handle) return false;
  const auto* data = frame.data;
  const auto bytes = static_cast<unsigned long>(frame.bytes);
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  if (tjDecompressHeader3(handle, data, bytes, &w, &h, &subsampling, &colourspace) != 0) return false;
  if (w <= 0 || h <= 0 || w > kLargestJpegSide || h > kLargestJpegSide) return false;

  // The smallest reduced scale that still covers the target; frames already small enough are
  // decoded whole, and everything is then resized as any other frame is.
  int factorCount = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&factorCount);
  int scaledW = w, scaledH = h;
  for (int i = 0; factors && i < factorCount; ++i) {
    const tjscalingfactor f = factors[i];
    if (f.num > f.denom) continue;
    const int sw = TJSCALED(w, f);
    const int sh = TJSCALED(h, f);
    if (sw >= width && sh >= height && static_cast<long>(sw) * sh < static_cast<long>(scaledW) * scaledH) {
      scaledW = sw;
      scaledH = sh;
    }
  }

  scratch_.create(scaledH, scaledW, CV_8UC3);
  if (tjDecompress2(handle, data, bytes, scratch_.data, scaledW, static_cast<int>(scratch_.step[0]), scaledH,
                    TJPF_RGB, 0) != 0) {
    // Errors and warnings alike (a truncated or damaged stream): the frame is dropped.
    return false;
  }
  if (!prepareOutput(width, height, out)) return false;
  resizeInto(scratch_, out);
  return true;
}
