// The outline search over OpenCV's contour tracing, and the outline box drawing.
#include "vision/contour_finder.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/log.h"
#include "gl/graphics.h"

namespace {
struct Candidate {
  std::size_t index;
  float area;
  bool hole;
};

ofxCvBlob makeBlob(const std::vector<cv::Point>& contour, const Candidate& candidate) {
  ofxCvBlob blob;
  blob.area = candidate.area;
  blob.length = float(cv::arcLength(contour, true));
  const cv::Rect box = cv::boundingRect(contour);
  blob.boundingRect = ofRectangle(float(box.x), float(box.y), float(box.width), float(box.height));
  const cv::Moments m = cv::moments(contour);
  if (m.m00 != 0) {
    blob.centroid = glm::vec3(float(m.m10 / m.m00), float(m.m01 / m.m00), 0.0f);
  } else {
    // A line or a single pixel has no area to weigh: take the middle of its box.
    blob.centroid = glm::vec3(float(box.x) + float(box.width - 1) / 2.0f,
                              float(box.y) + float(box.height - 1) / 2.0f, 0.0f);
  }
  blob.hole = candidate.hole;
  blob.points.reserve(contour.size());
  for (const cv::Point& p : contour) blob.points.emplace_back(float(p.x), float(p.y), 0.0f);
  blob.pointCount = int(blob.points.size());
  return blob;
}
}  // namespace

void ofxCvContourFinder::resetBlobs() {
  blobs.clear();
  nBlobs = 0;
}

int ofxCvContourFinder::findContours(const ofxCvGrayscaleImage& input, int minArea, int maxArea,
                                     int nConsidered, bool bFindHoles, bool bUseApproximation) {
  width_ = input.getWidth();
  height_ = input.getHeight();
  resetBlobs();
  if (!input.bAllocated) {
    ofLogError("ofxCvContourFinder") << "findContours(): image not allocated";
    return 0;
  }

  // The search's own copy; the caller's image is left as it is.
  input.getCvMat().copyTo(work_);
  // Outlines never run on the outermost pixels: a region reaching the edge is cut one pixel in.
  work_.row(0).setTo(0);
  work_.row(height_ - 1).setTo(0);
  work_.col(0).setTo(0);
  work_.col(width_ - 1).setTo(0);

  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(work_, contours, bFindHoles ? cv::RETR_LIST : cv::RETR_EXTERNAL,
                   bUseApproximation ? cv::CHAIN_APPROX_SIMPLE : cv::CHAIN_APPROX_NONE);

  const float lower = float(minArea);
  const float upper = float(maxArea);
  std::vector<Candidate> kept;
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const double oriented = cv::contourArea(contours[i], true);
    const float area = std::fabs(float(oriented));
    // OpenCV traces the outer boundary of a region and the boundary around a hole in opposite
    // directions: outer ones come out with a negative oriented area, holes with a positive one.
    if (lower < area && area < upper) kept.push_back({i, area, oriented > 0});
  }
  std::sort(kept.begin(), kept.end(), [](const Candidate& a, const Candidate& b) { return a.area > b.area; });

  const std::size_t count = std::min(kept.size(), std::size_t(std::max(nConsidered, 0)));
  blobs.reserve(count);
  for (std::size_t i = 0; i < count; ++i) blobs.push_back(makeBlob(contours[kept[i].index], kept[i]));
  nBlobs = int(blobs.size());
  return nBlobs;
}

void ofxCvContourFinder::draw(float x, float y) { draw(x, y, float(width_), float(height_)); }

void ofxCvContourFinder::draw(float x, float y, float w, float h) {
  const float sx = width_ == 0 ? 1.0f : w / float(width_);
  const float sy = height_ == 0 ? 1.0f : h / float(height_);
  ofPushStyle();
  ofSetHexColor(0xDD00CC);
  ofPushMatrix();
  ofTranslate(x, y, 0);
  ofScale(sx, sy, 1);
  ofNoFill();
  for (const ofxCvBlob& blob : blobs) ofDrawRectangle(blob.boundingRect);
  ofSetHexColor(0x00FFFF);
  for (const ofxCvBlob& blob : blobs) {
    ofBeginShape();
    const std::size_t n = std::min(blob.points.size(), std::size_t(std::max(blob.pointCount, 0)));
    for (std::size_t i = 0; i < n; ++i) ofVertex(blob.points[i].x, blob.points[i].y);
    ofEndShape(false);
  }
  ofPopMatrix();
  ofPopStyle();
}
