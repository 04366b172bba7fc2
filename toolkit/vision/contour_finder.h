// ofxCvContourFinder: finds the outlines of the foreground (non-zero) regions of a grey image,
// keeps the largest within an area range as blobs, and draws their boxes and outlines. It keeps
// no history between analyses and does not track blobs from frame to frame.
#pragma once

#include <opencv2/core/mat.hpp>
#include <vector>

#include "vision/blob.h"
#include "vision/grayscale_image.h"

class ofxCvContourFinder {
 public:
  // Replaces all results with those of `input`: outlines whose area lies strictly between
  // minArea and maxArea, at most nConsidered of them, largest first. With bFindHoles the
  // boundaries around holes count as outlines too; with bUseApproximation each straight run of an
  // outline is reduced to its end points. Returns the number of blobs kept.
  int findContours(const ofxCvGrayscaleImage& input, int minArea, int maxArea, int nConsidered,
                   bool bFindHoles, bool bUseApproximation = true);
  void resetBlobs();

  // The bounding rectangles (colour 0xDD00CC) and then the outlines (0x00FFFF) of all blobs, with
  // the analysed image's top-left corner at (x, y), at its own scale or stretched to w x h.
  // Leaves the style and the transformation as it found them.
  void draw(float x, float y);
  void draw(float x, float y, float w, float h);

  // The size of the image last analysed; 0 before the first analysis.
  int getWidth() const { return width_; }
  int getHeight() const { return height_; }

  std::vector<ofxCvBlob> blobs;
  int nBlobs = 0;

 private:
  int width_ = 0;
  int height_ = 0;
  cv::Mat work_;  // the search's own copy of the input, kept between analyses
};
