// One 1920 x 1080 MJPEG camera frame to the grabber's 320 x 240 RGB: our path (TurboJPEG at the
// largest reduced scale that still covers the target, then the bilinear resize) beside the plain
// one (a full-size decode, then the same resize). The plain benchmark reports the ratio.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <chrono>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "video/frame_convert.h"

namespace {

// A webcam-like 1080p picture: soft gradients, some shapes and sensor noise, 4:2:2 at quality 85.
const std::vector<unsigned char>& frame1080() {
  static const std::vector<unsigned char> jpeg = [] {
    cv::Mat small(27, 48, CV_8UC3);
    cv::RNG rng(1080);
    rng.fill(small, cv::RNG::UNIFORM, 20, 230);
    cv::Mat rgb;
    cv::resize(small, rgb, cv::Size(1920, 1080), 0, 0, cv::INTER_CUBIC);
    cv::rectangle(rgb, cv::Rect(300, 200, 500, 400), cv::Scalar(250, 30, 30), cv::FILLED);
    cv::circle(rgb, cv::Point(1400, 600), 250, cv::Scalar(240, 240, 240), cv::FILLED);
    cv::Mat noise(rgb.size(), CV_8UC3);
    rng.fill(noise, cv::RNG::UNIFORM, 0, 12);
    rgb += noise;
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data, rgb.cols, 0, rgb.rows, TJPF_RGB, &out, &size, TJSAMP_422, 85, 0);
    std::vector<unsigned char> bytes(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return bytes;
  }();
  return jpeg;
}

ofCapturedFrame mjpeg() {
  ofCapturedFrame f;
  f.format = ofCaptureFormat::MJPEG;
  f.data = frame1080().data();
  f.bytes = frame1080().size();
  f.width = 1920;
  f.height = 1080;
  return f;
}

double ourSeconds() {
  ofFrameConverter converter;
  ofPixels out;
  converter.convert(mjpeg(), 320, 240, out);
  constexpr int kRounds = 30;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRounds; ++i) converter.convert(mjpeg(), 320, 240, out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

void BM_Mjpeg1080ToCapture(benchmark::State& state) {
  ofFrameConverter converter;
  ofPixels out;
  const ofCapturedFrame f = mjpeg();
  for (auto _ : state) {
    benchmark::DoNotOptimize(converter.convert(f, 320, 240, out));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Mjpeg1080ToCapture)->Unit(benchmark::kMillisecond);

void BM_Mjpeg1080ToCapture_FullDecodeAndResize(benchmark::State& state) {
  tjhandle tj = tjInitDecompress();
  cv::Mat whole(1080, 1920, CV_8UC3);
  cv::Mat target(240, 320, CV_8UC3);
  const auto& jpeg = frame1080();
  double seconds = 0;
  long n = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    tjDecompress2(tj, jpeg.data(), jpeg.size(), whole.data, 1920, 0, 1080, TJPF_RGB, 0);
    cv::resize(whole, target, target.size(), 0, 0, cv::INTER_LINEAR);
    benchmark::ClobberMemory();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++n;
  }
  tjDestroy(tj);
  // How many times longer the plain path takes than ours.
  state.counters["plain/ours"] = (seconds / double(n)) / ourSeconds();
}
BENCHMARK(BM_Mjpeg1080ToCapture_FullDecodeAndResize)->Unit(benchmark::kMillisecond);

}  // namespace
