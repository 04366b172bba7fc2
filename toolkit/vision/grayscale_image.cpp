// The grey image's conversions and per-pixel operations, done by OpenCV on the image's own bytes.
#include "vision/grayscale_image.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/log.h"
#include "vision/color_image.h"

// Runs the grey operations on whole images through OpenCV. Each one first checks its operands, and
// on a failed check logs an error and leaves the existing pixels alone; after writing it calls
// flagImageChanged(). An unallocated target takes its source's size, except in threshold(), which
// needs an image already.
ofxCvGrayscaleImage& ofxCvGrayscaleImage::operator=(const ofxCvColorImage& color) {
  if (!checkSource(color, "operator=")) return *this;
  cv::cvtColor(color.getCvMat(), writableMat(), cv::COLOR_RGB2GRAY);
  flagImageChanged();
  return *this;
}

ofxCvGrayscaleImage& ofxCvGrayscaleImage::operator=(const ofxCvGrayscaleImage& other) {
  copyFrom(other);
  return *this;
}

void ofxCvGrayscaleImage::absDiff(const ofxCvGrayscaleImage& a, const ofxCvGrayscaleImage& b) {
  if (!a.bAllocated || !b.bAllocated) {
    ofLogError(module()) << "absDiff(): source image not allocated";
    return;
  }
  // Comparing a with b first keeps a mismatched pair from allocating this image.
  if (!checkSameSize(a, b, "absDiff()") || !checkSource(a, "absDiff()")) return;
  cv::absdiff(a.getCvMat(), b.getCvMat(), writableMat());
  flagImageChanged();
}

void ofxCvGrayscaleImage::threshold(int value, bool invert) {
  if (!checkAllocated("threshold()")) return;
  cv::threshold(writableMat(), writableMat(), double(value), 255.0,
                invert ? cv::THRESH_BINARY_INV : cv::THRESH_BINARY);
  flagImageChanged();
}
