// One new camera frame through the vision pipeline (copy in, grey, difference, threshold, outline
// search), through our images and contour finder and as the same calls made on OpenCV directly,
// on one 320 x 240 scene with several regions and a ring.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "vision/color_image.h"
#include "vision/contour_finder.h"
#include "vision/grayscale_image.h"

namespace {

constexpr int kW = 320;
constexpr int kH = 240;
constexpr int kThreshold = 170;

// A dim, slightly noisy room with bright shapes: rectangles, a disc, a ring, and one shape cut by
// the frame's edge. Bytes are RGB.
const ofPixels& scene() {
  static const ofPixels frame = [] {
    cv::Mat rgb(kH, kW, CV_8UC3, cv::Scalar(40, 50, 60));
    cv::Mat noise(kH, kW, CV_8UC3);
    cv::randu(noise, 0, 30);
    rgb += noise;
    cv::rectangle(rgb, cv::Rect(20, 20, 40, 60), cv::Scalar(250, 240, 230), cv::FILLED);
    cv::rectangle(rgb, cv::Rect(80, 30, 25, 25), cv::Scalar(255, 255, 255), cv::FILLED);
    cv::circle(rgb, cv::Point(170, 70), 30, cv::Scalar(230, 230, 250), cv::FILLED);
    cv::circle(rgb, cv::Point(250, 160), 45, cv::Scalar(240, 240, 240), cv::FILLED);
    cv::circle(rgb, cv::Point(250, 160), 20, cv::Scalar(30, 30, 30), cv::FILLED);
    cv::rectangle(rgb, cv::Rect(0, 150, 60, 90), cv::Scalar(220, 250, 220), cv::FILLED);
    cv::ellipse(rgb, cv::Point(130, 180), cv::Size(35, 20), 30, 0, 360, cv::Scalar(255, 230, 240),
                cv::FILLED);
    ofPixels p;
    p.setFromPixels(rgb.data, kW, kH, 3);
    return p;
  }();
  return frame;
}

void BM_VisionFrame(benchmark::State& state) {
  const ofPixels& frame = scene();
  ofxCvColorImage colorFrame;
  ofxCvGrayscaleImage grayFrame, backgroundFrame, differenceFrame;
  colorFrame.allocate(kW, kH);
  grayFrame.allocate(kW, kH);
  backgroundFrame.allocate(kW, kH);
  differenceFrame.allocate(kW, kH);
  ofxCvContourFinder contourFinder;
  for (auto _ : state) {
    colorFrame.setFromPixels(frame);
    grayFrame = colorFrame;
    differenceFrame.absDiff(backgroundFrame, grayFrame);
    differenceFrame.threshold(kThreshold);
    contourFinder.findContours(differenceFrame, 200, 69120, 10, true, true);
    benchmark::DoNotOptimize(contourFinder.blobs.data());
  }
  state.counters["blobs"] = contourFinder.nBlobs;
}
BENCHMARK(BM_VisionFrame);

// The same work with no layer in between: the same copies, the same per-outline measures, and
// each kept outline's points copied out as (column, row, 0).
struct RawBlob {
  float area;
  float length;
  cv::Rect box;
  cv::Point2f centroid;
  bool hole;
  std::vector<cv::Point3f> points;
};

void BM_VisionFrame_RawOpenCV(benchmark::State& state) {
  const ofPixels& frame = scene();
  cv::Mat color(kH, kW, CV_8UC3), gray(kH, kW, CV_8UC1), background(kH, kW, CV_8UC1, cv::Scalar(0));
  cv::Mat difference(kH, kW, CV_8UC1), work;
  std::vector<std::vector<cv::Point>> contours;
  std::vector<std::pair<float, std::size_t>> kept;
  std::vector<RawBlob> blobs;
  for (auto _ : state) {
    std::memcpy(color.data, frame.getData(), frame.size());
    cv::cvtColor(color, gray, cv::COLOR_RGB2GRAY);
    cv::absdiff(background, gray, difference);
    cv::threshold(difference, difference, kThreshold, 255, cv::THRESH_BINARY);
    difference.copyTo(work);
    work.row(0).setTo(0);
    work.row(kH - 1).setTo(0);
    work.col(0).setTo(0);
    work.col(kW - 1).setTo(0);
    contours.clear();
    cv::findContours(work, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    kept.clear();
    std::vector<bool> holes(contours.size());
    for (std::size_t i = 0; i < contours.size(); ++i) {
      const double oriented = cv::contourArea(contours[i], true);
      const float area = std::fabs(float(oriented));
      holes[i] = oriented > 0;
      if (200.0f < area && area < 69120.0f) kept.emplace_back(area, i);
    }
    std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    blobs.clear();
    for (std::size_t k = 0; k < std::min<std::size_t>(kept.size(), 10); ++k) {
      const auto& c = contours[kept[k].second];
      RawBlob blob;
      blob.area = kept[k].first;
      blob.length = float(cv::arcLength(c, true));
      blob.box = cv::boundingRect(c);
      const cv::Moments m = cv::moments(c);
      blob.centroid = m.m00 != 0 ? cv::Point2f(float(m.m10 / m.m00), float(m.m01 / m.m00)) : cv::Point2f();
      blob.hole = holes[kept[k].second];
      blob.points.reserve(c.size());
      for (const cv::Point& p : c) blob.points.emplace_back(float(p.x), float(p.y), 0.0f);
      blobs.push_back(std::move(blob));
    }
    benchmark::DoNotOptimize(blobs.data());
  }
  state.counters["blobs"] = double(blobs.size());
}
BENCHMARK(BM_VisionFrame_RawOpenCV);

}  // namespace
